// The HR page: the attendance sheet saved twice (one row per barber, once for a double click, its
// button working again after a failure), leaves over the end of February, the balance question,
// the leave form's ranges refused on save, rewards, the tabs by role, and screenshots.
import type { Page } from "@playwright/test";
import { nextNativeBox } from "../pages/dialogs";
import { failCommand } from "../pages/faults";
import { HrScreen, isoToday, typedDate } from "../pages/hr";
import { holdCommand, openAs, openPage } from "../pages/staff";
import type { TestUser } from "../pages/users";
import { owner } from "../pages/users";
import { sqlite } from "../support/sqlite";
import { expect, test } from "../support/fixtures";

const barbers = [
  { id: "b1", name: "هبة", commission_rate: 40, is_active: 1, start_time: "09:00", end_time: "17:00", annual_leave_days: 14 },
  { id: "b2", name: "لمى", commission_rate: 40, is_active: 1, start_time: "10:00", end_time: "18:30", annual_leave_days: 14 },
  { id: "b3", name: "رنا", commission_rate: 40, is_active: 1, start_time: "12:00", end_time: "20:00", annual_leave_days: 10 },
];

const reception: TestUser = { id: "u-rec", username: "rec", display_name: "ندى", role: "reception", pin: "2468" };

async function openHr(page: Page, devhost: Parameters<typeof openAs>[1], options: Parameters<typeof openAs>[2] = {}): Promise<HrScreen> {
  await openAs(page, devhost, { rows: { barbers }, ...options });
  await openPage(page, "hr");
  return new HrScreen(page);
}

test("the sheet saved twice leaves one row per barber, once for a double click, and works again after a failure", async ({ page, devhost }) => {
  const hr = await openHr(page, devhost);
  const sheet = hr.sheet;
  await expect(sheet.counters()).toHaveText(["حاضرة: ٣"]);
  await expect(sheet.row("لمى")).toContainText("10:00 - 18:30");

  // Absent hides her times; back to present shows them again; absent once more for the save.
  await sheet.status("رنا", "غائبة").click();
  await expect(sheet.times("رنا")).toHaveCount(0);
  await sheet.status("رنا", "حاضرة").click();
  await expect(sheet.times("رنا")).toBeVisible();
  await sheet.status("رنا", "غائبة").click();
  await sheet.status("لمى", "متأخرة").click();
  await sheet.times("لمى").getByRole("group", { name: "الحضور" }).getByLabel("الساعة").selectOption("11");
  await sheet.note("رنا").fill("مريضة");
  await expect(sheet.counters()).toHaveText(["حاضرة: ١", "متأخرة: ١", "غائبة: ١"]);

  const hold = await holdCommand(page, "apply_writes");
  await sheet.save().dblclick();
  await hold.held;
  await expect(sheet.save()).toBeDisabled();
  await expect(sheet.save()).toHaveText("جارٍ الحفظ...");
  hold.release();
  await expect(sheet.saved()).toBeVisible();
  const day = isoToday();
  const stored = `select barber_id, status, ifnull(check_in, '-'), ifnull(check_out, '-'), ifnull(notes, '-') from attendance where date = '${day}' order by barber_id`;
  const first = await sqlite(devhost.dbPath, stored);
  expect(first).toBe(["b1|present|09:00|17:00|-", "b2|late|11:00|18:30|-", "b3|absent|-|-|مريضة"].join("\n"));
  // The sheet refilled from what was stored: the typed entries are still there.
  await expect(sheet.note("رنا")).toHaveValue("مريضة");

  // A failed save says why and keeps the sheet; the button then saves.
  await sheet.status("هبة", "إجازة مدفوعة").click();
  await failCommand(page, "apply_writes", "database is locked", 1);
  await sheet.save().click();
  await expect(sheet.alert()).toContainText("تعذّر الحفظ — حاولي مجدداً");
  await expect(sheet.alert()).toContainText("database is locked");
  await expect(sheet.status("هبة", "إجازة مدفوعة")).toHaveAttribute("aria-pressed", "true");
  await expect(sheet.save()).toBeEnabled();
  await sheet.save().click();
  await expect(sheet.alert()).toHaveCount(0);
  await expect
    .poll(() => sqlite(devhost.dbPath, `select barber_id || ':' || status from attendance where date = '${day}' order by barber_id`))
    .toBe("b1:leave_paid\nb2:late\nb3:absent");
  expect(await sqlite(devhost.dbPath, `select count(*), count(distinct barber_id) from attendance where date = '${day}'`)).toBe("3|3");
  expect(await sqlite(devhost.dbPath, `select count(*) from activity_log where entity_type = 'attendance' and details = 'تسجيل دوام ${day}'`)).toBe("2");

  // Another day starts from the defaults.
  await sheet.date().fill(typedDate(isoToday(-1)));
  await expect(sheet.counters()).toHaveText(["حاضرة: ٣"]);
  await expect(sheet.note("رنا")).toHaveValue("");
});

test("a leave over the end of February, ranges refused on save with the field's line", async ({ page, devhost }) => {
  const hr = await openHr(page, devhost);
  await hr.openTab("الإجازات");
  const leaves = hr.leaves;
  await expect(leaves.log()).toContainText("لا إجازات مسجّلة.");
  await leaves.barber().selectOption({ label: "هبة" });
  await leaves.kind().selectOption({ label: "غير مدفوعة" });

  // 28 February to 1 March: 2 days in a common year, 3 in a leap year.
  await leaves.from().fill("28/02/2027");
  await leaves.to().fill("01/03/2027");
  await expect(leaves.days()).toHaveValue("2");
  await leaves.from().fill("28/02/2028");
  await leaves.to().fill("01/03/2028");
  await expect(leaves.days()).toHaveValue("3");

  // A fraction of a day, then a last day before the first: refused with the field's line, nothing written.
  await leaves.days().fill("1.5");
  await leaves.add().click();
  await expect(leaves.alert()).toHaveText("عدد الأيام: أدخلي عدداً صحيحاً بلا كسور");
  await leaves.to().fill("27/02/2028");
  await expect(leaves.days()).toHaveValue("1");
  await leaves.add().click();
  await expect(leaves.alert()).toHaveText("آخر يوم: يجب ألا يسبق أول يوم");
  expect(await sqlite(devhost.dbPath, "select count(*) from leaves")).toBe("0");
  await expect(leaves.barber()).toHaveValue("b1");

  await leaves.to().fill("01/03/2028");
  await leaves.reason().fill("سفر");
  const hold = await holdCommand(page, "apply_writes");
  await leaves.add().dblclick();
  await hold.held;
  await expect(leaves.add()).toBeDisabled();
  hold.release();
  await expect(leaves.rows()).toHaveCount(1);
  await expect(leaves.rows().first()).toContainText("28/02/2028 → 01/03/2028 (٣ يوم) · سفر");
  await expect(leaves.reason()).toHaveValue("");
  expect(await sqlite(devhost.dbPath, "select barber_id, kind, from_date, to_date, days, reason from leaves")).toBe("b1|unpaid|2028-02-28|2028-03-01|3.0|سفر");
  // An unpaid leave leaves the balance as it was.
  await expect(leaves.balance("هبة")).toContainText("المستحق: ١٤ · المستخدم: ٠ · المتبقي: ١٤");

  // A second leave sharing 1 March with it would count that day twice: refused with its days named.
  await leaves.from().fill("01/03/2028");
  await leaves.to().fill("02/03/2028");
  await leaves.add().click();
  await expect(leaves.alert()).toHaveText("تتداخل هذه الإجازة مع إجازة مسجّلة للصانعة من 28/02/2028 إلى 01/03/2028 — اختاري أياماً غير محجوزة.");
  expect(await sqlite(devhost.dbPath, "select count(*) from leaves")).toBe("1");
  await page.screenshot({ path: test.info().outputPath("hr-leave-overlap.png") });

  const box = nextNativeBox(page, true);
  await leaves.rows().first().getByRole("button", { name: "حذف" }).click();
  expect(await box).toBe("حذف هذه الإجازة؟");
  await expect(leaves.log()).toContainText("لا إجازات مسجّلة.");
  expect(await sqlite(devhost.dbPath, "select count(*) from leaves")).toBe("0");
});

test("a paid leave longer than what is left asks first; no saves nothing", async ({ page, devhost }) => {
  const year = Number(isoToday().slice(0, 4));
  const hr = await openHr(page, devhost, {
    rows: {
      barbers,
      leaves: [
        { id: "l1", barber_id: "b1", kind: "paid", from_date: `${year}-02-01`, to_date: `${year}-02-05`, days: 5 },
        { id: "l2", barber_id: "b1", kind: "paid", from_date: `${year}-06-10`, to_date: `${year}-06-15`, days: 6 },
        { id: "l3", barber_id: "b1", kind: "paid", from_date: `${year - 1}-12-20`, to_date: `${year - 1}-12-23`, days: 4 },
        { id: "l4", barber_id: "b1", kind: "unpaid", from_date: `${year}-03-01`, to_date: `${year}-03-09`, days: 9 },
      ],
    },
  });
  await hr.openTab("الإجازات");
  const leaves = hr.leaves;
  await expect(leaves.balance("هبة")).toContainText("المستحق: ١٤ · المستخدم: ١١ · المتبقي: ٣");
  await leaves.barber().selectOption({ label: "هبة" });
  await expect(leaves.rest()).toHaveText("الرصيد المتبقي لهذه الصانعة هذا العام: ٣ يوم");
  await leaves.days().fill("5");

  let box = nextNativeBox(page, false);
  await leaves.add().click();
  expect(await box).toBe("الرصيد المتبقي (٣ يوم) أقل من مدة الإجازة (٥ يوم). المتابعة؟");
  await expect(leaves.alert()).toHaveCount(0);
  expect(await sqlite(devhost.dbPath, "select count(*) from leaves")).toBe("4");

  box = nextNativeBox(page, true);
  await leaves.add().click();
  await box;
  await expect(leaves.balance("هبة")).toContainText(`المتبقي: ${new Intl.NumberFormat("ar-SY").format(-2)}`);
  await expect(leaves.balance("هبة").locator(".text-red-600")).toBeVisible();
  expect(await sqlite(devhost.dbPath, "select days from leaves where id not in ('l1','l2','l3','l4')")).toBe("5.0");
});

test("rewards and penalties: one row for a double click, derived rewards not listed, deletion asks", async ({ page, devhost }) => {
  const hr = await openHr(page, devhost, {
    rows: {
      barbers,
      pay_adjustments: [{ id: "derived", barber_id: "b1", kind: "reward", amount: 54, date: isoToday(), ref_type: "debt", ref_id: "d1" }],
    },
  });
  await hr.openTab("المكافآت والعقوبات");
  const adj = hr.adjustments;
  await expect(adj.log()).toContainText("لا مكافآت أو عقوبات مسجّلة.");
  await expect(adj.add()).toBeDisabled();
  await adj.barber().selectOption({ label: "لمى" });
  await adj.kind().selectOption({ label: "عقوبة (خصم)" });
  await adj.amount().fill("0");
  await expect(adj.add()).toBeDisabled();
  await adj.amount().fill("2500");
  await adj.reason().fill("  تأخير ");
  const hold = await holdCommand(page, "apply_writes");
  await adj.add().dblclick();
  await hold.held;
  await expect(adj.add()).toBeDisabled();
  hold.release();
  await expect(adj.rows()).toHaveCount(1);
  await expect(adj.rows().first()).toContainText("عقوبة");
  await expect(adj.rows().first()).toContainText("لمى");
  await expect(adj.rows().first()).toContainText(`${typedDate(isoToday())} · تأخير`);
  await expect(adj.rows().first()).toContainText("−٢٬٥٠٠ ل.س");
  // Amount and reason emptied; barber and kind stay.
  await expect(adj.amount()).toHaveValue("");
  await expect(adj.barber()).toHaveValue("b2");
  expect(await sqlite(devhost.dbPath, "select barber_id, kind, amount, reason from pay_adjustments where ref_type is null")).toBe("b2|penalty|2500.0|تأخير");

  const box = nextNativeBox(page, true);
  await adj.rows().first().getByRole("button", { name: "حذف" }).click();
  expect(await box).toBe("حذف هذا السجل؟");
  await expect(adj.log()).toContainText("لا مكافآت أو عقوبات مسجّلة.");
  expect(await sqlite(devhost.dbPath, "select id from pay_adjustments")).toBe("derived");
});

test("a reception user sees the attendance tab alone and can save the sheet", async ({ page, devhost }) => {
  const hr = await openHr(page, devhost, { users: [owner, reception], as: reception });
  await expect(hr.tabs).toHaveText(["🕒 الدوام اليومي"]);
  await hr.sheet.save().click();
  await expect(hr.sheet.saved()).toBeVisible();
  expect(await sqlite(devhost.dbPath, "select count(*) from attendance")).toBe("3");
});

for (const theme of ["light", "dark"] as const) {
  test(`the HR tabs, ${theme}, at 1024 x 700`, async ({ page, devhost }, testInfo) => {
    await page.setViewportSize({ width: 1024, height: 700 });
    const year = isoToday().slice(0, 4);
    const hr = await openHr(page, devhost, {
      theme,
      rows: {
        barbers,
        leaves: [{ id: "l1", barber_id: "b2", kind: "paid", from_date: `${year}-02-01`, to_date: `${year}-02-05`, days: 5, reason: "سفر" }],
        pay_adjustments: [{ id: "p1", barber_id: "b1", kind: "reward", amount: 15000, date: isoToday(), reason: "زبونات كثيرات" }],
      },
    });
    await expect(page.locator("html")).toHaveAttribute("data-theme", theme);
    await hr.sheet.status("لمى", "متأخرة").click();
    await hr.sheet.status("رنا", "غائبة").click();
    for (const [tab, name] of [["الدوام اليومي", "attendance"], ["المكافآت والعقوبات", "adjustments"], ["الإجازات", "leaves"]] as const) {
      await hr.openTab(tab);
      await expect(hr.root.locator(`[data-hr-tab="${name}"]`)).toBeVisible();
      await page.waitForTimeout(400); // the page's fade-in
      const wide = await page.evaluate(() => document.documentElement.scrollWidth > document.documentElement.clientWidth);
      expect(wide).toBe(false);
      await page.screenshot({ path: testInfo.outputPath(`hr-${name}-${theme}.png`) });
    }
  });
}
