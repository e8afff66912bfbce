// Money that changes hands at the counter, as the closing page shows it and the database holds it:
// the part paid now of a «جزئي» checkout is in the drawer, and a closed day whose visits are
// corrected and undone on a later day keeps what it took while the money given back is that day's.
import { AppointmentsDay } from "../pages/appointmentsPage";
import { catalogue, salonToday, visitRows } from "../pages/booking";
import { CheckoutDialogPage } from "../pages/checkout";
import { Header } from "../pages/header";
import { ClosingScreen, closingInBothThemes, drawerAt } from "../pages/money";
import { openAs, openPage } from "../pages/staff";
import { overflowing } from "../support/layout";
import { sqlite } from "../support/sqlite";
import { expect, test } from "../support/fixtures";

const money = (n: number) => `${new Intl.NumberFormat("ar-SY").format(Math.abs(n))} ل.س`;
const at = (day: string, hour: number) => `${day}T${String(hour - 3).padStart(2, "0")}:00:00.000Z`;

// A visit of 4,000 checked out «جزئي» with 2,000 paid now. By hand: the drawer 0 -> 2,000 with the
// 2,000 as the visit's cash, nothing shown outside the drawer, a debt of 2,000; counted 2,000, even.
test("the part paid now of a partial checkout is in the drawer and the closing, the rest her debt", async ({ page, devhost }) => {
  const today = salonToday();
  const rows = {
    ...catalogue,
    ...visitRows([{ id: "v-part", start_time: "10:00", barber_id: "b-hiba", status: "in_progress", services: [{ service_id: "s-nails", price: 4000, rate: 20 }] }]),
  };
  await openAs(page, devhost, { rows });
  await openPage(page, "appointments");
  const checkout = await CheckoutDialogPage.checkout(new AppointmentsDay(page), "v-part");
  await checkout.fill({ method: "partial", amount: "2000" });
  const receipt = await checkout.confirm();
  await receipt.done();
  expect(await sqlite(devhost.dbPath, "select method, cast(amount_syp as int) from payments")).toBe("partial|2000");
  expect(await sqlite(devhost.dbPath, "select cast(amount_syp as int), status from debts")).toBe("2000|open");

  await openPage(page, "closing");
  const closing = new ClosingScreen(page);
  expect(await drawerAt(devhost.dbPath, today)).toBe(2000);
  await expect(closing.expected).toContainText(money(2000));
  expect(await closing.drawerLines()).toEqual([`المرحَّل من الأيام السابقة:|${money(0)}`, `إيراد خدمة نقدي:|+${money(2000)}`]);
  expect(await closing.outsideLines()).toEqual([]);
  await closing.counted.fill("2000");
  await expect(closing.difference).toHaveText(`الفرق: ${money(0)} — مطابق ✓`);
  await closing.closeButton.click();
  await expect(closing.closed).toBeVisible();
  expect(await sqlite(devhost.dbPath, "select cast(total_cash as int), cast(total_other as int), cast(cash_expected as int), cast(difference as int) from daily_closings")).toBe("2000|0|2000|0");
  await expect(closing.root.getByTestId("closed-difference")).toHaveText(`الفرق: ${money(0)} (مطابق)`);
});

// Three days ago: cash checkouts of 50,000 and 20,000, the day closed even at 70,000. Today the first
// is corrected to a discount of 10,000 (40,000 paid, 10,000 given back) and the second undone
// (20,000 given back). By hand: that day still expects 70,000; today carries 70,000 and gives back
// 30,000, expecting 40,000; no 40,000 is taken today.
test("a closed day keeps its takings after a later correction and undo; what goes back is today's", async ({ page, devhost }, testInfo) => {
  test.setTimeout(180_000);
  const [closed, today] = [salonToday(-3), salonToday()];
  const done = (amount: number) => ({ total_amount: amount, final_amount: amount, paid_amount_syp: amount });
  const payment = (id: string, visit: string, amount: number) => ({ id, appointment_id: visit, amount, currency: "SYP", exchange_rate: 1, amount_syp: amount, method: "cash", created_at: at(closed, 12) });
  const revenue = (id: string, visit: string, amount: number) => ({
    id, type: "service_revenue", direction: "in", amount, currency: "SYP", exchange_rate: 1, amount_syp: amount, date: closed,
    ref_type: "appointment", ref_id: visit, party_name: "إيراد خدمة نقدي", created_at: at(closed, 12),
  });
  const rows = {
    ...catalogue,
    ...visitRows([
      { id: "v-big", date: closed, start_time: "10:00", barber_id: "b-hiba", status: "completed", services: [{ service_id: "s-dye", price: 50000, rate: 40 }], extra: done(50000) },
      { id: "v-small", date: closed, start_time: "12:00", barber_id: "b-lama", status: "completed", services: [{ service_id: "s-nails", price: 20000, rate: 50 }], extra: done(20000) },
    ]),
    payments: [payment("p-big", "v-big", 50000), payment("p-small", "v-small", 20000)],
    cash_transactions: [revenue("r-big", "v-big", 50000), revenue("r-small", "v-small", 20000)],
    daily_closings: [{ id: "cl", date: closed, total_revenue: 70000, total_cash: 70000, cash_expected: 70000, cash_actual: 70000, difference: 0, created_at: at(closed, 21) }],
  };
  await page.setViewportSize({ width: 1024, height: 700 });
  await openAs(page, devhost, { rows, theme: "light" });

  await new Header(page).selectDay(closed);
  await openPage(page, "appointments");
  const day = new AppointmentsDay(page);
  const correction = await CheckoutDialogPage.correction(day, "v-big");
  // It says, as the undo does, that the visit's day is closed.
  await expect(correction.closedDay).toContainText("يوم هذا الموعد أُغلق سابقاً — سيُسجَّل التصحيح كـ«تعديل بعد الإغلاق»");
  await correction.fill({ discount: "10000", amount: "40000" });
  const receipt = await correction.confirm();
  await receipt.done();
  const undo = await day.openUndo("v-small");
  await undo.button("نعم، تراجع عن الإكمال").click();
  await expect(undo.root).toBeHidden();

  expect(await sqlite(devhost.dbPath, "select ref_id, date, direction, cast(amount_syp as int) from cash_transactions order by ref_id, date")).toBe(
    [`v-big|${closed}|in|50000`, `v-big|${today}|out|10000`, `v-small|${closed}|in|20000`, `v-small|${today}|out|20000`].join("\n"),
  );
  expect([await drawerAt(devhost.dbPath, closed), await drawerAt(devhost.dbPath, today)]).toEqual([70000, 40000]);

  const closing = new ClosingScreen(page);
  await openPage(page, "closing");
  // The closed day: its expected cash as it was closed, matched, and what was recorded since said.
  await expect(closing.closed).toBeVisible();
  await expect(closing.expected).toContainText(money(70000));
  await expect(closing.root.getByTestId("closed-difference")).toHaveText(`الفرق: ${money(0)} (مطابق)`);
  await expect(closing.warningLines).toHaveText(["سُجّل بعد الإغلاق: قبض لمواعيد هذا اليوم، تصحيح أو تراجع عن موعد مكتمل من مواعيد هذا اليوم."]);
  await closingInBothThemes(page, async (theme) => {
    await expect(closing.closed).toBeVisible();
    await closing.warning.scrollIntoViewIfNeeded();
    expect(await overflowing(page)).toEqual([]);
    await page.screenshot({ path: testInfo.outputPath(`closed-day-after-correction-${theme}.png`) });
  });

  // Today: the 70,000 carried over, the 30,000 given back, nothing taken.
  await new Header(page).selectDay(today);
  await expect(closing.expected).toContainText(money(40000));
  expect(await closing.drawerLines()).toEqual([`المرحَّل من الأيام السابقة:|${money(70000)}`, `ما رُدّ من قبض مواعيد سابقة:|−${money(30000)}`]);
});
