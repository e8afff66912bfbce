// A barber made inactive through the barbers page keeps her dues on «حسابات الصانعات»: her
// statement and the summary list her, marked, her dues are paid out through the dialog, and one
// paid beyond them reads as owing the salon; every figure is checked against the database. The
// changed screens are kept light and dark at 1024 x 700.
import type { Page } from "@playwright/test";
import { displayDate } from "../../../ui/frame/widgets/PaperHeader";
import { formatMoney } from "../../../ui/frame/widgets/formatMoney";
import { nextNativeBox } from "../pages/dialogs";
import { BarbersScreen, openAs, openPage } from "../pages/staff";
import { PayoutDialog, StatementScreen } from "../pages/statements";
import { expect, test } from "../support/fixtures";
import { sqlite } from "../support/sqlite";

const m = (n: number) => formatMoney(n);

// Today: Wednesday 2 April 2025. In March هبة (40 %) did a bridal styling of 149,750: 59,900 of
// commission. نور, paid 310,000 a month with 20 % commission since January, did a styling of
// 30,000: 6,000. سارة was made inactive long ago and did nothing.
//
// | March          | wage    | commission | net due | April (1..2): 2/30 x 310,000 |
// |----------------|---------|------------|---------|------------------------------|
// | هبة            | —       | 59,900     | 59,900  | 0                            |
// | نور (موقوفة)   | 310,000 | 6,000      | 316,000 | 20,667                       |
// | total          |         |            | 375,900 | 20,667                       |
const today = new Date("2025-04-02T10:00:00+03:00");
const since = "2025-01-01T08:00:00.000Z";
const rows: Record<string, Record<string, unknown>[]> = {
  barbers: [
    { id: "b1", name: "هبة", pay_model: "commission", commission_rate: 40, is_active: 1, created_at: since },
    { id: "b4", name: "نور", pay_model: "monthly", fixed_wage: 310000, commission_rate: 20, is_active: 1, created_at: since },
    { id: "b5", name: "سارة", pay_model: "monthly", fixed_wage: 200000, commission_rate: 0, is_active: 0, created_at: since },
  ],
  services: [
    { id: "s1", name: "تسريحة عروس", price: 149750, currency: "SYP", duration_minutes: 90, is_active: 1 },
    { id: "s2", name: "تسريحة", price: 30000, currency: "SYP", duration_minutes: 45, is_active: 1 },
  ],
  customers: [{ id: "c1", name: "سلمى", visit_count: 2, total_paid: 179750, last_visit: "2025-03-06" }],
  appointments: [
    { id: "a1", customer_id: "c1", barber_id: "b1", date: "2025-03-06", start_time: "10:00", duration_minutes: 90, status: "completed", total_amount: 149750, final_amount: 149750, paid_amount_syp: 149750 },
    { id: "a2", customer_id: "c1", barber_id: "b4", date: "2025-03-05", start_time: "12:00", duration_minutes: 45, status: "completed", total_amount: 30000, final_amount: 30000, paid_amount_syp: 30000 },
  ],
  appointment_services: [
    { id: "r1", appointment_id: "a1", service_id: "s1", barber_id: "b1", price_at_time: 149750, commission_rate: 40, commission_amount: 59900 },
    { id: "r2", appointment_id: "a2", service_id: "s2", barber_id: "b4", price_at_time: 30000, commission_rate: 20, commission_amount: 6000 },
  ],
};

/** نور's dues for March by SQL: her monthly wage and her commissions on March's completed visits. */
const herMarchDuesSql =
  "select b.fixed_wage + (select sum(s.commission_amount) from appointment_services s join appointments a on a.id = s.appointment_id " +
  "where s.barber_id = b.id and a.status = 'completed' and a.date between '2025-03-01' and '2025-03-31') from barbers b where b.id = 'b4'";
const marchCommissionsSql =
  "select sum(s.commission_amount) from appointment_services s join appointments a on a.id = s.appointment_id " +
  "where a.status = 'completed' and a.date between '2025-03-01' and '2025-03-31'";
const paidInMarchSql = "select sum(amount_syp) from cash_transactions where type = 'barber_payment' and ref_id = 'b4' and date between '2025-03-01' and '2025-03-31'";

/** Makes نور inactive through the barbers page, as the owner does. */
async function deactivateNour(page: Page): Promise<void> {
  await openPage(page, "barbers");
  const barbers = new BarbersScreen(page);
  const box = nextNativeBox(page, true);
  await barbers.card("نور").getByRole("button", { name: "إيقاف" }).click();
  expect(await box).toBe("إيقاف هذه الصانعة؟");
  await expect(barbers.card("نور")).toHaveCount(0);
}

test("an inactive barber's statement, the summary and her payout, checked against the database", async ({ page, devhost }) => {
  await page.clock.setFixedTime(today);
  await openAs(page, devhost, { rows });
  await deactivateNour(page);
  expect(await sqlite(devhost.dbPath, "select is_active, deactivated_on from barbers where id = 'b4'")).toBe("0|2025-04-02");

  await openPage(page, "barber_statement");
  const screen = new StatementScreen(page, "barber_statement");
  await screen.preset("الشهر الماضي");
  const chips = screen.section("barber-chips").getByRole("button");
  await expect(chips).toHaveText(["هبة", "نور (موقوفة)"]);
  await screen.choose("نور (موقوفة)");
  const dues = Number(await sqlite(devhost.dbPath, herMarchDuesSql));
  expect(dues).toBe(316000);
  expect(await screen.figures()).toEqual([
    ["الأجر الشهري + العمولات", m(dues)],
    ["قيمة الخدمات المنجزة", m(30000)],
    ["سلف متبقية (لكل الوقت)", m(0)],
    ["صافي المستحق", m(dues)],
  ]);
  await expect(screen.root.getByTestId("outstanding")).toHaveText(m(dues));

  await screen.mode("📋 ملخّص تجميعي");
  const total = Number(await sqlite(devhost.dbPath, marchCommissionsSql)) + 310000;
  expect(total).toBe(375900);
  expect(await screen.rows("summary")).toEqual([
    ["١", "هبة", m(59900)],
    ["٢", "نور (موقوفة)", m(dues)],
    ["المجموع الكلي (٢ صانعة)", m(total)],
  ]);

  // Her March dues paid on the last day of March.
  await screen.mode("👤 كشف فردي");
  await screen.choose("نور (موقوفة)");
  await screen.button("💵 تسوية / دفع للصانعة").click();
  let payout = new PayoutDialog(page, "نور");
  await expect(payout.amount).toHaveValue(String(dues));
  await payout.pay(String(dues), "31/03/2025");
  expect(
    await sqlite(devhost.dbPath, "select type, direction, amount_syp, party_name, ref_type, ref_id, date from cash_transactions"),
  ).toBe("barber_payment|out|316000.0|نور|barber|b4|2025-03-31");
  await expect(screen.root.getByTestId("outstanding")).toHaveText(`${m(0)} ✓ مسدّد`);

  // Paid 27,600 beyond them: she owes the salon that much, on the statement and in the dialog.
  await screen.button("💵 تسوية / دفع للصانعة").click();
  payout = new PayoutDialog(page, "نور");
  await payout.pay("27600", "31/03/2025");
  const over = Number(await sqlite(devhost.dbPath, paidInMarchSql)) - dues;
  expect(over).toBe(27600);
  await expect(screen.root.getByTestId("outstanding")).toHaveText(`عليها للصالون ${m(over)}`);
  await screen.button("💵 تسوية / دفع للصانعة").click();
  payout = new PayoutDialog(page, "نور");
  await expect(payout.outstanding).toHaveText(`عليها للصالون ${m(over)}`);
  await expect(payout.amount).toHaveValue("0");
  await payout.close();

  // April: her wage of the two days up to the day she was made inactive, so far and over the
  // whole month alike.
  const april = Number(await sqlite(devhost.dbPath, "select round(fixed_wage * 2 / 30) from barbers where id = 'b4'"));
  expect(april).toBe(20667);
  await screen.preset("هذا الشهر");
  await expect(screen.root.getByTestId("outstanding")).toHaveText(m(april));
  await screen.section("period-box").getByLabel("إلى تاريخ", { exact: true }).fill("30/04/2025");
  await expect(screen.section("dues-working")).toContainText(`آخر يوم عمل${displayDate("2025-04-02")}`);
  await expect(screen.section("dues-working")).toContainText(`الأساس (٢ ÷ ٣٠ × ${m(310000)})${m(april)}`);
  await expect(screen.root.getByTestId("outstanding")).toHaveText(m(april));
});

for (const theme of ["light", "dark"]) {
  test(`an inactive barber's statement, summary and payout, ${theme}, at 1024 x 700`, async ({ page, devhost }) => {
    await page.setViewportSize({ width: 1024, height: 700 });
    await page.clock.setFixedTime(today);
    await openAs(page, devhost, { rows, theme });
    await deactivateNour(page);
    const fits = () => page.evaluate(() => document.documentElement.scrollWidth <= document.documentElement.clientWidth);
    const shot = async (name: string) => {
      expect(await fits()).toBe(true);
      // Finite animations (a dialog fading in) are run to their end first.
      await page.screenshot({ path: `/work/shots/m39a/${name}-${theme}.png`, animations: "disabled" });
    };

    await openPage(page, "barber_statement");
    const screen = new StatementScreen(page, "barber_statement");
    await screen.choose("نور (موقوفة)");
    await screen.section("period-box").getByLabel("إلى تاريخ", { exact: true }).fill("30/04/2025");
    await expect(screen.section("dues-working")).toContainText("آخر يوم عمل");
    await screen.section("dues-working").scrollIntoViewIfNeeded();
    await shot("inactive-statement-april");
    await screen.preset("الشهر الماضي");
    await expect(screen.root.getByTestId("outstanding")).toHaveText(m(316000));
    await screen.button("💵 تسوية / دفع للصانعة").click();
    const payout = new PayoutDialog(page, "نور");
    await payout.pay("343600", "31/03/2025");
    await expect(screen.root.getByTestId("outstanding")).toHaveText(`عليها للصالون ${m(27600)}`);
    await screen.section("settled").scrollIntoViewIfNeeded();
    await shot("inactive-statement-owed");
    await screen.button("💵 تسوية / دفع للصانعة").click();
    await expect(new PayoutDialog(page, "نور").outstanding).toHaveText(`عليها للصالون ${m(27600)}`);
    await shot("payout-owed");
    await new PayoutDialog(page, "نور").close();
    await screen.mode("📋 ملخّص تجميعي");
    await expect(screen.summary).toBeVisible();
    await shot("summary-with-inactive");
  });
}
