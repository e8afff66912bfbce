// The plans of a visit's money, of repayments and of a day's closing, without a core: each case gives the rows an action read and checks
// the one batch it would write. The store tests over the devhost check the same rules end to end.
import { describe, expect, it } from "vitest";
import type { Write } from "../../../ui/core/adapter";
import type { CheckoutInput } from "../../../ui/core/checkout";
import type {
  AppointmentRow,
  AppointmentServiceRow,
  CashTransactionRow,
  CustomerRow,
  DailyClosingRow,
  DebtRow,
  ExpenseRow,
  PayableRow,
} from "../../../ui/core/records";
import { planBulkClose, planCheckout, planCorrection, planUndo, type CompletionRows } from "../../../ui/core/store/plans/checkoutPlan";
import { planCloseDay } from "../../../ui/core/store/plans/closingPlan";
import { planDebtRepayment, planPayableRepayment } from "../../../ui/core/store/plans/repaymentPlan";
import type { Stamp } from "../../../ui/core/store/plans/stamp";
import { nextSortOrder, planAddPackage, planDeactivatePackage, planUpdatePackage } from "../../../ui/core/store/plans/staffPlan";

function stamp(): Stamp {
  let n = 0;
  return { now: "2025-03-01T09:15:00.000Z", today: "2025-03-01", newId: () => `new${++n}`, actor: { id: "u1", display_name: "صاحبة الصالون" } };
}

const visit: AppointmentRow = {
  id: "v1", customer_id: "c1", date: "2025-03-01", start_time: "10:00", duration_minutes: 75, status: "in_progress",
  is_walk_in: false, total_amount: 0, discount: 0, final_amount: 0, created_at: "t",
};
// A cut of 600 at 40 % (240) by b1 and a colour of 400 at 50 % (200) by b2.
const lines: AppointmentServiceRow[] = [
  { id: "l1", appointment_id: "v1", service_id: "cut", barber_id: "b1", price_at_time: 600, commission_rate: 40, commission_amount: 240, created_at: "t" },
  { id: "l2", appointment_id: "v1", service_id: "colour", barber_id: "b2", price_at_time: 400, commission_rate: 50, commission_amount: 200, created_at: "t" },
];
const customer: CustomerRow = { id: "c1", name: "سلمى", is_vip: false, is_archived: false, visit_count: 2, total_paid: 3000, last_visit: "2025-02-10", created_at: "t" };

function cashRow(id: string, type: string, refId: string, amount: number): CashTransactionRow {
  return { id, type, direction: "in", amount, currency: "SYP", exchange_rate: 1, amount_syp: amount, ref_type: type === "service_revenue" ? "appointment" : "debt", ref_id: refId, date: "2025-03-01", created_at: "t" };
}

const syp = (amount: number, method = "cash") => ({ amount, currency: "SYP", exchange_rate: 1, method });
const input = (extra: Partial<CheckoutInput>): CheckoutInput => ({ appointment_id: "v1", discount: 0, payments: [], ...extra });

/** Each write as [op, collection, id or the record's id]. */
function shape(writes: readonly Write[]): string[] {
  return writes.map((w) => `${w.op} ${w.collection}${w.op === "insert" ? "" : ` ${w.id}`}`);
}

function recordOf(writes: readonly Write[], op: Write["op"], collection: string, id?: string): Record<string, unknown> | undefined {
  const w = writes.find((x) => x.op === op && x.collection === collection && (id === undefined || (x.op !== "insert" && x.id === id)));
  return w && w.op !== "delete" ? (w.record as Record<string, unknown>) : undefined;
}

describe("planCheckout", () => {
  it.each([
    {
      name: "paid in full in cash",
      input: input({ payments: [syp(1000)] }),
      revenue: [],
      shape: ["insert payments", "insert cash_transactions", "update appointments v1", "update customers c1", "insert activity_log"],
      details: "مقبوض 1000",
      totalPaid: 4000,
    },
    {
      name: "part paid by card with a discount: no cash row, commissions scaled, a debt with the barbers' shares",
      input: input({ discount: 100, payments: [syp(500, "card")] }),
      revenue: [],
      shape: [
        "insert payments", "update appointments v1", "update appointment_services l1", "update appointment_services l2",
        "insert debts", "update customers c1", "insert activity_log",
      ],
      details: "مقبوض 500 · دين 400",
      totalPaid: 3500,
    },
    {
      name: "cash once more over two stored revenue rows: the first rewritten, the other deleted",
      input: input({ payments: [syp(1000)] }),
      revenue: [cashRow("r1", "service_revenue", "v1", 1), cashRow("r2", "service_revenue", "v1", 2)],
      shape: [
        "insert payments", "update cash_transactions r1", "delete cash_transactions r2", "update appointments v1",
        "update customers c1", "insert activity_log",
      ],
      details: "مقبوض 1000",
      totalPaid: 4000,
    },
    {
      name: "by card over a stored revenue row: the row goes",
      input: input({ payments: [syp(1000, "card")] }),
      revenue: [cashRow("r1", "service_revenue", "v1", 1000)],
      shape: ["insert payments", "delete cash_transactions r1", "update appointments v1", "update customers c1", "insert activity_log"],
      details: "مقبوض 1000",
      totalPaid: 4000,
    },
  ])("$name", (c) => {
    const { writes } = planCheckout({ visit, lines, customer, revenueRows: c.revenue, creditBalance: 0 }, c.input, stamp());
    expect(shape(writes)).toEqual(c.shape);
    expect(recordOf(writes, "insert", "activity_log")).toMatchObject({ action: "complete", entity_id: "v1", details: c.details, user_id: "u1" });
    expect(recordOf(writes, "update", "customers", "c1")).toEqual({ visit_count: 3, total_paid: c.totalPaid, last_visit: "2025-03-01" });
  });

  it("writes the debt's barber shares from the unpaid part, and every row at one moment by its author", () => {
    const { writes } = planCheckout({ visit, lines, customer, revenueRows: [], creditBalance: 0 }, input({ discount: 100, payments: [syp(500, "card")] }), stamp());
    // Final 900, 500 paid: 5/9 of each commission is earned now, 4/9 waits in the debt.
    expect(recordOf(writes, "update", "appointment_services", "l1")).toEqual({ commission_amount: 133 });
    expect(recordOf(writes, "insert", "debts")).toMatchObject({
      amount: 400, amount_syp: 400, status: "open", created_by: "u1",
      barber_shares: [{ barber_id: "b1", amount: 107 }, { barber_id: "b2", amount: 89 }],
    });
    expect(recordOf(writes, "insert", "payments")).toMatchObject({ amount_syp: 500, method: "card", received_by: "u1", created_at: "2025-03-01T09:15:00.000Z" });
  });
});

describe("undo and correction", () => {
  const done: AppointmentRow = { ...visit, status: "completed", total_amount: 1000, discount: 100, final_amount: 900, paid_amount_syp: 500 };
  const debt: DebtRow = {
    id: "d1", customer_id: "c1", appointment_id: "v1", amount: 400, currency: "SYP", exchange_rate: 1, amount_syp: 400,
    paid_amount: 0, exchange_diff_syp: 0, status: "open", date: "2025-03-01", created_at: "t",
  };
  const scaled = lines.map((l) => ({ ...l, commission_amount: Math.round(l.commission_amount * 5 / 9) }));

  function rows(extra: Partial<CompletionRows> = {}): CompletionRows {
    return {
      visit: done, lines: scaled, customer: { ...customer, visit_count: 3, total_paid: 3500, last_visit: "2025-03-01" },
      revenueRows: [cashRow("r1", "service_revenue", "v1", 500)], payments: [{ id: "p1", appointment_id: "v1", amount: 500, currency: "SYP", exchange_rate: 1, amount_syp: 500, method: "cash", created_at: "t" }],
      debts: [debt], debtCash: new Map(), debtRewards: new Map(), creditBalance: 0,
      customerVisits: [done, { ...done, id: "old", date: "2025-02-10", paid_amount_syp: 3000 }], dayClosed: false, ...extra,
    };
  }

  it.each([
    ["a debt partly repaid", rows({ debts: [{ ...debt, paid_amount: 50 }] }), "DEBT_HAS_REPAYMENTS"],
    [
      "credit granted here and spent by a later visit",
      rows({
        visit: { ...done, credit_granted_syp: 500 }, debts: [],
        customerVisits: [{ ...done, credit_granted_syp: 500 }, { ...done, id: "later", credit_used_syp: 300 }],
      }),
      "CREDIT_WOULD_ORPHAN:300",
    ],
  ])("refuses %s, for the undo and the correction alike", (_case, r, message) => {
    expect(() => planUndo(r, undefined, stamp())).toThrow(message);
    expect(() => planCorrection(r, input({ payments: [syp(1000)] }), undefined, stamp())).toThrow(message);
  });

  it("undoes: payments, the unpaid debt with its rows, the revenue row and the counters go back in one batch", () => {
    const r = rows({
      debtCash: new Map([["d1", [cashRow("k1", "debt_collection", "d1", 0)]]]),
      debtRewards: new Map([["d1", [{ id: "a1", barber_id: "b1", kind: "reward", amount: 1, date: "d", ref_type: "debt", ref_id: "d1", created_at: "t" }]]]),
      dayClosed: true,
    });
    const writes = planUndo(r, "خطأ", stamp());
    expect(shape(writes)).toEqual([
      "delete payments p1", "update appointment_services l1", "update appointment_services l2", "delete cash_transactions k1",
      "delete pay_adjustments a1", "delete debts d1", "delete cash_transactions r1", "update customers c1",
      "update appointments v1", "insert activity_log",
    ]);
    expect(recordOf(writes, "update", "customers", "c1")).toEqual({ visit_count: 2, total_paid: 3000, last_visit: "2025-02-10" });
    expect(recordOf(writes, "update", "appointments", "v1")).toMatchObject({ status: "in_progress", paid_amount_syp: null });
    expect(recordOf(writes, "insert", "activity_log")?.details).toBe("تراجع عن الإكمال: أُرجع 500 · حُذف دين غير مسدد · السبب: خطأ · تعديل بعد الإغلاق");
  });

  it.each([
    ["a visit of today", done, "2025-03-01", undefined],
    ["an older visit: the customer's last visit is set back to its date", { ...done, date: "2025-02-20" }, "2025-02-20", "2025-02-20"],
  ])("corrects %s with two activity rows", (_case, v, _date, lastVisitFix) => {
    const r = rows({ visit: v, customerVisits: [v, { ...done, id: "old", date: "2025-02-10" }] });
    const writes = planCorrection(r, input({ payments: [syp(1000)] }), "سهو", stamp());
    const customerWrites = writes.filter((w) => w.collection === "customers").map((w) => (w.op === "delete" ? null : w.record));
    expect(customerWrites).toEqual([
      { visit_count: 2, total_paid: 3000, last_visit: "2025-02-10" },
      { visit_count: 3, total_paid: 4000, last_visit: "2025-03-01" },
      ...(lastVisitFix ? [{ last_visit: lastVisitFix }] : []),
    ]);
    expect(writes.filter((w) => w.collection === "activity_log").map((w) => (w.op === "insert" ? [(w.record as Record<string, unknown>).action, (w.record as Record<string, unknown>).details] : null))).toEqual([
      ["complete", "مقبوض 1000"],
      ["correct", "تصحيح: خصم 100 ← 0 · مقبوض 500 ← 1000 · السبب: سهو"],
    ]);
    // The old revenue row goes and a new one is written for the corrected cash.
    expect(shape(writes).filter((s) => s.includes("cash_transactions"))).toEqual(["delete cash_transactions r1", "insert cash_transactions"]);
  });
});

describe("planBulkClose", () => {
  it("completes only open visits, in cash at full price, adding up two visits of one customer", () => {
    const second: AppointmentRow = { ...visit, id: "v2" };
    const closed: AppointmentRow = { ...visit, id: "v3", status: "cancelled" };
    const { writes, completed } = planBulkClose(
      { visits: [visit, closed, second], lines: [...lines, { ...lines[0]!, id: "l3", appointment_id: "v2" }], customers: [customer], revenueRows: [] },
      stamp(),
    );
    expect(completed).toBe(2);
    expect(writes.filter((w) => w.collection === "customers").map((w) => (w.op === "update" ? w.record : null))).toEqual([
      { visit_count: 3, total_paid: 4000, last_visit: "2025-03-01" },
      { visit_count: 4, total_paid: 4600, last_visit: "2025-03-01" },
    ]);
    expect(writes.some((w) => w.op !== "insert" && w.id === "v3")).toBe(false);
  });
});

describe("repayments", () => {
  const usdDebt: DebtRow = {
    id: "d1", customer_id: "c1", amount: 100, currency: "USD", exchange_rate: 130, amount_syp: 13000, paid_amount: 0,
    exchange_diff_syp: 0, status: "open", date: "2025-02-01", created_at: "t",
  };
  const names = { customer: "سلمى", barbers: [{ id: "b1", name: "هبة" }] };

  it.each([
    // [case, debt, amount, rate, debt's new fields, cash row's amount and SYP value]
    ["a first part at a higher rate: the gain in SYP", usdDebt, 40, 140, { paid_amount: 40, status: "open", exchange_diff_syp: 400 }, [40, 5600]],
    ["more than is owed: capped at the rest, paid", { ...usdDebt, paid_amount: 40, exchange_diff_syp: 400 }, 100, 130, { paid_amount: 100, status: "paid", exchange_diff_syp: 400 }, [60, 7800]],
    ["at a lower rate: a loss", usdDebt, 10, 125, { paid_amount: 10, status: "open", exchange_diff_syp: -50 }, [10, 1250]],
  ] as const)("debt: %s", (_case, debt, amount, rate, fields, [cash, cashSyp]) => {
    const writes = planDebtRepayment(debt, names, { amount, rate }, stamp());
    expect(recordOf(writes, "update", "debts", "d1")).toEqual(fields);
    expect(recordOf(writes, "insert", "cash_transactions")).toMatchObject({
      type: "debt_collection", direction: "in", amount: cash, amount_syp: cashSyp, party_name: "سلمى", ref_type: "debt", ref_id: "d1", date: "2025-03-01",
    });
    expect(recordOf(writes, "insert", "activity_log")?.details).toBe(`سداد ${cash} USD بتاريخ 2025-03-01`);
  });

  it("pays each barber her share of a checkout's debt in proportion, as a reward", () => {
    const debt: DebtRow = { ...usdDebt, currency: "SYP", exchange_rate: 1, amount: 400, amount_syp: 400, barber_shares: [{ barber_id: "b1", amount: 107 }, { barber_id: "b2", amount: 89 }] };
    const writes = planDebtRepayment(debt, names, { amount: 100, rate: 1, date: "2025-03-02" }, stamp());
    expect(writes.filter((w) => w.collection === "pay_adjustments").map((w) => (w.op === "insert" ? w.record : null))).toEqual([
      expect.objectContaining({ barber_id: "b1", kind: "reward", amount: 27, date: "2025-03-02", reason: "حصة من سداد دين الزبونة «سلمى» بتاريخ 2025-02-01 — الصانعة هبة" }),
      expect.objectContaining({ barber_id: "b2", amount: 22, reason: "حصة من سداد دين الزبونة «سلمى» بتاريخ 2025-02-01" }),
    ]);
  });

  it.each([
    ["nothing", 0, 130, "INVALID_AMOUNT"],
    ["a negative amount", -5, 130, "INVALID_AMOUNT"],
    ["a rate that is not a number", 10, Number.NaN, "INVALID_AMOUNT"],
  ])("refuses %s", (_case, amount, rate, code) => {
    expect(() => planDebtRepayment(usdDebt, names, { amount, rate }, stamp())).toThrow(code);
  });

  it("refuses anything on a debt or payable already paid", () => {
    expect(() => planDebtRepayment({ ...usdDebt, paid_amount: 100 }, names, { amount: 1, rate: 130 }, stamp())).toThrow("ALREADY_PAID");
    const payable: PayableRow = { id: "q1", party_name: "مورد", amount: 10, currency: "USD", exchange_rate: 130, amount_syp: 1300, paid_amount: 10, exchange_diff_syp: 0, status: "paid", date: "d", created_at: "t" };
    expect(() => planPayableRepayment(payable, { amount: 1, rate: 130 }, stamp())).toThrow("ALREADY_PAID");
  });

  it("books a payable paid at a higher rate as a loss, its cash row out to the supplier", () => {
    const payable: PayableRow = { id: "q1", party_name: "مورد", amount: 10, currency: "USD", exchange_rate: 130, amount_syp: 1300, paid_amount: 0, exchange_diff_syp: 0, status: "open", date: "d", created_at: "t" };
    const writes = planPayableRepayment(payable, { amount: 10, rate: 140 }, stamp());
    expect(recordOf(writes, "update", "payables", "q1")).toEqual({ paid_amount: 10, status: "paid", exchange_diff_syp: -100 });
    expect(recordOf(writes, "insert", "cash_transactions")).toMatchObject({ type: "supplier_payment", direction: "out", amount_syp: 1400, party_name: "مورد" });
  });
});

describe("planCloseDay", () => {
  const completed: AppointmentRow = { ...visit, status: "completed", final_amount: 1000, paid_amount_syp: 1000 };
  const cashPaid = { id: "p1", appointment_id: "v1", amount: 600, currency: "SYP", exchange_rate: 1, amount_syp: 600, method: "cash", created_at: "t" };
  const cardPaid = { ...cashPaid, id: "p2", amount: 400, amount_syp: 400, method: "card" };
  const expense: ExpenseRow = { id: "e1", amount: 100, currency: "SYP", exchange_rate: 1, amount_syp: 100, date: "2025-03-01", method: "cash", created_at: "t" };
  // The drawer up to the day: the 600 of cash revenue in, the 100 cash expense out.
  const drawer = { in: 600, out: 100 };
  const base = { date: "2025-03-01", visits: [completed, { ...visit, id: "v9", status: "cancelled" }], payments: [cashPaid, cardPaid], services: lines, expenses: [expense], closings: [], closingCash: [], drawer };

  it.each([
    // Expected cash: the drawer's 600 in less 100 out = 500.
    ["counted even: no cash row", 500, [], []],
    ["counted over: the rest in", 550, ["insert cash_transactions"], [["in", 50]]],
    ["counted short: the gap out", 420, ["insert cash_transactions"], [["out", 80]]],
  ] as const)("%s", (_case, counted, cashShape, cashRows) => {
    const writes = planCloseDay(base, { cash_actual: counted }, stamp());
    expect(recordOf(writes, "insert", "daily_closings")).toMatchObject({
      date: "2025-03-01", total_revenue: 1000, total_cash: 600, total_other: 400, total_expenses: 100, appointments_count: 2,
      completed_count: 1, cancelled_count: 1, barber_dues: 440, cash_expected: 500, cash_actual: counted, difference: counted - 500, closed_by: "u1",
    });
    expect(shape(writes).filter((s) => s.includes("cash_transactions"))).toEqual(cashShape);
    expect(writes.flatMap((w) => (w.op === "insert" && w.collection === "cash_transactions" ? [[w.record.direction, w.record.amount_syp]] : []))).toEqual(cashRows);
  });

  it("closes a day again in place: the old closing row goes, its cash row is rewritten or removed", () => {
    const old: DailyClosingRow = { id: "k0", date: "2025-03-01", total_revenue: 0, total_cash: 0, total_other: 0, appointments_count: 0, completed_count: 0, cancelled_count: 0, barber_dues: 0, total_expenses: 0, cash_expected: 0, cash_actual: 0, difference: 0, expected_rule: 0, created_at: "t" };
    const oldCash = cashRow("c0", "closing", "2025-03-01", 30);
    // The drawer's totals hold the old closing row's 30 in; the expected cash leaves it out.
    const again = { ...base, closings: [old], closingCash: [oldCash], drawer: { in: 630, out: 100 } };
    expect(recordOf(planCloseDay(again, { cash_actual: 450 }, stamp()), "insert", "daily_closings")).toMatchObject({ cash_expected: 500, difference: -50 });
    expect(shape(planCloseDay(again, { cash_actual: 450 }, stamp()))).toEqual([
      "delete daily_closings k0", "insert daily_closings", "update cash_transactions c0", "insert activity_log",
    ]);
    expect(shape(planCloseDay(again, { cash_actual: 500 }, stamp()))).toEqual([
      "delete daily_closings k0", "insert daily_closings", "delete cash_transactions c0", "insert activity_log",
    ]);
  });
});

describe("the catalogue's plans", () => {
  const pkg = { id: "p1", name: "باقة", price: 2600, currency: "USD", orig_amount: 20, exchange_rate: 130, duration_minutes: 60, is_active: true, created_at: "t" };
  const items = [
    { id: "i1", package_id: "p1", service_id: "cut", created_at: "t" },
    { id: "i2", package_id: "p1", service_id: "colour", created_at: "t" },
  ];
  const ops = (writes: Write[]) => writes.map((w) => `${w.op} ${w.collection}${"id" in w ? ` ${w.id}` : ""}`);

  it("replaces a package's services in the batch that changes it, with its activity row", () => {
    const form = { name: "باقة", price: 3000, currency: "SYP", exchange_rate: 130, duration_minutes: 90, service_ids: ["nails"] };
    const writes = planUpdatePackage(pkg, items, form, stamp());
    expect(ops(writes)).toEqual(["update packages p1", "delete package_items i1", "delete package_items i2", "insert package_items", "insert activity_log"]);
    // An SYP price clears the foreign amount and takes the rate 1.
    expect(writes[0]).toMatchObject({ record: { price: 3000, orig_amount: null, exchange_rate: 1 } });
    expect(writes[3]).toMatchObject({ record: { package_id: "p1", service_id: "nails" } });
  });

  it("prices a foreign package at its rate and deactivates one with its services gone", () => {
    const writes = planAddPackage({ name: "ب", price: 11.25, currency: "USD", exchange_rate: 2.8, duration_minutes: 30, service_ids: ["cut"] }, stamp());
    expect(writes[0]).toMatchObject({ op: "insert", record: { price: 32, orig_amount: 11.25, exchange_rate: 2.8, is_active: true } });
    expect(ops(planDeactivatePackage(pkg, items, stamp()))).toEqual(["delete package_items i1", "delete package_items i2", "update packages p1", "insert activity_log"]);
  });

  it.each([
    ["an empty list", [], 0],
    ["orders 0..2", [{ sort_order: 0 }, { sort_order: 2 }, { sort_order: 1 }], 3],
    ["a gap left by a deletion", [{ sort_order: 0 }, { sort_order: 5 }], 6],
    ["rows without an order", [{ sort_order: null }, {}], 0],
  ])("places a new category last: %s", (_name, rows, next) => {
    expect(nextSortOrder(rows)).toBe(next);
  });
});
