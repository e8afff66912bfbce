// Closed days whose drawer changed afterwards, through the screens: three days closed at the
// drawer's balance, then an expense edited, a withdrawal deleted, a visit's checkout undone and
// another's corrected. After each, every closed day that moved warns with its expected cash now
// (the drawer's balance in the database) against the one it was closed at; one that did not, stays
// quiet. An undo or a correction made today leaves the closed days' takings where they were.
import type { Page } from "@playwright/test";
import { AppointmentsDay } from "../pages/appointmentsPage";
import { catalogue, salonToday, visitRows } from "../pages/booking";
import { CheckoutDialogPage } from "../pages/checkout";
import { Header } from "../pages/header";
import { CashBoxScreen, closingInBothThemes, ClosingScreen, drawerAt, ExpenseForm, ExpensesScreen, sypText } from "../pages/money";
import { openAs, openPage } from "../pages/staff";
import { overflowing } from "../support/layout";
import { sqlite } from "../support/sqlite";
import { expect, test } from "../support/fixtures";

// Three days before today (d0), two (d1) and one (d2); today is open.
const [d0, d1, d2] = [-3, -2, -1].map((n) => salonToday(n)) as [string, string, string];
const at = (day: string, hour: number) => `${day}T${String(hour - 3).padStart(2, "0")}:00:00.000Z`;
const cash = (id: string, type: string, direction: string, amount: number, date: string, extra: Record<string, unknown> = {}) => ({
  id, type, direction, amount, currency: "SYP", exchange_rate: 1, amount_syp: amount, date, created_at: at(date, 10), ...extra,
});
// Marked as every closing the program writes is.
const closing = (date: string, expected: number) => ({
  id: `cl-${date}`, date, cash_expected: expected, cash_actual: expected, difference: 0, expected_rule: 1, created_at: at(date, 21),
});
const visits = visitRows([
  // d1's visit of 15,000, checked out in cash on d2: its cash is in d2's drawer.
  { id: "v-late", date: d1, start_time: "17:00", barber_id: "b-hiba", status: "completed", services: [{ service_id: "s-nails", price: 15000, rate: 20 }], extra: { total_amount: 15000, final_amount: 15000, paid_amount_syp: 15000 } },
  // d2's own visit of 60,000 paid in cash.
  { id: "v-d2", date: d2, start_time: "11:00", barber_id: "b-hiba", status: "completed", services: [{ service_id: "s-cut", price: 60000, rate: 40 }], extra: { total_amount: 60000, final_amount: 60000, paid_amount_syp: 60000 } },
]);
const payment = (id: string, visit: string, amount: number) => ({ id, appointment_id: visit, amount, currency: "SYP", exchange_rate: 1, amount_syp: amount, method: "cash", created_at: at(d2, 12) });
const rows = {
  ...catalogue,
  ...visits,
  payments: [payment("p-late", "v-late", 15000), payment("p-d2", "v-d2", 60000)],
  expenses: [{ id: "e1", amount: 5000, currency: "SYP", exchange_rate: 1, amount_syp: 5000, date: d1, method: "cash", notes: "منظفات", created_at: at(d1, 10) }],
  cash_transactions: [
    cash("o1", "opening_cash", "in", 100000, d0),
    cash("x1", "expense_payment", "out", 5000, d1, { ref_type: "expense", ref_id: "e1", party_name: "مصروف", notes: "منظفات" }),
    cash("w1", "owner_withdrawal", "out", 2000, d1, { notes: "سحب" }),
    cash("r-late", "service_revenue", "in", 15000, d2, { ref_type: "appointment", ref_id: "v-late", created_at: at(d2, 12) }),
    cash("r-d2", "service_revenue", "in", 60000, d2, { ref_type: "appointment", ref_id: "v-d2", created_at: at(d2, 12) }),
  ],
  // 100,000; 100,000 - 5,000 - 2,000; 93,000 + 15,000 + 60,000.
  daily_closings: [closing(d0, 100000), closing(d1, 93000), closing(d2, 168000)],
};

const days = [d0, d1, d2] as const;
const header = (page: Page) => new Header(page);

const money = sypText;

/**
 * Each closed day as the closing page shows it: null when it is quiet, else the first line of its
 * warning (the expected cash now against the closing's when it moved). The figure now is checked
 * against the database's drawer.
 */
async function warnings(page: Page, path: string, expected: readonly (number | null | "quiet-drawer")[]): Promise<void> {
  const screen = new ClosingScreen(page);
  await openPage(page, "closing");
  for (const [i, day] of days.entries()) {
    await header(page).selectDay(day);
    await expect(screen.closed).toBeVisible();
    const then = rows.daily_closings[i]?.cash_expected ?? 0;
    const now = await drawerAt(path, day);
    const want = expected[i] ?? null;
    if (want === null) {
      await expect(screen.warning).toHaveCount(0);
      await expect(screen.root.getByTestId("closed-difference")).toHaveText(`الفرق: ${money(0)} (مطابق)`);
      expect(now).toBe(then);
      continue;
    }
    await expect(screen.warning).toBeVisible();
    if (want === "quiet-drawer") {
      // Its figures moved (a payment of its visit taken later), its drawer did not.
      expect(now).toBe(then);
      await expect(screen.warningLines.first()).not.toContainText("صار");
      continue;
    }
    expect(now - then).toBe(want);
    const kind = want > 0 ? "زيادة" : "نقص";
    await expect(screen.warningLines.first()).toHaveText(`النقد المتوقع لهذا اليوم صار ${money(now)} بدل ${money(then)} عند الإغلاق: ${kind} ${money(want)}.`);
    // A day that moved no longer reads as matched.
    await expect(screen.root.getByTestId("closed-difference")).toHaveText(`الفرق: ${money(0)}`);
  }
}

test("closed days warn of an edit, a deletion, an undo and a correction that moved their drawer", async ({ page, devhost }, testInfo) => {
  test.setTimeout(240_000);
  await page.setViewportSize({ width: 1024, height: 700 });
  await openAs(page, devhost, { rows, theme: "light" });
  // d1's visit was paid after d1 was closed: d1 says so, its drawer unchanged.
  await warnings(page, devhost.dbPath, [null, "quiet-drawer", null]);

  // d1's expense of 5,000 raised to 6,000: d1 and d2 hold 1,000 less.
  await header(page).selectDay(d1);
  await openPage(page, "expenses");
  await new ExpensesScreen(page).rows.first().getByRole("button", { name: "تعديل" }).click();
  const form = new ExpenseForm(page, "تعديل المصروف");
  await form.amount.fill("6000");
  await form.button("حفظ التعديلات").click();
  await expect(form.root).toBeHidden();
  expect(await sqlite(devhost.dbPath, "select cast(amount_syp as int) from cash_transactions where id = 'x1'")).toBe("6000");
  await warnings(page, devhost.dbPath, [null, -1000, -1000]);
  const closingScreen = new ClosingScreen(page);
  await expect(closingScreen.warningLines.nth(1)).toHaveText(`نقص النقد ${money(1000)} بتعديل حركات سُجّلت قبل الإغلاق أو حذفها أو نقلها إلى تاريخ آخر.`);

  // d1's withdrawal of 2,000 deleted: 1,000 more than each was closed at.
  await openPage(page, "cash_box");
  const box = new CashBoxScreen(page);
  await box.root.locator('[data-cash-row="owner_withdrawal"]').getByRole("button", { name: "حذف الحركة" }).click();
  const confirm = page.getByRole("dialog", { name: "حذف الحركة" });
  await confirm.getByRole("button", { name: "نعم، احذفي" }).click();
  await expect(confirm).toBeHidden();
  expect(await sqlite(devhost.dbPath, "select count(*) from cash_transactions where id = 'w1'")).toBe("0");
  await warnings(page, devhost.dbPath, [null, 1000, 1000]);
  await expect(closingScreen.warningLines.nth(1)).toContainText("حذف حركة «مسحوبات صاحبة الصالون»");

  // d1's visit, paid on d2, undone today: d2 keeps the 15,000 it took, which goes back out today.
  await header(page).selectDay(d1);
  await openPage(page, "appointments");
  const day = new AppointmentsDay(page);
  const undo = await day.openUndo("v-late");
  await undo.button("نعم، تراجع عن الإكمال").click();
  await expect(undo.root).toBeHidden();
  expect(await sqlite(devhost.dbPath, "select date, direction, cast(amount_syp as int) from cash_transactions where ref_id = 'v-late' order by date")).toBe(`${d2}|in|15000\n${salonToday()}|out|15000`);
  await warnings(page, devhost.dbPath, [null, 1000, 1000]);
  await expect(closingScreen.warningLines.nth(1)).toContainText("تراجع عن موعد مكتمل");

  // d2's visit corrected today at the same 60,000: its cash stays in d2's drawer, nothing moves today.
  await header(page).selectDay(d2);
  await openPage(page, "appointments");
  const correction = await CheckoutDialogPage.correction(day, "v-d2");
  await expect(correction.amount).toHaveValue("60000");
  await expect(correction.closedDay).toBeVisible();
  const receipt = await correction.confirm();
  await receipt.done();
  expect(await sqlite(devhost.dbPath, "select date, cast(amount_syp as int) from cash_transactions where ref_id = 'v-d2'")).toBe(`${d2}|60000`);
  await warnings(page, devhost.dbPath, [null, 1000, 1000]);
  await expect(closingScreen.warningLines.nth(1)).toContainText("تصحيح موعد مكتمل");

  // d2's warning after all four, light and dark, kept to be looked at.
  await closingInBothThemes(page, async (theme) => {
    await closingScreen.warning.scrollIntoViewIfNeeded();
    expect(await overflowing(page)).toEqual([]);
    await page.screenshot({ path: testInfo.outputPath(`closed-day-moved-${theme}.png`) });
  });
});

// A salon that hands the day's cash to the owner every evening: on d2 a cash visit of 35,000 and a
// withdrawal of 35,000, the day closed with 0 counted (0 / 0 / 0 stored); d0 closed at 0 with
// nothing in the drawer. The withdrawal deleted the next day: d2 warns of the 35,000 it now holds,
// d0 stays matched.
test("a day closed at 0 counted against 0 expected warns when its drawer moves", async ({ page, devhost }) => {
  const handed = visitRows([
    { id: "v-handed", date: d2, start_time: "12:00", barber_id: "b-hiba", status: "completed", services: [{ service_id: "s-cut", price: 35000, rate: 0 }], extra: { total_amount: 35000, final_amount: 35000, paid_amount_syp: 35000 } },
  ]);
  const evening = {
    ...catalogue,
    ...handed,
    payments: [{ id: "p-handed", appointment_id: "v-handed", amount: 35000, currency: "SYP", exchange_rate: 1, amount_syp: 35000, method: "cash", created_at: at(d2, 13) }],
    cash_transactions: [
      cash("r-handed", "service_revenue", "in", 35000, d2, { ref_type: "appointment", ref_id: "v-handed", party_name: "إيراد خدمة نقدي", created_at: at(d2, 13) }),
      cash("w-handed", "owner_withdrawal", "out", 35000, d2, { notes: "تسليم الغلة", created_at: at(d2, 20) }),
    ],
  };
  await page.setViewportSize({ width: 1024, height: 700 });
  await openAs(page, devhost, { rows: evening, theme: "light" });
  const screen = new ClosingScreen(page);
  const closedAt = (day: string) => sqlite(devhost.dbPath, `select cast(cash_expected as int), cast(cash_actual as int), cast(difference as int), expected_rule from daily_closings where date = '${day}'`);
  await openPage(page, "closing");
  for (const day of [d0, d2]) {
    await header(page).selectDay(day);
    await expect(screen.expected).toContainText(money(0));
    await screen.counted.fill("0");
    await screen.closeButton.click();
    await expect(screen.closed).toBeVisible();
    expect(await closedAt(day)).toBe("0|0|0|1");
    expect(await drawerAt(devhost.dbPath, day)).toBe(0);
    await expect(screen.root.getByTestId("closed-difference")).toHaveText(`الفرق: ${money(0)} (مطابق)`);
    await expect(screen.warning).toHaveCount(0);
  }

  await openPage(page, "cash_box");
  await new CashBoxScreen(page).root.locator('[data-cash-row="owner_withdrawal"]').getByRole("button", { name: "حذف الحركة" }).click();
  const confirm = page.getByRole("dialog", { name: "حذف الحركة" });
  await confirm.getByRole("button", { name: "نعم، احذفي" }).click();
  await expect(confirm).toBeHidden();
  expect(await sqlite(devhost.dbPath, "select count(*) from cash_transactions where id = 'w-handed'")).toBe("0");

  await openPage(page, "closing");
  await header(page).selectDay(d2);
  const now = await drawerAt(devhost.dbPath, d2);
  expect([now, await closedAt(d2)]).toEqual([35000, "0|0|0|1"]);
  await expect(screen.expected).toContainText(money(now));
  await expect(screen.warning).toBeVisible();
  await expect(screen.warningLines.first()).toHaveText(`النقد المتوقع لهذا اليوم صار ${money(now)} بدل ${money(0)} عند الإغلاق: زيادة ${money(now)}.`);
  await expect(screen.warningLines.nth(1)).toContainText("حذف حركة «مسحوبات صاحبة الصالون»");
  await expect(screen.root.getByTestId("closed-difference")).toHaveText(`الفرق: ${money(0)}`);

  await header(page).selectDay(d0);
  expect([await drawerAt(devhost.dbPath, d0), await closedAt(d0)]).toEqual([0, "0|0|0|1"]);
  await expect(screen.closed).toBeVisible();
  await expect(screen.warning).toHaveCount(0);
  await expect(screen.root.getByTestId("closed-difference")).toHaveText(`الفرق: ${money(0)} (مطابق)`);
});
