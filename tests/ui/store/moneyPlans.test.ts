// The plans of the money pages' actions, without a core: each case gives the rows an action read and
// checks the one batch it would write. Only cash that moves through the drawer writes a drawer row.
import { describe, expect, it } from "vitest";
import type { Write } from "../../../ui/core/adapter";
import type { AdvanceInstallmentRow, AdvanceRow, CashTransactionRow, ExpenseRow } from "../../../ui/core/records";
import { planAddAdvance, planPayInstallment, planUpdateAdvance, type AdvanceForm } from "../../../ui/core/store/plans/advancePlan";
import { planCashEntry, planDeleteCashRow } from "../../../ui/core/store/plans/cashPlan";
import { planAddExpense, planUpdateExpense } from "../../../ui/core/store/plans/expensePlan";
import type { Stamp } from "../../../ui/core/store/plans/stamp";

function stamp(): Stamp {
  let n = 0;
  return { now: "2025-03-01T09:15:00.000Z", today: "2025-03-01", newId: () => `new${++n}`, actor: { id: "u1", display_name: "صاحبة الصالون" } };
}

const shape = (writes: readonly Write[]) => writes.map((w) => `${w.op} ${w.collection}${w.op === "insert" ? "" : ` ${w.id}`}`);
const recordOf = (writes: readonly Write[], collection: string) => {
  const w = writes.find((x) => x.collection === collection && x.op !== "delete");
  return w && w.op !== "delete" ? w.record : undefined;
};

const cashRow = (id: string, type: string, refId: string, amount: number): CashTransactionRow => ({
  id, type, direction: "out", amount, currency: "SYP", exchange_rate: 1, amount_syp: amount, ref_type: type === "expense_payment" ? "expense" : "advance", ref_id: refId, date: "2025-03-01", created_at: "t",
});

describe("expenses", () => {
  const usd: ExpenseRow = { id: "e1", amount: 10, currency: "USD", exchange_rate: 130, amount_syp: 1300, date: "2025-03-01", method: "cash", created_at: "t" };
  const drawer = [cashRow("x1", "expense_payment", "e1", 1300)];

  it.each([
    ["paid in cash: a drawer row out", "cash", ["insert expenses", "insert cash_transactions"]],
    ["paid by card: no drawer row", "card", ["insert expenses"]],
    ["paid by transfer: no drawer row", "transfer", ["insert expenses"]],
  ])("a new expense %s", (_name, method, expected) => {
    expect(shape(planAddExpense({ amount: 10, currency: "USD", exchange_rate: 130, date: "2025-03-01", method }, stamp()))).toEqual(expected);
  });

  it.each([
    ["the same sum at a newer rate keeps the stored rate", { amount: 10, currency: "USD", exchange_rate: 140 }, drawer, 130, 1300, ["update expenses e1", "update cash_transactions x1"]],
    ["a new amount takes the rate given", { amount: 20, currency: "USD", exchange_rate: 140 }, drawer, 140, 2800, ["update expenses e1", "update cash_transactions x1"]],
    ["a new currency takes the rate given", { amount: 10, currency: "EUR", exchange_rate: 150 }, drawer, 150, 1500, ["update expenses e1", "update cash_transactions x1"]],
    ["switched to card: the drawer row goes", { method: "card" }, drawer, 130, 1300, ["update expenses e1", "delete cash_transactions x1"]],
    ["switched back to cash: the drawer row comes back", { method: "cash" }, [], 130, 1300, ["update expenses e1", "insert cash_transactions"]],
  ] as const)("an edit: %s", (_name, patch, cash, rate, syp, expected) => {
    const stored = "method" in patch && patch.method === "cash" ? { ...usd, method: "card" } : usd;
    const writes = planUpdateExpense(stored, patch, cash, stamp());
    expect(shape(writes)).toEqual(expected);
    expect(recordOf(writes, "expenses")).toMatchObject({ exchange_rate: rate, amount_syp: syp });
  });

  it.each([0, -1, Number.NaN])("a rate of %s is refused", (rate) => {
    expect(() => planAddExpense({ amount: 10, currency: "USD", exchange_rate: rate, date: "d", method: "card" }, stamp())).toThrow("INVALID_AMOUNT");
    expect(() => planUpdateExpense(usd, { amount: 11, exchange_rate: rate }, drawer, stamp())).toThrow("INVALID_AMOUNT");
  });
});

describe("the cash box's own entries", () => {
  it("writes the entry with its activity row, and a rate of 0 is refused", () => {
    const { row, writes } = planCashEntry({ type: "owner_withdrawal", amount: 100, currency: "USD", exchange_rate: 130, date: "2025-03-01" }, stamp());
    expect(row).toMatchObject({ direction: "out", amount_syp: 13000, created_by: "u1" });
    expect(shape(writes)).toEqual(["insert cash_transactions", "insert activity_log"]);
    expect(() => planCashEntry({ type: "other_in", amount: 100, currency: "USD", exchange_rate: 0, date: "d" }, stamp())).toThrow("INVALID_AMOUNT");
  });

  it("deletes an entry by hand, never a row a record owns", () => {
    expect(shape(planDeleteCashRow({ ...cashRow("m1", "other_out", "", 5), ref_type: null, ref_id: null }, stamp()))).toEqual(["delete cash_transactions m1", "insert activity_log"]);
    expect(() => planDeleteCashRow(cashRow("x1", "expense_payment", "e1", 5), stamp())).toThrow("DERIVED_CASH_ROW_PROTECTED");
  });
});

describe("advances", () => {
  const form = (extra: Partial<AdvanceForm> = {}): AdvanceForm => ({
    barber_id: "b1", amount: 90000, currency: "SYP", exchange_rate: 1, date: "2025-03-01", deduction_type: "installments", installments_count: 3, ...extra,
  });
  const advance: AdvanceRow = { id: "a1", barber_id: "b1", amount: 90000, currency: "SYP", exchange_rate: 1, amount_syp: 90000, date: "2025-03-01", deduction_type: "installments", installments_count: 3, remaining: 60000, method: "cash", created_at: "t" };
  const inst = (id: string, amount: number, paid: boolean): AdvanceInstallmentRow => ({ id, advance_id: "a1", amount, due_date: "d", paid, created_at: "t" });
  const installments = [inst("i1", 30000, true), inst("i2", 30000, false), inst("i3", 30000, false)];

  it.each([
    ["paid from the drawer: a cash row out and its installments", {}, ["insert advances", "insert cash_transactions", "insert advance_installments", "insert advance_installments", "insert advance_installments"]],
    ["from before the program: no cash row", { is_opening: true, deduction_type: "full", installments_count: 1 }, ["insert advances"]],
  ] as const)("a new advance %s", (_name, extra, expected) => {
    expect(shape(planAddAdvance(form(extra), "لمى", stamp()))).toEqual(expected);
  });

  it("an edit keeps what was repaid and plans the rest anew; paid installments stay", () => {
    const writes = planUpdateAdvance({ advance, installments, cash: [cashRow("c1", "advance_payment", "a1", 90000)] }, form({ amount: 120000 }), "لمى", stamp());
    expect(shape(writes)).toEqual([
      "update advances a1", "update cash_transactions c1", "delete advance_installments i2", "delete advance_installments i3",
      "insert advance_installments", "insert advance_installments", "insert advance_installments",
    ]);
    expect(recordOf(writes, "advances")).toMatchObject({ amount_syp: 120000, remaining: 90000 });
    expect(writes.flatMap((w) => (w.op === "insert" && w.collection === "advance_installments" ? [w.record.amount] : []))).toEqual([30000, 30000, 30000]);
  });

  it("an edit of an advance without a cash row (an opening one) writes none; the same sum keeps its stored rate", () => {
    const opening: AdvanceRow = { ...advance, amount: 50, currency: "USD", exchange_rate: 130, amount_syp: 6500, remaining: 6500, deduction_type: "full", installments_count: 1 };
    const writes = planUpdateAdvance({ advance: opening, installments: [], cash: [] }, form({ amount: 50, currency: "USD", exchange_rate: 140, deduction_type: "full", installments_count: 1 }), "لمى", stamp());
    expect(shape(writes)).toEqual(["update advances a1"]);
    expect(recordOf(writes, "advances")).toMatchObject({ exchange_rate: 130, amount_syp: 6500, remaining: 6500 });
  });

  it("an installment is paid once: a paid one is refused", () => {
    expect(shape(planPayInstallment(inst("i2", 30000, false), advance, stamp()))).toEqual(["update advance_installments i2", "update advances a1"]);
    expect(recordOf(planPayInstallment(inst("i2", 30000, false), advance, stamp()), "advances")).toEqual({ remaining: 30000 });
    expect(() => planPayInstallment(inst("i1", 30000, true), advance, stamp())).toThrow("ALREADY_PAID");
  });
});
