// Expenses, exchange rates, the daily closing, reopening and the partners' distribution against
// the real core.
import { describe, expect, it } from "vitest";
import { DesktopAdapter } from "../../../ui/core/adapter";
import { cashBalance } from "../../../ui/core/cashBox";
import { readClosingDay } from "../../../ui/money/moneyReads";
import { closedDayChangeLines } from "../../../ui/money/moneyRules";
import { paidChangedLine } from "../../../ui/money/partnerRules";
import { readNetProfit, readOverlappingPayouts } from "../../../ui/core/store/partnerActions";
import { paidAgainstShares, paidDeleted, partnerShares, stoppedShares } from "../../../ui/core/store/plans/partnerPlan";
import { bookMonthProfit, bookVisit, checkout, openSalon, profitMonth, syp, today } from "../fixtures/salon";
import { useFreshStore } from "../fixtures/store";

const h = useFreshStore();

describe("expenses", () => {
  it("mirror an expense paid in cash by a drawer row out, kept in step with it; one paid otherwise has none", async () => {
    await h.startAsOwner();
    const category = h.state().expenseCategories[0]?.id;
    await h.state().addExpense({ category_id: category, amount: 50, currency: "USD", exchange_rate: 130, date: today, method: "cash", notes: "فاتورة" });
    const [expense] = await h.rows("expenses");
    expect(expense).toMatchObject({ amount: 50, amount_syp: 6500, method: "cash", created_by: h.state().currentUser?.id });
    const [row] = await h.rows("cash_transactions");
    expect(row).toMatchObject({ type: "expense_payment", direction: "out", amount: 50, currency: "USD", amount_syp: 6500, party_name: "مصروف", ref_type: "expense", ref_id: expense?.id, notes: "فاتورة" });
    const id = expense?.id ?? "";

    await h.state().updateExpense(id, { amount: 20, currency: "USD", exchange_rate: 140, beneficiary: "أبو سمير", notes: null });
    expect((await h.rows("expenses"))[0]).toMatchObject({ amount: 20, exchange_rate: 140, amount_syp: 2800, beneficiary: "أبو سمير", notes: null });
    expect(await h.rows("cash_transactions")).toEqual([{ ...row, amount: 20, exchange_rate: 140, amount_syp: 2800, party_name: "أبو سمير", notes: null }]);

    // The same sum saved again at a newer rate keeps the rate it was booked at.
    await h.state().updateExpense(id, { amount: 20, currency: "USD", exchange_rate: 150, method: "transfer" });
    expect((await h.rows("expenses"))[0]).toMatchObject({ exchange_rate: 140, amount_syp: 2800, method: "transfer" });
    expect(await h.rows("cash_transactions")).toEqual([]);
    await h.state().updateExpense(id, { method: "cash" });
    expect((await h.rows("cash_transactions")).map((r) => [r.type, r.amount_syp, r.ref_id])).toEqual([["expense_payment", 2800, id]]);

    await h.state().deleteExpense(id);
    expect([await h.rows("expenses"), await h.rows("cash_transactions")]).toEqual([[], []]);
    await h.state().addExpense({ amount: 10, currency: "USD", exchange_rate: 130, date: today, method: "card" });
    expect([(await h.rows("expenses")).length, await h.rows("cash_transactions")]).toEqual([1, []]);
  });

  it.each([
    ["a rate of 0", 0],
    ["a rate below 0", -130],
    ["no rate", Number.NaN],
  ])("refuse a foreign amount at %s in every money action, writing nothing", async (_name, rate) => {
    const salon = await openSalon(h);
    const s = h.state;
    const usd = { amount: 10, currency: "USD", exchange_rate: rate, date: today };
    await expect(s().addExpense({ ...usd, method: "cash" })).rejects.toThrow("INVALID_AMOUNT");
    await expect(s().addCashTransaction({ ...usd, type: "other_in" })).rejects.toThrow("INVALID_AMOUNT");
    await expect(s().addAdvance({ ...usd, barber_id: salon.lama, deduction_type: "full", installments_count: 1 })).rejects.toThrow("INVALID_AMOUNT");
    await expect(s().setExchangeRate("USD", rate)).rejects.toThrow("INVALID_AMOUNT");
    await s().addDebt({ customer_id: salon.salma, amount: 10, currency: "USD", exchange_rate: 130, date: today });
    await expect(s().payDebt(s().openDebts[0]?.id ?? "", 5, rate)).rejects.toThrow("INVALID_AMOUNT");
    await s().addPayable({ party_name: "مورد", amount: 10, currency: "USD", exchange_rate: 130, date: today });
    await expect(s().payPayable(s().openPayables[0]?.id ?? "", 5, rate)).rejects.toThrow("INVALID_AMOUNT");
    expect([await h.rows("expenses"), await h.rows("advances"), await h.rows("cash_transactions")]).toEqual([[], [], []]);
  });

  it("keep their categories in order, and a category in use is not deleted", async () => {
    await h.startAsOwner();
    await h.state().addExpenseCategory("عطور");
    const added = h.state().expenseCategories.at(-1);
    expect(added).toMatchObject({ name: "عطور", sort_order: 7 });
    await h.state().updateExpenseCategory(added?.id ?? "", "عطور ومستلزمات");
    await h.state().addExpense({ category_id: added?.id, amount: 10, currency: "SYP", exchange_rate: 1, date: today, method: "cash" });
    await h.state().deleteExpenseCategory(added?.id ?? "");
    expect((await h.rows("expense_categories")).find((c) => c.id === added?.id)?.name).toBe("عطور ومستلزمات");
    const unused = h.state().expenseCategories[0]?.id ?? "";
    await h.state().deleteExpenseCategory(unused);
    expect((await h.rows("expense_categories")).some((c) => c.id === unused)).toBe(false);
  });
});

describe("exchange rates", () => {
  it("append a rate that becomes the newest; a rate that is not above 0 is refused", async () => {
    await h.startAsOwner();
    h.clock.advance(60_000);
    await h.state().setExchangeRate("USD", 135);
    expect(h.state().exchangeRates.find((r) => r.currency_code === "USD")).toMatchObject({ rate: 135, set_by: h.state().currentUser?.id });
    expect((await h.rows("exchange_rates")).filter((r) => r.currency_code === "USD").map((r) => r.rate)).toEqual([130, 135]);
    await expect(h.state().setExchangeRate("USD", 0)).rejects.toThrow("INVALID_AMOUNT");
  });

  it("are set only by users who see the money", async () => {
    await h.startAsOwner();
    await h.state().addUser({ username: "r", display_name: "استقبال", pin: "2222", role: "reception" });
    h.state().logout();
    expect(await h.state().login("2222")).toBe(true);
    await expect(h.state().setExchangeRate("USD", 135)).rejects.toThrow(/^ACCESS_DENIED$/);
    expect((await h.rows("exchange_rates")).map((r) => r.rate)).not.toContain(135);
  });
});

describe("the daily closing", () => {
  /** Cash 3000 and card 1000 from two visits, a cancelled visit, and 500 of expenses. */
  async function busyDay() {
    const salon = await openSalon(h);
    await h.state().addService({ name: "تسريحة عروس", price: 3000, currency: "SYP", duration_minutes: 60, is_active: true });
    const bridal = h.state().services.find((s) => s.name === "تسريحة عروس")?.id ?? "";
    const a = await bookVisit(h, salon, { start: "09:00", services: [{ service_id: bridal, barber_id: salon.hiba }] });
    const b = await bookVisit(h, salon, { start: "11:00" });
    const c = await bookVisit(h, salon, { start: "13:00" });
    await h.state().completeAppointment(checkout(a.id, syp(3000)));
    await h.state().completeAppointment(checkout(b.id, syp(1000, "card")));
    await h.state().updateAppointmentStatus(c.id, "cancelled");
    await h.state().addExpense({ amount: 500, currency: "SYP", exchange_rate: 1, date: today, method: "card" });
    return salon;
  }

  const closingCashRows = async () => (await h.rows("cash_transactions")).filter((r) => r.type === "closing");

  it("books the day's figures and a short drawer as a closing row out", async () => {
    await busyDay();
    // The drawer holds the 3000 of cash; the expense paid by card never left it.
    await h.state().closeDay({ date: today, cash_actual: 2400, notes: "نقص" });
    expect(await h.rows("daily_closings")).toEqual([
      {
        id: expect.any(String), date: today, total_revenue: 4000, total_cash: 3000, total_other: 1000, total_expenses: 500,
        appointments_count: 3, completed_count: 2, cancelled_count: 1, barber_dues: 1200 + 240 + 200, cash_expected: 3000,
        cash_actual: 2400, difference: -600, expected_rule: 1, notes: "نقص", closed_by: h.state().currentUser?.id, created_at: "2025-03-01T09:15:00.000Z",
      },
    ]);
    expect(await closingCashRows()).toEqual([
      expect.objectContaining({ direction: "out", amount: 600, amount_syp: 600, currency: "SYP", party_name: "تسوية إغلاق 2025-03-01", ref_type: "daily_closing", ref_id: today, date: today, notes: "نقص" }),
    ]);

    // Closed again with the right count: one closing row, no difference, no cash row.
    await h.state().closeDay({ cash_actual: 3000 });
    expect((await h.rows("daily_closings")).map((r) => [r.cash_actual, r.difference, r.notes])).toEqual([[3000, 0, null]]);
    expect(await closingCashRows()).toEqual([]);
  });

  it("expects the drawer's own balance on a mixed day, and the closing leaves the box at the count", async () => {
    const salon = await openSalon(h);
    const s = h.state;
    await s().setSelectedDate("2025-02-28");
    await s().addCashTransaction({ type: "opening_cash", amount: 5000, currency: "SYP", exchange_rate: 1, date: "2025-02-28" });
    await s().setSelectedDate(today);
    const visit = await bookVisit(h, salon);
    await s().completeAppointment(checkout(visit.id, syp(3000)));
    await s().addExpense({ amount: 400, currency: "SYP", exchange_rate: 1, date: today, method: "cash" });
    await s().addExpense({ amount: 900, currency: "SYP", exchange_rate: 1, date: today, method: "card" });
    await s().addDebt({ customer_id: salon.salma, amount: 1000, currency: "SYP", exchange_rate: 1, date: "2025-02-01" });
    await s().payDebt(s().openDebts[0]?.id ?? "", 600, 1);
    await s().addAdvance({ barber_id: salon.lama, amount: 700, currency: "SYP", exchange_rate: 1, date: today, deduction_type: "full", installments_count: 1 });
    await s().addCashTransaction({ type: "owner_withdrawal", amount: 1000, currency: "SYP", exchange_rate: 1, date: today });
    // Tomorrow's entry is not in today's drawer.
    await s().addCashTransaction({ type: "other_in", amount: 99, currency: "SYP", exchange_rate: 1, date: "2025-03-02" });

    // 5000 opening + 3000 cash + 600 collected - 400 cash expense - 700 advance - 1000 withdrawal; the card expense stays out.
    await s().closeDay({ cash_actual: 6400 });
    expect((await h.rows("daily_closings"))[0]).toMatchObject({ total_cash: 3000, total_expenses: 1300, cash_expected: 6500, cash_actual: 6400, difference: -100 });
    const upToToday = (await h.rows("cash_transactions")).filter((r) => r.date <= today);
    expect(cashBalance(upToToday)).toBe(6400);
    // Closed again with another count: the expected is unchanged, the box again equals the count.
    await s().closeDay({ cash_actual: 6550 });
    expect((await h.rows("daily_closings"))[0]).toMatchObject({ cash_expected: 6500, difference: 50 });
    expect(cashBalance((await h.rows("cash_transactions")).filter((r) => r.date <= today))).toBe(6550);
  });

  it("lays out the expected cash as the balance carried over and the day's drawer rows by kind, card and transfer apart", async () => {
    const salon = await openSalon(h);
    const s = h.state;
    const adapter = new DesktopAdapter((cmd, args) => h.host.invoke(cmd, args));
    const yesterday = "2025-02-28";
    const cash = (type: string, amount: number, date = today) => s().addCashTransaction({ type, amount, currency: "SYP", exchange_rate: 1, date });
    await s().setSelectedDate(yesterday);
    await cash("opening_cash", 5000, yesterday);
    const late = await bookVisit(h, salon, { date: yesterday });
    // Yesterday's visit checked out today: its cash is in today's drawer, dated today.
    await s().completeAppointment(checkout(late.id, syp(1000)));
    await s().setSelectedDate(today);
    const paid = await bookVisit(h, salon, { start: "09:00" });
    const byCard = await bookVisit(h, salon, { start: "11:00" });
    await s().completeAppointment(checkout(paid.id, syp(1000)));
    await s().completeAppointment(checkout(byCard.id, syp(1000, "card")));
    await s().addExpense({ amount: 400, currency: "SYP", exchange_rate: 1, date: today, method: "cash" });
    await s().addExpense({ amount: 900, currency: "SYP", exchange_rate: 1, date: today, method: "card" });
    await s().addDebt({ customer_id: salon.salma, amount: 1000, currency: "SYP", exchange_rate: 1, date: "2025-02-01" });
    await s().payDebt(s().openDebts[0]?.id ?? "", 600, 1);
    await s().addPayable({ party_name: "مورد", amount: 500, currency: "SYP", exchange_rate: 1, date: "2025-02-01" });
    await s().payPayable(s().openPayables[0]?.id ?? "", 200, 1);
    const advance = { barber_id: salon.lama, currency: "SYP", exchange_rate: 1, date: today, deduction_type: "full", installments_count: 1 } as const;
    await s().addAdvance({ ...advance, amount: 700 });
    await s().addAdvance({ ...advance, amount: 250, method: "transfer" });
    await cash("owner_withdrawal", 1000);
    await cash("other_in", 99, "2025-03-02");

    const view = async (date: string) => {
      const { appointments: visits, dayPayments: payments } = s();
      const day = await readClosingDay(adapter, date, { visits, payments });
      return { carried: day.drawer.carried, lines: day.drawer.lines.map((l) => [l.type, l.direction, l.amount]), expected: day.expected, outside: day.outside.map((l) => [l.kind, l.method, l.amount]) };
    };
    // 5,000 carried + 600 + 2,000 - 1,000 - 200 - 400 - 700 = 5,300.
    expect(await view(today)).toEqual({
      carried: 5000,
      lines: [
        ["debt_collection", "in", 600],
        ["service_revenue", "in", 2000],
        ["owner_withdrawal", "out", 1000],
        ["supplier_payment", "out", 200],
        ["expense_payment", "out", 400],
        ["advance_payment", "out", 700],
      ],
      expected: 5300,
      outside: [["payment", "card", 1000], ["expense", "card", 900], ["advance", "transfer", 250]],
    });
    await s().closeDay({ cash_actual: 5000 });
    expect((await h.rows("daily_closings"))[0]).toMatchObject({ cash_expected: 5300, difference: -300 });
    // Its own shortage booked out is no line of the day: the lines still add up to what it was closed against.
    expect((await view(today)).lines.length).toBe(6);
    await s().setSelectedDate(yesterday);
    expect(await view(yesterday)).toEqual({ carried: 0, lines: [["opening_cash", "in", 5000]], expected: 5000, outside: [] });
  });

  // The day closed at 6,000 counted against 6,000 expected; then, an hour later, a movement dated
  // on or before it is entered. The box's balance at the day moves with it, so the closed day must
  // say so (it stayed silent for any row not dated the day itself).
  it.each<[string, string, number, number, number | null]>([
    ["a withdrawal dated the day itself", today, -500, 5500, -500],
    ["a withdrawal dated the day before", "2025-02-28", -500, 5500, -500],
    ["an entry in dated a week before", "2025-02-22", 300, 6300, 300],
    ["an entry dated the next day", "2025-03-02", 300, 6000, null],
  ])("after the closing, %s", async (_name, date, amount, expectedNow, moved) => {
    await openSalon(h);
    const s = h.state;
    await s().addCashTransaction({ type: "opening_cash", amount: 6000, currency: "SYP", exchange_rate: 1, date: "2025-02-20" });
    await s().closeDay({ date: today, cash_actual: 6000 });
    const adapter = new DesktopAdapter((cmd, args) => h.host.invoke(cmd, args));
    const quiet = await readClosingDay(adapter, today, { visits: [], payments: [] });
    expect([quiet.closing?.cash_expected, quiet.expected, quiet.change]).toEqual([6000, 6000, null]);

    h.clock.advance(3600_000);
    const type = amount < 0 ? "owner_withdrawal" : "other_in";
    await s().addCashTransaction({ type, amount: Math.abs(amount), currency: "SYP", exchange_rate: 1, date });
    const after = await readClosingDay(adapter, today, { visits: [], payments: [] });
    // The closed card keeps the 6,000 it was compared against; the page's figure is the box now.
    expect([after.closing?.cash_expected, after.expected, after.change?.difference ?? null]).toEqual([6000, expectedNow, moved]);
  });

  // Three closed days, then one change after the last closing. The 26th holds the opening cash of
  // 10,000 and closes at 10,000. The 27th: an expense of 1,000 and a withdrawal of 2,000 paid in
  // cash, and a visit of 1,000 left open; expected 10,000 - 1,000 - 2,000 = 7,000. The 28th: the
  // 27th's visit checked out in cash, so its 1,000 lands in the 28th's drawer; expected 8,000.
  // The change then moves each later day's expected cash (now - then), never an earlier one's.
  it.each<[string, (s: () => ReturnType<typeof h.state>, ids: { expense: string; withdrawal: string; visit: string }) => Promise<unknown>, [number | null, number | null, number | null], RegExp]>([
    ["an expense of the 27th raised to 1,500", (s, ids) => s().updateExpense(ids.expense, { amount: 1500, currency: "SYP", exchange_rate: 1 }), [null, -500, -500], /نقص النقد ٥٠٠ ل\.س بتعديل حركات/],
    ["the 27th's withdrawal deleted", (s, ids) => s().deleteCashTransaction(ids.withdrawal), [null, 2000, 2000], /زاد النقد ٢٬٠٠٠ ل\.س .*حذف حركة «مسحوبات صاحبة الصالون»/],
    // The 28th keeps the 1,000 it took: what goes back, goes back today.
    ["the visit checked out on the 28th undone today", (s, ids) => s().undoCompletion(ids.visit), [null, 0, null], /./],
    ["the visit's checkout corrected today at the same amount", (s, ids) => s().correctAppointmentCompletion(ids.visit, checkout(ids.visit, syp(1000))), [null, 0, null], /./],
    ["a withdrawal of 300 dated the 26th", (s) => s().addCashTransaction({ type: "owner_withdrawal", amount: 300, currency: "SYP", exchange_rate: 1, date: "2025-02-26" }), [-300, -300, -300], /مسحوبات صاحبة الصالون −٣٠٠ ل\.س/],
    ["an entry of today", (s) => s().addCashTransaction({ type: "other_in", amount: 300, currency: "SYP", exchange_rate: 1, date: today }), [null, 0, null], /./],
  ])("a closed day warns of %s with the difference", async (_name, change, differences, line28) => {
    const salon = await openSalon(h);
    const s = h.state;
    const adapter = new DesktopAdapter((cmd, args) => h.host.invoke(cmd, args));
    const days = ["2025-02-26", "2025-02-27", "2025-02-28"] as const;
    const at = (day: string, hour: number) => h.clock.set(`${day}T${String(hour - 3).padStart(2, "0")}:00:00.000Z`);
    at(days[0], 10);
    await s().setSelectedDate(days[0]);
    await s().addCashTransaction({ type: "opening_cash", amount: 10000, currency: "SYP", exchange_rate: 1, date: days[0] });
    await s().closeDay({ date: days[0], cash_actual: 10000 });
    at(days[1], 10);
    await s().setSelectedDate(days[1]);
    await s().addExpense({ amount: 1000, currency: "SYP", exchange_rate: 1, date: days[1], method: "cash" });
    const withdrawal = await s().addCashTransaction({ type: "owner_withdrawal", amount: 2000, currency: "SYP", exchange_rate: 1, date: days[1] });
    const visit = await bookVisit(h, salon, { date: days[1] });
    await s().closeDay({ date: days[1], cash_actual: 7000 });
    at(days[2], 10);
    await s().setSelectedDate(days[1]);
    await s().completeAppointment(checkout(visit.id, syp(1000)));
    await s().setSelectedDate(days[2]);
    await s().closeDay({ date: days[2], cash_actual: 8000 });
    at(today, 12);
    await s().setSelectedDate(today);

    const readAll = async () => {
      const views = [];
      for (const day of days) {
        await s().setSelectedDate(day);
        const { appointments: visits, dayPayments: payments } = s();
        views.push(await readClosingDay(adapter, day, { visits, payments }));
      }
      return views;
    };
    const before = await readAll();
    expect(before.map((d) => d.closing?.cash_expected)).toEqual([10000, 7000, 8000]);
    // The 27th's visit was paid after the 27th was closed: that day says so, with its drawer unchanged.
    expect(before.map((d) => d.change?.difference ?? null)).toEqual([null, 0, null]);

    const expense = (await h.rows("expenses"))[0]?.id ?? "";
    h.clock.advance(60_000);
    await s().setSelectedDate(days[1]);
    await change(s, { expense, withdrawal: withdrawal.id, visit: visit.id });
    const after = await readAll();
    expect(after.map((d) => d.change?.difference ?? null)).toEqual(differences);
    // The expected cash now is the drawer's own: closed at, plus the difference.
    after.forEach((d, i) => expect(d.expected).toBe((d.closing?.cash_expected ?? 0) + (differences[i] ?? 0)));
    if (after[2]?.change) expect(closedDayChangeLines(after[2].change).join(" ")).toMatch(line28);
  });

  // A salon that hands the day's cash to the owner every evening. The 27th: nothing moved, closed
  // at 0. The 28th: a cash visit of 35,000 and a withdrawal of 35,000, closed at 0 counted (0 / 0 / 0
  // stored). On the 1st the withdrawal is deleted: the 28th's drawer holds 35,000 it was not closed
  // with; the 27th's stays at 0.
  it("judges a day closed at 0 counted against 0 expected like any other", async () => {
    const salon = await openSalon(h);
    const s = h.state;
    const adapter = new DesktopAdapter((cmd, args) => h.host.invoke(cmd, args));
    await s().addService({ name: "تسريحة سهرة", price: 35000, currency: "SYP", duration_minutes: 60, is_active: true });
    const styling = s().services.find((sv) => sv.name === "تسريحة سهرة")?.id ?? "";
    const [quietDay, handedDay] = ["2025-02-27", "2025-02-28"] as const;
    h.clock.set("2025-02-27T18:00:00.000Z");
    await s().setSelectedDate(quietDay);
    await s().closeDay({ date: quietDay, cash_actual: 0 });
    h.clock.set("2025-02-28T15:00:00.000Z");
    await s().setSelectedDate(handedDay);
    const visit = await bookVisit(h, salon, { date: handedDay, services: [{ service_id: styling, barber_id: salon.hiba }] });
    await s().completeAppointment(checkout(visit.id, syp(35000)));
    const withdrawal = await s().addCashTransaction({ type: "owner_withdrawal", amount: 35000, currency: "SYP", exchange_rate: 1, date: handedDay });
    h.clock.set("2025-02-28T18:00:00.000Z");
    await s().closeDay({ date: handedDay, cash_actual: 0 });
    expect((await h.rows("daily_closings")).map((c) => [c.date, c.cash_expected, c.cash_actual, c.difference])).toEqual([
      [quietDay, 0, 0, 0],
      [handedDay, 0, 0, 0],
    ]);

    const view = async (date: string) => {
      await s().setSelectedDate(date);
      const { appointments: visits, dayPayments: payments } = s();
      const day = await readClosingDay(adapter, date, { visits, payments });
      return { expected: day.expected, change: day.change && { then: day.change.then, now: day.change.now, difference: day.change.difference, changed: day.change.changed } };
    };
    expect([await view(quietDay), await view(handedDay)]).toEqual([{ expected: 0, change: null }, { expected: 0, change: null }]);

    h.clock.set("2025-03-01T09:00:00.000Z");
    await s().setSelectedDate(today);
    await s().deleteCashTransaction(withdrawal.id);
    expect([await view(quietDay), await view(handedDay)]).toEqual([
      { expected: 0, change: null },
      { expected: 35000, change: { then: 0, now: 35000, difference: 35000, changed: 35000 } },
    ]);
    await s().setSelectedDate(handedDay);
    const moved = await readClosingDay(adapter, handedDay, { visits: s().appointments, payments: s().dayPayments });
    expect(closedDayChangeLines(moved.change!)[0]).toBe("النقد المتوقع لهذا اليوم صار ٣٥٬٠٠٠ ل.س بدل ٠ ل.س عند الإغلاق: زيادة ٣٥٬٠٠٠ ل.س.");
  });

  it("does not judge a closing of an earlier version, without the mark, by the expected cash it holds", async () => {
    await openSalon(h);
    const s = h.state;
    const adapter = new DesktopAdapter((cmd, args) => h.host.invoke(cmd, args));
    h.clock.set("2025-02-27T06:00:00.000Z");
    await s().addCashTransaction({ type: "opening_cash", amount: 250000, currency: "SYP", exchange_rate: 1, date: "2025-02-27" });
    // Closed by the rule of the day's cash less its expenses: 8,272 where the drawer held 258,272.
    await adapter.insert("daily_closings", { id: "old", date: "2025-02-27", total_revenue: 9000, total_cash: 8272, total_other: 0, appointments_count: 3, completed_count: 3, cancelled_count: 0, barber_dues: 0, cash_expected: 8272, cash_actual: 8272, difference: 0, created_at: "2025-02-27T18:00:00.000Z" });
    const day = await readClosingDay(adapter, "2025-02-27", { visits: [], payments: [] });
    expect([day.expected, day.change]).toEqual([250000, null]);
  });

  it("carries the open visits over: one whose barber is busy the next day moves without her and is listed", async () => {
    const salon = await openSalon(h);
    const tomorrow = "2025-03-02";
    const cut = [{ service_id: salon.cut, barber_id: salon.lama }];
    const busy = await bookVisit(h, salon, { date: tomorrow, start: "10:00", barber: salon.lama, services: cut });
    const clashing = await bookVisit(h, salon, { start: "10:30", barber: salon.lama, services: cut });
    const free = await bookVisit(h, salon, { start: "15:00", barber: salon.lama, services: cut });
    const result = await h.state().carryOverVisits([clashing.id, free.id], tomorrow);
    expect(result).toEqual({ moved: 2, unassigned: [clashing.id] });
    const visits = await h.rows("appointments");
    const row = (id: string) => visits.find((v) => v.id === id);
    expect([row(clashing.id)?.date, row(clashing.id)?.barber_id, row(free.id)?.date, row(free.id)?.barber_id, row(busy.id)?.barber_id]).toEqual([
      tomorrow, null, tomorrow, salon.lama, salon.lama,
    ]);
    expect((await h.rows("appointment_services")).filter((l) => l.appointment_id === clashing.id).map((l) => l.barber_id)).toEqual([null]);
    expect(h.state().appointments.filter((v) => v.date === today)).toEqual([]);
  });

  it("reopens a day: its closing and closing cash row go, the visits and payments stay", async () => {
    await busyDay();
    await h.state().closeDay({ cash_actual: 2400 });
    const payments = await h.rows("payments");
    await h.state().reopenDay(today);
    expect([await h.rows("daily_closings"), await closingCashRows()]).toEqual([[], []]);
    expect(await h.rows("payments")).toEqual(payments);
  });

  it("closes a day other than the selected one from that day's visits and the drawer as it stood that day", async () => {
    const salon = await openSalon(h);
    await h.state().setSelectedDate("2025-02-28");
    const visit = await bookVisit(h, salon, { date: "2025-02-28" });
    await h.state().completeAppointment(checkout(visit.id, syp(1000)));
    await h.state().setSelectedDate(today);
    await h.state().closeDay({ date: "2025-02-28", cash_actual: 1000 });
    // The visit was paid today, so its cash came into the drawer today, not on the 28th.
    expect((await h.rows("daily_closings"))[0]).toMatchObject({ date: "2025-02-28", total_revenue: 1000, total_cash: 1000, completed_count: 1, cash_expected: 0, difference: 1000 });
  });
});

describe("money that changes hands at the counter", () => {
  const adapter = () => new DesktopAdapter((cmd, args) => h.host.invoke(cmd, args));
  /** A service of `price` done by هبة. */
  async function service(name: string, price: number) {
    await h.state().addService({ name, price, currency: "SYP", duration_minutes: 30, is_active: true });
    return h.state().services.find((s) => s.name === name)?.id ?? "";
  }
  async function dayView(date: string) {
    await h.state().setSelectedDate(date);
    const { appointments: visits, dayPayments: payments } = h.state();
    const day = await readClosingDay(adapter(), date, { visits, payments });
    return {
      expected: day.expected,
      lines: day.drawer.lines.map((l) => [l.type, l.direction, l.amount]),
      outside: day.outside.map((l) => [l.kind, l.method, l.amount]),
      change: day.change,
    };
  }

  // A visit of 4,000 checked out «جزئي» with 2,000 paid now: the 2,000 is in hand, the rest her debt.
  // By hand: the drawer 0 -> 2,000, nothing outside it, a debt of 2,000; closed at 2,000 it is even.
  it("takes the part paid now of a partial checkout into the drawer and the day's cash; the rest is her debt", async () => {
    const salon = await openSalon(h);
    const long = await service("تسريحة", 4000);
    const visit = await bookVisit(h, salon, { services: [{ service_id: long, barber_id: salon.hiba }] });
    expect((await dayView(today)).expected).toBe(0);
    await h.state().completeAppointment(checkout(visit.id, syp(2000, "partial")));

    expect(await dayView(today)).toEqual({ expected: 2000, lines: [["service_revenue", "in", 2000]], outside: [], change: null });
    expect((await h.rows("debts")).map((d) => [d.amount_syp, d.paid_amount, d.status])).toEqual([[2000, 0, "open"]]);
    expect((await h.rows("payments")).map((p) => [p.method, p.amount_syp])).toEqual([["partial", 2000]]);
    await h.state().closeDay({ cash_actual: 2000 });
    expect((await h.rows("daily_closings"))[0]).toMatchObject({ total_revenue: 2000, total_cash: 2000, total_other: 0, cash_expected: 2000, difference: 0 });
    expect((await h.rows("cash_transactions")).filter((r) => r.type === "closing")).toEqual([]);
  });

  // 1 March: cash checkouts of 50,000 and 20,000, the day closed even at 70,000. On 5 April the
  // first is corrected to a discount of 10,000 (40,000 paid: 10,000 given back), then the second is
  // undone (20,000 given back). By hand: 1 March keeps 70,000 each time; 5 April carries 70,000 and
  // gives back 10,000, then 30,000: its drawer 60,000, then 40,000; nothing of 40,000 taken that day.
  it("keeps a closed day's takings when a later day corrects or undoes its visits, the money given back is that day's", async () => {
    const salon = await openSalon(h);
    const s = h.state;
    const [big, small] = [await service("تسريحة عروس", 50000), await service("قصة طويلة", 20000)];
    const first = await bookVisit(h, salon, { start: "09:00", services: [{ service_id: big, barber_id: salon.hiba }] });
    const second = await bookVisit(h, salon, { start: "11:00", services: [{ service_id: small, barber_id: salon.lama }] });
    await s().completeAppointment(checkout(first.id, syp(50000)));
    await s().completeAppointment(checkout(second.id, syp(20000)));
    await s().closeDay({ date: today, cash_actual: 70000 });
    const april = "2025-04-05";
    h.clock.set("2025-04-05T08:00:00.000Z");

    const steps: [string, () => Promise<unknown>, number, [string, string, number][]][] = [
      ["the first corrected to 40,000", async () => {
        await s().setSelectedDate(today);
        await s().correctAppointmentCompletion(first.id, checkout(first.id, syp(40000), { discount: 10000 }));
      }, 60000, [["service_revenue", "out", 10000]]],
      ["the second undone", async () => {
        await s().setSelectedDate(today);
        await s().undoCompletion(second.id);
      }, 40000, [["service_revenue", "out", 30000]]],
    ];
    for (const [name, step, aprilExpected, aprilLines] of steps) {
      await step();
      const march = await dayView(today);
      expect([name, march.expected, march.change?.difference, march.change?.dayCorrections]).toEqual([name, 70000, 0, true]);
      expect(closedDayChangeLines(march.change!).join(" ")).not.toMatch(/النقد المتوقع لهذا اليوم صار/);
      const fifth = await dayView(april);
      expect([name, fifth.expected, fifth.lines]).toEqual([name, aprilExpected, aprilLines]);
    }
    // The money given back is the visits' own drawer rows, dated the day it was given back.
    const revenue = (await h.rows("cash_transactions")).filter((r) => r.type === "service_revenue");
    expect(revenue.map((r) => [r.ref_id, r.date, r.direction, r.amount_syp]).sort()).toEqual([
      [first.id, today, "in", 50000],
      [first.id, april, "out", 10000],
      [second.id, today, "in", 20000],
      [second.id, april, "out", 20000],
    ].sort());
    expect(revenue.filter((r) => r.date === april).map((r) => r.notes)).toEqual(["تعديل لاحق لقبض موعد 2025-03-01", "تعديل لاحق لقبض موعد 2025-03-01"]);

    // Corrected back to the full 50,000 on the same day: that day's own row goes, 1 March still holds it.
    await s().setSelectedDate(today);
    await s().correctAppointmentCompletion(first.id, checkout(first.id, syp(50000)));
    expect((await dayView(april)).lines).toEqual([["service_revenue", "out", 20000]]);
    expect((await dayView(today)).expected).toBe(70000);
  });
});

describe("partners", () => {
  async function threePartners() {
    await h.startAsOwner();
    await h.state().addPartner({ name: "سارة", share_percent: 60, phone: "0944" });
    await h.state().addPartner({ name: "ديما", share_percent: 40 });
    await h.state().addPartner({ name: "نور", share_percent: 25 });
    await h.state().updatePartner(partnerId("نور"), { is_active: 0 });
  }
  const partnerId = (name: string) => h.state().partners.find((p) => p.name === name)?.id ?? "";
  const period = profitMonth;
  const distributions = async () => (await h.rows("cash_transactions")).filter((r) => r.type === "partner_distribution");

  it("pays each active partner her rounded share of the month's own net profit once per period", async () => {
    await threePartners();
    await bookMonthProfit(h, 10001);
    // A figure sent by the caller is not taken: the store computes the period's profit itself.
    const sent = { ...period, netProfit: 1_000_000 } as typeof period;
    expect(await h.state().distributeProfits(sent)).toEqual({ count: 2, total: 10001, netProfit: 10001 });
    const sara = partnerId("سارة");
    expect((await distributions()).map((r) => [r.party_name, r.direction, r.amount, r.amount_syp, r.currency, r.ref_type, r.period_from, r.period_to, r.notes])).toEqual([
      ["سارة", "out", 6001, 6001, "SYP", "partner", "2025-01-01", "2025-01-31", "توزيع أرباح عن الفترة 2025-01-01 ← 2025-01-31 (60%)"],
      ["ديما", "out", 4000, 4000, "SYP", "partner", "2025-01-01", "2025-01-31", "توزيع أرباح عن الفترة 2025-01-01 ← 2025-01-31 (40%)"],
    ]);
    expect((await distributions())[0]?.ref_id).toBe(sara);

    const logged = (await h.rows("activity_log")).length;
    expect(await h.state().distributeProfits(period)).toEqual({ count: 0, total: 0, netProfit: 10001 });
    expect((await distributions()).length).toBe(2);
    expect((await h.rows("activity_log")).length).toBe(logged);

    // A partner deleted keeps her payouts in the cash box.
    await h.state().deletePartner(sara);
    expect((await distributions()).length).toBe(2);
  });

  // Paid 6,001 and 4,000 of a net of 10,001; then the month's rows change. What the panel shows is
  // what the cash rows hold, and each share of the net as it stands now beside it.
  it.each<[string, (() => Promise<unknown>) | null, number, [string, number, number, number][], number, [string, number, number, number][]]>([
    ["nothing changed", null, 10001, [["سارة", 6001, 6001, 0], ["ديما", 4000, 4000, 0]], 0, []],
    // 11,001: 6,600.6 and 4,400.4 rounded.
    ["a visit of 1,000 added to the month", () => bookMonthProfit(h, 1000, "2025-01-20"), 11001, [["سارة", 6001, 6601, 600], ["ديما", 4000, 4400, 400]], 1000, []],
    // A loss of 5,000 leaves no share at all: all that was paid is the difference.
    ["an expense of 15,001 that turns it into a loss", () => bookMonthProfit(h, -15001, "2025-01-20"), -5000, [["سارة", 6001, 0, -6001], ["ديما", 4000, 0, -4000]], -10001, []],
    // Stopped after she was paid: her payout and her share of the net now are still shown, apart
    // from the active partners', and her part stays in the difference: 600 + (4,400 − 4,000).
    ["ديما stopped and the profit raised", async () => { await h.state().updatePartner(partnerId("ديما"), { is_active: 0 }); await bookMonthProfit(h, 1000, "2025-01-20"); }, 11001, [["سارة", 6001, 6601, 600]], 1000, [["ديما", 4000, 4400, 400]]],
  ])("show what was paid and, after %s, the difference", async (_name, change, net, rows, difference, stopped) => {
    await threePartners();
    await bookMonthProfit(h, 10001);
    await h.state().distributeProfits(period);
    await change?.();
    const range = { from: period.period_from, to: period.period_to };
    const [netProfit, payouts] = await Promise.all([readNetProfit(h.state(), h.state().barbers, range), readOverlappingPayouts(h.state(), range)]);
    expect(netProfit).toBe(net);
    const shares = partnerShares(h.state().partners, payouts, period, netProfit);
    expect(shares.map((s) => [s.partner.name, s.paidAmount, Math.max(s.share, 0), s.difference])).toEqual(rows);
    const paidStopped = stoppedShares(h.state().partners, payouts, period, netProfit);
    expect(paidStopped.map((s) => [s.partner.name, s.paidAmount, Math.max(s.share, 0), s.difference])).toEqual(stopped);
    expect(paidAgainstShares([...shares, ...paidStopped]).difference).toBe(difference);
    expect(paidChangedLine(paidAgainstShares([...shares, ...paidStopped])) !== null).toBe(difference !== 0);
  });

  // Two partners at 60 / 40 paid 26,400 and 17,600 of a net of 44,000; the month's net then falls
  // to 20,000, whose shares are 12,000 and 8,000: سارة owes back 14,400 and ديما 9,600, 24,000 in
  // all, whether ديما is active or stopped.
  it("keep what a stopped or deleted partner was paid and owes back in the difference line", async () => {
    await h.startAsOwner();
    await h.state().addPartner({ name: "سارة", share_percent: 60 });
    await h.state().addPartner({ name: "ديما", share_percent: 40 });
    await bookMonthProfit(h, 44000);
    expect(await h.state().distributeProfits(period)).toMatchObject({ count: 2, total: 44000 });
    await bookMonthProfit(h, -24000, "2025-01-20");
    const range = { from: period.period_from, to: period.period_to };
    const panel = async () => {
      const [netProfit, payouts] = await Promise.all([readNetProfit(h.state(), h.state().barbers, range), readOverlappingPayouts(h.state(), range)]);
      const shares = partnerShares(h.state().partners, payouts, period, netProfit);
      const stopped = stoppedShares(h.state().partners, payouts, period, netProfit);
      const deleted = paidDeleted(h.state().partners, payouts, period, netProfit);
      const row = (s: (typeof shares)[number]) => [s.partner.name, s.paidAmount, s.share, s.difference];
      return {
        netProfit,
        active: shares.map(row),
        stopped: [...stopped.map(row), ...deleted.map((d) => [d.name, d.paidAmount, d.share, d.difference])],
        line: paidChangedLine(paidAgainstShares([...shares, ...stopped, ...deleted])),
      };
    };
    const line = "تغيّر صافي ربح الفترة بعد التوزيع: دُفع ٤٤٬٠٠٠ ل.س، وحصص الصافي الحالي ٢٠٬٠٠٠ ل.س — الفرق −٢٤٬٠٠٠ ل.س.";
    expect(await panel()).toEqual({ netProfit: 20000, active: [["سارة", 26400, 12000, -14400], ["ديما", 17600, 8000, -9600]], stopped: [], line });
    await h.state().updatePartner(partnerId("ديما"), { is_active: 0 });
    expect(await panel()).toEqual({ netProfit: 20000, active: [["سارة", 26400, 12000, -14400]], stopped: [["ديما", 17600, 8000, -9600]], line });
    // Deleted, by the share her payout was made at (its notes say "(40%)").
    await h.state().deletePartner(partnerId("ديما"));
    expect(await panel()).toEqual({ netProfit: 20000, active: [["سارة", 26400, 12000, -14400]], stopped: [["ديما", 17600, 8000, -9600]], line });
  });

  it("writes nothing for a loss", async () => {
    await threePartners();
    await bookMonthProfit(h, -5000);
    expect(await h.state().distributeProfits(period)).toEqual({ count: 0, total: 0, netProfit: -5000 });
    expect(await distributions()).toEqual([]);
  });

  it("pays only the partner not yet paid for the period, and refuses a period that overlaps one she was paid for", async () => {
    await threePartners();
    await bookMonthProfit(h, 1000);
    await h.state().distributeProfits(period);
    // A partner whose share is 0 is never pending.
    await h.state().addPartner({ name: "هالة", share_percent: 0 });
    expect(await h.state().distributeProfits(period)).toEqual({ count: 0, total: 0, netProfit: 1000 });
    const before = await h.rows("cash_transactions");
    await expect(h.state().distributeProfits({ ...period, period_to: "2025-01-15" })).rejects.toMatchObject({
      code: "PERIOD_OVERLAPS",
      detail: { partner_name: "سارة", period_from: "2025-01-01", period_to: "2025-01-31" },
    });
    // The day after the paid month does not overlap it.
    expect(await h.state().distributeProfits({ ...period, period_from: "2025-02-01", period_to: "2025-02-01" })).toMatchObject({ count: 0, netProfit: 0 });
    expect(await h.rows("cash_transactions")).toEqual(before);
  });

  it("refuses while the active shares add up to more than 100 %, and a period that is not one", async () => {
    await threePartners();
    await bookMonthProfit(h, 1000);
    await h.state().updatePartner(partnerId("نور"), { is_active: 1 });
    await expect(h.state().distributeProfits(period)).rejects.toMatchObject({ code: "SHARES_OVER_100", detail: { sum: 125 } });
    await h.state().updatePartner(partnerId("نور"), { share_percent: 0 });
    for (const bad of [{ period_from: "2025-01-31", period_to: "2025-01-01" }, { period_from: "2025-02-30", period_to: "2025-03-01" }, { date: "" }]) {
      await expect(h.state().distributeProfits({ ...period, ...bad })).rejects.toThrow(/^INVALID_DATES$/);
    }
    expect(await distributions()).toEqual([]);
    expect(await h.state().distributeProfits(period)).toMatchObject({ count: 2, total: 1000 });
  });

  it("are the business of the pages that hold them", async () => {
    await threePartners();
    await h.state().logout();
    await expect(h.state().addPartner({ name: "رنا", share_percent: 5 })).rejects.toThrow(/^NOT_LOGGED_IN$/);
    await expect(h.state().distributeProfits(period)).rejects.toThrow(/^NOT_LOGGED_IN$/);
  });
});
