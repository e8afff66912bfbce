// The cash box against the real core: derived rows kept one per owner and rewritten in place,
// their protection from deletion by hand, manual entries and payouts, and the drawer's balance
// after every step of a mixed day, worked by hand.
import { describe, expect, it } from "vitest";
import { cashBalance } from "../../../ui/core/cashBox";
import { derivedCashWrites } from "../../../ui/core/store/cashRows";
import { stampFrom } from "../../../ui/core/store/plans/stamp";
import { bookMonthProfit, bookVisit, checkout, openSalon, profitMonth, syp, today, type Salon } from "../fixtures/salon";
import { useFreshStore } from "../fixtures/store";

const h = useFreshStore();

async function insertCashRow(record: Record<string, unknown>) {
  await h.host.invoke("insert_row", {
    collection: "cash_transactions",
    json: JSON.stringify({ direction: "in", currency: "SYP", exchange_rate: 1, date: today, created_at: "2025-01-01T00:00:00.000Z", ...record }),
  });
}

describe("derived rows", () => {
  it("keep one row per owner: the first is rewritten in place and any other deleted", async () => {
    const salon = await openSalon(h);
    const visit = await bookVisit(h, salon);
    // Left by an interrupted write.
    await insertCashRow({ id: "first", type: "service_revenue", ref_type: "appointment", ref_id: visit.id, amount: 1, amount_syp: 1 });
    await insertCashRow({ id: "second", type: "service_revenue", ref_type: "appointment", ref_id: visit.id, amount: 2, amount_syp: 2 });
    await h.state().completeAppointment(checkout(visit.id, syp(1000)));
    expect((await h.rows("cash_transactions")).map((r) => [r.id, r.amount, r.amount_syp, r.created_at])).toEqual([
      ["first", 1000, 1000, "2025-01-01T00:00:00.000Z"],
    ]);
  });

  it("store an amount without its sign and the given direction", async () => {
    await h.startAsOwner();
    const closing = { type: "closing", ref_type: "daily_closing", ref_id: today, currency: "USD", exchange_rate: 130, date: today };
    const writes = derivedCashWrites([], { ...closing, amount: -250, direction: "out" }, stampFrom(h.clock));
    expect(writes).toMatchObject([{ op: "insert", record: { direction: "out", amount: 250, amount_syp: 32500 } }]);
    const [id] = (await h.state().adapter.applyWrites(writes)).cash_transactions ?? [];
    expect(await h.rows("cash_transactions")).toEqual([
      {
        id, type: "closing", direction: "out", amount: 250, currency: "USD", exchange_rate: 130, amount_syp: 32500,
        party_name: null, ref_type: "daily_closing", ref_id: today, period_from: null, period_to: null, date: today, notes: null,
        created_by: null, created_at: "2025-03-01T09:15:00.000Z",
      },
    ]);
  });

  it("follow the day's closing difference: out, then in on the same row, then gone", async () => {
    const salon = await openSalon(h);
    const visit = await bookVisit(h, salon, { services: [{ service_id: salon.cut }, { service_id: salon.cut }] });
    await h.state().completeAppointment(checkout(visit.id, syp(1200)));
    const closingRows = async () => (await h.rows("cash_transactions")).filter((r) => r.type === "closing");

    await h.state().closeDay({ cash_actual: 0 });
    const [out] = await closingRows();
    expect(out).toMatchObject({ direction: "out", amount: 1200, amount_syp: 1200, party_name: `تسوية إغلاق ${today}` });
    await h.state().closeDay({ cash_actual: 1500, notes: "زيادة" });
    expect(await closingRows()).toEqual([{ ...out, direction: "in", amount: 300, amount_syp: 300, notes: "زيادة" }]);
    await h.state().closeDay({ cash_actual: 1200 });
    expect(await closingRows()).toEqual([]);
    expect((await h.rows("daily_closings")).length).toBe(1);
  });
});

describe("entries by hand", () => {
  it("adds a movement in a foreign currency with its SYP value and the type's direction", async () => {
    await h.startAsOwner();
    const row = await h.state().addCashTransaction({ type: "other_in", amount: 100, currency: "USD", exchange_rate: 130, date: today });
    await h.state().addCashTransaction({ type: "other_out", amount: -40, currency: "SYP", exchange_rate: 1, date: today, party_name: "سوق" });
    const owner = h.state().currentUser?.id;
    expect(await h.rows("cash_transactions")).toEqual([
      {
        id: row.id, type: "other_in", direction: "in", amount: 100, currency: "USD", exchange_rate: 130, amount_syp: 13000,
        party_name: null, ref_type: null, ref_id: null, period_from: null, period_to: null, date: today, notes: null,
        created_by: owner, created_at: "2025-03-01T09:15:00.000Z",
      },
      expect.objectContaining({ type: "other_out", direction: "out", amount: 40, amount_syp: 40, party_name: "سوق" }),
    ]);
    await expect(
      h.state().addCashTransaction({ type: "other_in", amount: Number.NaN, currency: "SYP", exchange_rate: 1, date: today }),
    ).rejects.toThrow("INVALID_AMOUNT");
  });

  it("pays a barber out as an ordinary row that can be deleted", async () => {
    const salon = await openSalon(h);
    const row = await h.state().payBarber({ barber_id: salon.hiba, amount: 3000, currency: "SYP", exchange_rate: 1, date: today, notes: "أسبوع" });
    expect((await h.rows("cash_transactions"))[0]).toMatchObject({
      id: row.id, type: "barber_payment", direction: "out", amount_syp: 3000, party_name: "هبة", ref_type: "barber", ref_id: salon.hiba, notes: "أسبوع",
    });
    await h.state().deleteCashTransaction(row.id);
    expect(await h.rows("cash_transactions")).toEqual([]);
  });

  it("refuses to delete a row that a business record owns, even one the store has not loaded", async () => {
    const salon = await openSalon(h);
    const visit = await bookVisit(h, salon);
    await h.state().completeAppointment(checkout(visit.id, syp(500), { discount: 100 }));
    await h.state().payDebt(h.state().openDebts[0]?.id ?? "", 100, 1);
    await insertCashRow({ id: "behind", type: "expense_payment", direction: "out", ref_type: "expense", ref_id: "e1", amount: 5, amount_syp: 5 });
    await insertCashRow({ id: "hand", type: "debt_collection", amount: 70, amount_syp: 70 });
    const rows = await h.rows("cash_transactions");

    for (const type of ["service_revenue", "debt_collection", "expense_payment"]) {
      const row = rows.find((r) => r.type === type && r.ref_id);
      await expect(h.state().deleteCashTransaction(row?.id ?? "")).rejects.toThrow("DERIVED_CASH_ROW_PROTECTED");
    }
    await h.state().deleteCashTransaction("hand");
    expect((await h.rows("cash_transactions")).map((r) => r.id).sort()).toEqual(rows.filter((r) => r.id !== "hand").map((r) => r.id).sort());
  });
});

describe("payouts", () => {
  const payout = (barber_id: string, extra: Record<string, unknown> = {}) => ({
    barber_id, amount: 100, currency: "USD", exchange_rate: 130, date: today, ...extra,
  });

  it("records 100 USD at 130 as 13,000 SYP out of the drawer", async () => {
    const salon = await openSalon(h);
    await h.state().payBarber(payout(salon.hiba));
    expect(await h.rows("cash_transactions")).toMatchObject([
      { type: "barber_payment", direction: "out", amount: 100, currency: "USD", exchange_rate: 130, amount_syp: 13000, ref_id: salon.hiba },
    ]);
  });

  it("refuses what cannot be paid and writes nothing", async () => {
    const salon = await openSalon(h);
    const cases: [string, Record<string, unknown>, string][] = [
      ["a rate of 0", { exchange_rate: 0 }, "INVALID_AMOUNT"],
      ["a rate below 0", { exchange_rate: -5 }, "INVALID_AMOUNT"],
      ["an amount of 0", { amount: 0 }, "INVALID_AMOUNT"],
      ["a negative amount", { amount: -10, currency: "SYP", exchange_rate: 1 }, "INVALID_AMOUNT"],
      ["a barber who is not stored", { barber_id: "gone" }, "NOT_FOUND"],
    ];
    for (const [, extra, code] of cases) {
      await expect(h.state().payBarber(payout(salon.hiba, extra))).rejects.toThrow(new RegExp(`^${code}$`));
    }
    expect(await h.rows("cash_transactions")).toEqual([]);
  });

  it("pays once when a payout is retried under its id", async () => {
    const salon = await openSalon(h);
    const first = await h.state().payBarber(payout(salon.hiba, { payout_id: "payout-1" }));
    expect(first.id).toBe("payout-1");
    await expect(h.state().payBarber(payout(salon.hiba, { payout_id: "payout-1" }))).rejects.toThrow(/^ALREADY_PAID$/);
    expect((await h.rows("cash_transactions")).map((r) => r.id)).toEqual(["payout-1"]);
  });

  it("is refused to a user without the barbers' statements", async () => {
    const salon = await openSalon(h);
    await h.state().addUser({ username: "r", display_name: "استقبال", pin: "2222", role: "reception" });
    h.state().logout();
    expect(await h.state().login("2222")).toBe(true);
    await expect(h.state().payBarber(payout(salon.hiba))).rejects.toThrow(/^ACCESS_DENIED$/);
    expect(await h.rows("cash_transactions")).toEqual([]);
  });
});

describe("the drawer's balance", () => {
  it("equals the rows in minus the rows out after every step of a mixed day", async () => {
    const salon = await openSalon(h);
    const s = h.state;
    const a = await bookVisit(h, salon, { start: "09:00" });
    const b = await bookVisit(h, salon, { start: "11:00" });
    const only = <T extends { id: string }>(rows: T[]) => rows[0]?.id ?? "";
    const firstExpense = async () => only((await h.rows("expenses")).filter((e) => e.method === "cash"));
    const steps: [string, (salon: Salon) => Promise<unknown>, number][] = [
      ["opening cash", () => s().addCashTransaction({ type: "opening_cash", amount: 10000, currency: "SYP", exchange_rate: 1, date: today }), 10000],
      ["a checkout of 500 in cash, 400 left as debt", () => s().completeAppointment(checkout(a.id, syp(500), { discount: 100 })), 10500],
      ["a checkout by card", () => s().completeAppointment(checkout(b.id, { amount: 10, currency: "USD", exchange_rate: 130, method: "card" })), 10500],
      ["an expense of 50 USD at 130", () => s().addExpense({ amount: 50, currency: "USD", exchange_rate: 130, date: "2025-02-28", method: "cash" }), 4000],
      ["an expense by card leaves the drawer alone", () => s().addExpense({ amount: 700, currency: "SYP", exchange_rate: 1, date: today, method: "card" }), 4000],
      ["the expense cut to 20 USD", async () => s().updateExpense(await firstExpense(), { amount: 20, currency: "USD", exchange_rate: 130 }), 7900],
      ["an advance of 1000", (x) => s().addAdvance({ barber_id: x.lama, amount: 1000, currency: "SYP", exchange_rate: 1, date: today, deduction_type: "full", installments_count: 1 }), 6900],
      ["a manual debt, no cash", (x) => s().addDebt({ customer_id: x.salma, amount: 100, currency: "USD", exchange_rate: 130, date: today }), 6900],
      ["40 USD of it repaid at 140", () => s().payDebt(s().openDebts.find((d) => d.currency === "USD")?.id ?? "", 40, 140), 12500],
      ["a payable, no cash", () => s().addPayable({ party_name: "مورد", amount: 10, currency: "USD", exchange_rate: 130, date: today }), 12500],
      ["the payable paid at 140", () => s().payPayable(only(s().openPayables), 10, 140), 11100],
      ["a barber paid 300", (x) => s().payBarber({ barber_id: x.hiba, amount: 300, currency: "SYP", exchange_rate: 1, date: today }), 10800],
      ["the day closed 50 short: the box then holds the count", () => s().closeDay({ cash_actual: 10750 }), 10750],
      ["the cash checkout undone", () => s().undoCompletion(a.id), 10250],
      ["the day reopened", () => s().reopenDay(today), 10300],
      ["the expense deleted", async () => s().deleteExpense(await firstExpense()), 12900],
      ["the advance deleted", () => s().deleteAdvance(only(s().openAdvances)), 13900],
      // Their repayments were real money: the partly repaid debt and the paid payable stay.
      ["the USD debt kept", () => expect(s().deleteDebt(s().openDebts.find((d) => d.currency === "USD")?.id ?? "")).rejects.toThrow("DEBT_HAS_REPAYMENTS"), 13900],
      ["the payable kept", async () => expect(s().deletePayable(only(await h.rows("payables")))).rejects.toThrow("PAYABLE_HAS_PAYMENTS"), 13900],
      ["a partner paid half of 1000", async () => {
        await s().addPartner({ name: "سارة", share_percent: 50 });
        await bookMonthProfit(h, 1000);
        return s().distributeProfits(profitMonth);
      }, 13400],
    ];
    for (const [name, act, balance] of steps) {
      await act(salon);
      const rows = await h.rows("cash_transactions");
      const inMinusOut = rows.reduce((sum, r) => sum + (r.direction === "in" ? r.amount_syp : -r.amount_syp), 0);
      expect({ step: name, balance: cashBalance(rows), inMinusOut }).toEqual({
        step: name, balance, inMinusOut: balance,
      });
    }
  });
});
