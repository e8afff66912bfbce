// The daily closing: the worked example's figures, a mixed day whose expected cash is the drawer's
// own balance and whose closing leaves the box at the count (checked from the database), a count of
// 0 asked about, the closed card, the warning after the closing, and reopening.
import { nextNativeBox } from "../pages/dialogs";
import { CashBoxScreen, ClosingScreen, salonToday } from "../pages/money";
import { openAs, openPage } from "../pages/staff";
import { sqlite } from "../support/sqlite";
import { expect, test } from "../support/fixtures";

const today = salonToday();
const yesterday = new Date(Date.parse(`${today}T12:00:00Z`) - 86_400_000).toISOString().slice(0, 10);
const visit = (id: string, amount: number, status = "completed") => ({
  id, customer_id: "walk_in", date: today, start_time: "10:00", duration_minutes: 30, status, total_amount: amount, final_amount: amount, paid_amount_syp: amount,
});
// Taken in the day's first second (the salon's clock is Damascus's, three hours ahead of UTC): before
// the test closes the day, whatever the hour it runs at.
const takenAt = new Date(Date.parse(`${today}T00:00:01+03:00`)).toISOString();
const payment = (id: string, visitId: string, amount: number, method: string) => ({
  id, appointment_id: visitId, amount, currency: "SYP", exchange_rate: 1, amount_syp: amount, method, created_at: takenAt,
});
const drawer = (id: string, type: string, direction: string, amount: number, extra: Record<string, unknown> = {}) => ({
  id, type, direction, amount, currency: "SYP", exchange_rate: 1, amount_syp: amount, date: today, ...extra,
});
const expense = (id: string, amount: number, method: string) => ({ id, amount, currency: "SYP", exchange_rate: 1, amount_syp: amount, date: today, method });

/** Cash payments of 50,000, card payments of 20,000 and 8,000 of expenses paid in cash. */
const example = {
  appointments: [visit("v1", 50000), visit("v2", 20000)],
  payments: [payment("p1", "v1", 50000, "cash"), payment("p2", "v2", 20000, "card")],
  expenses: [expense("e1", 8000, "cash")],
  cash_transactions: [
    drawer("r1", "service_revenue", "in", 50000, { ref_type: "appointment", ref_id: "v1" }),
    drawer("x1", "expense_payment", "out", 8000, { ref_type: "expense", ref_id: "e1" }),
  ],
};

test("the worked example: 42,000 expected, the live difference short and even", async ({ page, devhost }) => {
  await openAs(page, devhost, { rows: example });
  await openPage(page, "closing");
  const closing = new ClosingScreen(page);
  await expect(closing.expected).toContainText("٤٢٬٠٠٠ ل.س");
  const summary = closing.root.getByTestId("day-summary");
  // Its lines add up to it; the card payment is shown apart, never in the drawer.
  expect(await closing.drawerLines()).toEqual(["المرحَّل من الأيام السابقة:|٠ ل.س", "إيراد خدمة نقدي:|+٥٠٬٠٠٠ ل.س", "سداد مصروف:|−٨٬٠٠٠ ل.س"]);
  expect(await closing.outsideLines()).toEqual(["مقبوض — بطاقة:|٢٠٬٠٠٠ ل.س"]);
  // What the day's revenue holds is said beside it, as on the home page.
  await expect(summary.getByTestId("revenue-note")).toHaveText(
    "الإيراد هنا قيمة الزيارات المكتملة في اليوم؛ ولا يدخل فيه تحصيل ديون الزيارات، الذي يظهر سطراً مستقلاً في تقرير الإيرادات والأرباح.",
  );
  await expect(closing.difference).toHaveCount(0);
  // Counts typed as the page shows money are read.
  await closing.counted.fill("40,000");
  await expect(closing.difference).toContainText("٢٬٠٠٠ ل.س");
  await expect(closing.difference).toHaveClass(/text-orange-600/);
  await closing.counted.fill("42000");
  await expect(closing.difference).toHaveText("الفرق: ٠ ل.س — مطابق ✓");
  await expect(closing.difference).toHaveClass(/text-emerald-600/);
});

test("a mixed day closes to the drawer's own balance and leaves the box at the count", async ({ page, devhost }) => {
  await openAs(page, devhost, {
    rows: {
      ...example,
      appointments: [...example.appointments, visit("v3", 0, "booked")],
      // A card expense of 6,000 writes no drawer row.
      expenses: [...example.expenses, expense("e2", 6000, "card")],
      cash_transactions: [
        ...example.cash_transactions,
        drawer("o1", "opening_cash", "in", 100000, { date: yesterday }),
        drawer("d1", "debt_collection", "in", 5000, { ref_type: "debt", ref_id: "debt1" }),
        drawer("a1", "advance_payment", "out", 3000, { ref_type: "advance", ref_id: "adv1" }),
        drawer("w1", "owner_withdrawal", "out", 10000),
      ],
    },
  });
  await openPage(page, "closing");
  const closing = new ClosingScreen(page);
  // 100,000 + 50,000 + 5,000 - 8,000 - 3,000 - 10,000.
  await expect(closing.expected).toContainText("١٣٤٬٠٠٠ ل.س");
  expect(await closing.drawerLines()).toEqual([
    "المرحَّل من الأيام السابقة:|١٠٠٬٠٠٠ ل.س",
    "تحصيل دين:|+٥٬٠٠٠ ل.س",
    "إيراد خدمة نقدي:|+٥٠٬٠٠٠ ل.س",
    "مسحوبات صاحبة الصالون:|−١٠٬٠٠٠ ل.س",
    "سداد مصروف:|−٨٬٠٠٠ ل.س",
    "سلفة صانعة:|−٣٬٠٠٠ ل.س",
  ]);
  // The card expense of 6,000 never left the drawer: it is shown apart.
  expect(await closing.outsideLines()).toEqual(["مقبوض — بطاقة:|٢٠٬٠٠٠ ل.س", "مصروف — بطاقة:|٦٬٠٠٠ ل.س"]);
  await expect(closing.openVisits).toContainText("⚠️ مواعيد مفتوحة (1)");

  // A count of 0 asks first; "no" closes nothing.
  let box = nextNativeBox(page, false);
  await closing.counted.fill("0");
  await closing.closeButton.click();
  expect(await box).toContain("النقد المعدود صفر");
  expect(await sqlite(devhost.dbPath, "select count(*) from daily_closings")).toBe("0");

  await closing.counted.fill("١٣٣٬٥٠٠");
  await closing.root.getByLabel("ملاحظات", { exact: true }).fill("نقص في الفكة");
  await closing.closeButton.dblclick();
  await expect(closing.closed).toContainText("✓ تمّ إغلاق هذا اليوم");
  await expect(closing.closed).toContainText("النقد الفعلي: ١٣٣٬٥٠٠ ل.س");
  await expect(closing.closed).toContainText("ملاحظات: نقص في الفكة");
  expect(await sqlite(devhost.dbPath, "select count(*), cash_expected, cash_actual, difference, total_expenses from daily_closings")).toBe("1|134000.0|133500.0|-500.0|14000.0");
  const balance = `select sum(case direction when 'in' then amount_syp else -amount_syp end) from cash_transactions where date <= '${today}'`;
  expect(await sqlite(devhost.dbPath, balance)).toBe("133500.0");
  await expect(closing.root.getByTestId("moved-after")).toHaveCount(0);

  // A withdrawal entered after the closing brings the warning.
  await openPage(page, "cash_box");
  await page.getByRole("button", { name: "+ حركة جديدة" }).click();
  const entry = page.getByRole("dialog", { name: "تسجيل حركة صندوق" });
  await entry.getByLabel("المبلغ *", { exact: true }).fill("1000");
  await entry.getByRole("button", { name: "تسجيل الحركة" }).click();
  await expect(entry).toBeHidden();
  await openPage(page, "closing");
  await expect(closing.root.getByTestId("moved-after")).toContainText("⚠️ توجد حركات بعد الإغلاق (قبض أو تصحيحات)");

  // Reopened: the closing and its cash row go; closing again books against the new drawer.
  await closing.closed.getByRole("button", { name: "🔓 إعادة فتح اليوم" }).click();
  const reopen = page.getByRole("dialog", { name: "إعادة فتح اليوم" });
  await reopen.getByRole("button", { name: "نعم، أعد فتح اليوم" }).click();
  await expect(reopen).toBeHidden();
  expect(await sqlite(devhost.dbPath, "select count(*) from daily_closings")).toBe("0");
  expect(await sqlite(devhost.dbPath, "select count(*) from cash_transactions where type = 'closing'")).toBe("0");
  await expect(closing.expected).toContainText("١٣٣٬٠٠٠ ل.س");
  box = nextNativeBox(page, true);
  await closing.counted.fill("0");
  await closing.closeButton.click();
  await box;
  await expect(closing.closed).toBeVisible();
  expect(await sqlite(devhost.dbPath, balance)).toBe("0.0");
});

test("a withdrawal dated the day before, entered after the day was closed, warns on the closed day", async ({ page, devhost }) => {
  await openAs(page, devhost, { rows: example });
  await openPage(page, "closing");
  const closing = new ClosingScreen(page);
  await closing.counted.fill("42000");
  await closing.closeButton.click();
  await expect(closing.closed).toContainText("النقد المتوقع عند الإغلاق: ٤٢٬٠٠٠ ل.س");
  await expect(closing.closed).toContainText("الفرق: ٠ ل.س (مطابق)");
  await expect(closing.root.getByTestId("moved-after")).toHaveCount(0);

  // Yesterday's withdrawal of 1,000, entered now: the drawer held 1,000 less when today was closed.
  await openPage(page, "cash_box");
  const screen = new CashBoxScreen(page);
  const entry = await screen.openEntry();
  await entry.amount.fill("1000");
  const [y, m, d] = yesterday.split("-");
  await entry.field("التاريخ").fill(`${d}/${m}/${y}`);
  await entry.button("تسجيل الحركة").click();
  await expect(entry.root).toBeHidden();
  await expect(screen.figure("cash-balance")).toContainText("٤١٬٠٠٠ ل.س");
  expect(await sqlite(devhost.dbPath, "select date, direction, cast(amount_syp as int) from cash_transactions where type = 'owner_withdrawal'")).toBe(`${yesterday}|out|1000`);

  // It used to change the closed day silently: no warning, and nothing said what the count was against.
  await openPage(page, "closing");
  await expect(closing.root.getByTestId("moved-after")).toContainText("⚠️ توجد حركات بعد الإغلاق (قبض أو تصحيحات)");
  await expect(closing.root.getByTestId("closed-expected")).toHaveText("النقد المتوقع عند الإغلاق: ٤٢٬٠٠٠ ل.س");
  await expect(closing.expected).toContainText("٤١٬٠٠٠ ل.س");
  expect(await sqlite(devhost.dbPath, "select cast(cash_expected as int), cast(cash_actual as int), cast(difference as int) from daily_closings")).toBe("42000|42000|0");
});
