// Partners and the profit distribution: a net profit of 999 at 33.5 % pays 335 once, checked in the
// database; a period overlapping the paid one and shares above 100 % are refused with their lines;
// the partner form's checks.
import { PartnersScreen } from "../pages/money";
import { openAs, openPage } from "../pages/staff";
import { sqlite } from "../support/sqlite";
import { expect, test } from "../support/fixtures";

const visit = { id: "v1", customer_id: "walk_in", date: "2025-01-10", start_time: "10:00", duration_minutes: 30, status: "completed", total_amount: 999, final_amount: 999, paid_amount_syp: 999 };
const payouts = "select count(*), group_concat(amount_syp || ':' || period_from || ':' || period_to || ':' || ref_id) from cash_transactions where type = 'partner_distribution'";

test("partners: 999 at 33.5 % pays 335 once; an overlapping period and shares above 100 % are refused", async ({ page, devhost }) => {
  // Many steps, each waiting on the core: a loaded machine takes its time.
  test.setTimeout(180_000);
  await openAs(page, devhost, { rows: { partners: [{ id: "pa", name: "سارة", share_percent: 33.5, is_active: 1 }], appointments: [visit] } });
  await openPage(page, "partners");
  const screen = new PartnersScreen(page);
  await expect(screen.shareSum).toHaveText("مجموع حصص الشركاء النشطين: 33.5%");

  await screen.setPeriod("2025-01-01", "2025-01-31");
  await expect(screen.netProfit).toHaveText("صافي الربح للفترة: ٩٩٩ ل.س");
  await expect(screen.share("سارة")).toContainText("سارة (33.5%)");
  await expect(screen.share("سارة")).toContainText("٣٣٥ ل.س");
  await screen.distributeButton().dblclick();
  await expect(screen.result).toHaveText("تم توزيع ٣٣٥ ل.س على 1 شريك وتسجيلها في الصندوق.");
  await expect(screen.share("سارة")).toContainText("موزَّع");
  await expect(screen.distributeButton()).toBeHidden();
  expect(await sqlite(devhost.dbPath, payouts)).toBe("1|335.0:2025-01-01:2025-01-31:pa");

  // Most of January again, with a part of February: those days were paid already.
  await screen.setPeriod("2025-01-05", "2025-02-05");
  await expect(screen.block).toHaveText(
    "لا يمكن التوزيع: سبق توزيع أرباح على سارة عن الفترة 2025-01-01 ← 2025-01-31 وهي تتداخل مع هذه الفترة — اختاري فترة لا تتداخل معها.",
  );
  await expect(screen.distributeButton()).toBeDisabled();

  // The form's checks, then a second partner that takes the shares above 100 %.
  const form = await screen.openNew();
  await form.button("إضافة").click();
  await expect(form.error).toHaveText("أدخلي اسم الشريك");
  await form.name.fill("  ديما  ");
  await form.share.fill("150");
  await form.button("إضافة").click();
  await expect(form.error).toHaveText("النسبة يجب أن تكون بين ٠ و ١٠٠");
  await form.share.fill("70");
  await form.phone.fill("0944 111 222");
  await form.button("إضافة").click();
  await expect(form.root).toBeHidden();
  expect(await sqlite(devhost.dbPath, "select name, share_percent, phone, notes is null, is_active from partners where id != 'pa'")).toBe("ديما|70.0|0944 111 222|1|1");
  await expect(screen.shareSum).toHaveText("مجموع حصص الشركاء النشطين: 103.5% — تجاوز ١٠٠٪، راجعي النسب");
  await expect(screen.shareSum).toHaveClass(/text-red-600/);

  await screen.setPeriod("2025-01-01", "2025-01-31");
  await expect(screen.share("ديما")).toContainText("٦٩٩ ل.س");
  await expect(screen.block).toHaveText("لا يمكن التوزيع: مجموع حصص الشركاء النشطين 103.5% يتجاوز ١٠٠٪ — راجعي النسب أولاً.");
  await expect(screen.distributeButton()).toBeDisabled();
  expect(await sqlite(devhost.dbPath, payouts)).toBe("1|335.0:2025-01-01:2025-01-31:pa");

  // Stopped, she leaves the sum and the panel; her share can then be paid to nobody else.
  await screen.row("ديما").getByRole("button", { name: "إيقاف الشريك (لا يدخل التوزيع)" }).click();
  await expect(screen.row("ديما")).toContainText("موقوف");
  await expect(screen.shareSum).toHaveText("مجموع حصص الشركاء النشطين: 33.5%");
  await expect(screen.share("ديما")).toBeHidden();
  await expect(screen.block).toBeHidden();
  expect(await sqlite(devhost.dbPath, "select is_active from partners where name = 'ديما'")).toBe("0");
});
