// The drawer's rule: what the drawer should hold at the end of a day, and when money moved after a
// day was closed.
import { describe, expect, it } from "vitest";
import { drawerDay, drawerTotals, expectedDrawer, movesDrawer } from "../../../ui/core/cashBox";
import { closedDayChange, drawerExpectedRule, type AfterClosingRows, type StoredClosing } from "../../../ui/core/closing";
import { closedDayChangeLines } from "../../../ui/money/moneyRules";

describe("the expected drawer", () => {
  it.each([
    ["an empty drawer", { in: 0, out: 0 }, [], 0],
    // Cash 50,000 in, 8,000 of expenses paid in cash out (a card payment of 20,000 writes no row).
    ["a day of cash in and cash expenses", { in: 50000, out: 8000 }, [], 42000],
    // The same day with its expenses paid by card: nothing left the drawer.
    ["expenses paid by card leave it alone", { in: 50000, out: 0 }, [], 50000],
    // Yesterday's count of 10,000 carried, today's 50,000 in, and the day's earlier closing of 300 in left out.
    ["closed again: its own closing row is left out", { in: 60300, out: 0 }, [{ direction: "in", amount_syp: 300 }], 60000],
    ["an earlier shortage booked out stays out of the expected", { in: 1000, out: 1200 }, [{ direction: "out", amount_syp: 200 }], 0],
  ] as const)("%s", (_name, totals, own, expected) => {
    expect(expectedDrawer(totals, own)).toBe(expected);
  });

  it("lays out a day's expected cash: carried over, the day's rows by kind (its own closing left out), adding up to it", () => {
    // 10,000 carried; the day: 3,000 + 500 in, 400 + 100 out, and its own earlier count booked 200 short.
    const groups = [
      { type: "service_revenue", direction: "in", sum_amount_syp: 3000 },
      { type: "owner_withdrawal", direction: "out", sum_amount_syp: 400 },
      { type: "closing", direction: "out", sum_amount_syp: 200 },
      { type: "debt_collection", direction: "in", sum_amount_syp: 500 },
      { type: "expense_payment", direction: "out", sum_amount_syp: 100 },
    ];
    const day = drawerDay({ in: 12000, out: 2000 }, groups, [{ direction: "out", amount_syp: 200 }]);
    expect(day.lines.map((l) => [l.type, l.direction, l.amount])).toEqual([
      ["debt_collection", "in", 500],
      ["service_revenue", "in", 3000],
      ["owner_withdrawal", "out", 400],
      ["expense_payment", "out", 100],
    ]);
    expect([day.carried, day.expected]).toEqual([10000, 13000]);
    expect(day.expected).toBe(expectedDrawer({ in: 15500, out: 2700 }, [{ direction: "out", amount_syp: 200 }]));
  });

  it("reads the database's totals by direction, a missing direction as 0", () => {
    expect(drawerTotals([{ direction: "out", sum_amount_syp: 250.5, count: 2 }])).toEqual({ in: 0, out: 250.5 });
    expect(drawerTotals([{ direction: "in", sum_amount_syp: 0.1 }, { direction: "in", sum_amount_syp: 0.2 }])).toEqual({ in: 0.3, out: 0 });
  });

  it.each([
    ["cash", true],
    [null, true],
    ["card", false],
    ["transfer", false],
  ] as const)("a payment by %s moves the drawer: %s", (method, moves) => {
    expect(movesDrawer(method)).toBe(moves);
  });
});

describe("what changed on a closed day", () => {
  const day = "2025-03-01";
  const closedAt = "2025-03-01T18:00:00.000Z";
  const later = "2025-03-01T19:00:00.000Z";
  const earlier = "2025-03-01T17:00:00.000Z";
  // Closed at 6,000 expected, 6,000 counted, with the mark every closing is written with.
  const closing: StoredClosing = { created_at: closedAt, cash_expected: 6000, cash_actual: 6000, difference: 0, expected_rule: drawerExpectedRule };
  const quiet: AfterClosingRows = {
    visits: [{ id: "v1", status: "completed" }, { id: "v2", status: "booked" }],
    payments: [{ appointment_id: "v1", created_at: earlier }],
    activity: [{ action: "correct", entity_type: "appointment", entity_id: "v1", details: null, created_at: earlier }],
    expenses: [{ created_at: earlier }],
    cash: [{ type: "closing", direction: "in", amount_syp: 0, ref_id: day, date: day, created_at: closedAt }],
  };
  const row = (type: string, direction: "in" | "out", amount_syp: number, date: string, created_at = later, ref_id: string | null = null) => ({ type, direction, amount_syp, ref_id, date, created_at });
  const undo = { action: "undo_complete", entity_type: "appointment", entity_id: "v9", details: "تراجع عن الإكمال: أُرجع 1000", created_at: later };
  type Seen = { difference: number; added?: [string, string, number][]; changed?: number; day?: string[]; actions?: string[] } | null;
  it.each<[string, number, Partial<AfterClosingRows>, Seen, StoredClosing?]>([
    ["nothing after", 6000, {}, null],
    // A withdrawal of 500 written later, dated the day before: 6,000 - 500.
    ["a later withdrawal dated the day before", 5500, { cash: [row("owner_withdrawal", "out", 500, "2025-02-28")] }, { difference: -500, added: [["owner_withdrawal", "out", 500]], changed: 0 }],
    // Two receipts of 200 and 100 of one kind add up; an entry of the next day is not the day's.
    ["later receipts, one of the next day", 6300, { cash: [row("other_in", "in", 200, day), row("other_in", "in", 100, "2025-02-22"), row("other_in", "in", 999, "2025-03-02")] }, { difference: 300, added: [["other_in", "in", 300]], changed: 0 }],
    // Nothing new, yet 1,000 less: an earlier row changed, and an undo was recorded since.
    ["an undo of a visit paid into the day", 5000, { activity: [undo] }, { difference: -1000, added: [], changed: -1000, actions: ["undo_complete"] }],
    // A later receipt of 300 and an earlier withdrawal of 2,000 deleted: 6,000 + 300 + 2,000.
    ["a later receipt and an earlier row deleted", 8300, { cash: [row("other_in", "in", 300, day)], activity: [{ action: "delete", entity_type: "cash_transaction", entity_id: "w1", details: "مسحوبات صاحبة الصالون", created_at: later }] }, { difference: 2300, added: [["other_in", "in", 300]], changed: 2000, actions: ["delete_cash"] }],
    // The drawer unmoved, the undo of another visit is no cause of anything here.
    ["an undo of another day's visit paid on another day", 6000, { activity: [undo] }, null],
    ["a later card payment of one of its visits", 6000, { payments: [{ appointment_id: "v1", created_at: later }] }, { difference: 0, day: ["payments"] }],
    ["a later correction of one of its visits", 6000, { activity: [{ ...undo, action: "correct", entity_id: "v1" }] }, { difference: 0, day: ["corrections"] }],
    ["a later expense of the day paid by card", 6000, { expenses: [{ created_at: later }] }, { difference: 0, day: ["expenses"] }],
    ["the closing's own row", 6000, { cash: [row("closing", "in", 50, day, later, day)] }, null],
    ["a later closing of the day before", 6200, { cash: [row("closing", "in", 200, "2025-02-28", later, "2025-02-28")] }, { difference: 200, added: [["closing", "in", 200]], changed: 0 }],
    // A closing of an earlier version, without the mark: 0 expected, 0 counted, 0 difference from
    // a file older than the column (or the day's cash less its expenses). The drawer's 6,000 is no
    // change; only a row written later is told.
    ["a closing that stored no expected cash", 6000, {}, null, { created_at: closedAt, cash_expected: 0, cash_actual: 0, difference: 0, expected_rule: 0 }],
    ["a closing that stored none, then a later withdrawal", 5500, { cash: [row("owner_withdrawal", "out", 500, day)] }, { difference: 0, added: [["owner_withdrawal", "out", 500]], changed: 0 }, { created_at: closedAt, cash_expected: 0, cash_actual: 0, difference: 0, expected_rule: 0 }],
    ["an earlier version's closing by another rule", 6000, {}, null, { created_at: closedAt, cash_expected: 4200, cash_actual: 4200, difference: 0, expected_rule: 0 }],
    // An empty drawer counted at 5,000 did store its expected 0.
    ["a closing of an empty drawer", 2000, {}, { difference: 2000, added: [], changed: 2000 }, { created_at: closedAt, cash_expected: 0, cash_actual: 5000, difference: 5000, expected_rule: drawerExpectedRule }],
    // A day closed at 0 counted against 0 expected, 2,000 in the drawer now.
    ["a day closed at 0 / 0 / 0", 2000, {}, { difference: 2000, added: [], changed: 2000 }, { created_at: closedAt, cash_expected: 0, cash_actual: 0, difference: 0, expected_rule: drawerExpectedRule }],
    ["a day closed at 0 / 0 / 0, unmoved", 0, {}, null, { created_at: closedAt, cash_expected: 0, cash_actual: 0, difference: 0, expected_rule: drawerExpectedRule }],
  ])("%s", (_name, now, extra, seen, stored = closing) => {
    const change = closedDayChange(day, stored, now, { ...quiet, ...extra });
    if (seen === null) return expect(change).toBeNull();
    expect(change?.difference).toBe(seen.difference);
    if (seen.added) expect(change?.added.map((a) => [a.type, a.direction, a.amount_syp])).toEqual(seen.added);
    if (seen.changed !== undefined) expect(change?.changed).toBe(seen.changed);
    if (seen.actions) expect(change?.laterActions.map((a) => a.action)).toEqual(seen.actions);
    const day_ = { payments: change?.dayPayments, corrections: change?.dayCorrections, expenses: change?.dayExpenses };
    expect(Object.entries(day_).filter(([, on]) => on).map(([k]) => k)).toEqual(seen.day ?? []);
  });

  it("names each kind of change in its warning", () => {
    const change = closedDayChange(day, closing, 7800, {
      ...quiet,
      payments: [{ appointment_id: "v1", created_at: later }],
      cash: [row("owner_withdrawal", "out", 500, day), row("debt_collection", "in", 300, day)],
      activity: [{ action: "delete", entity_type: "cash_transaction", entity_id: "x", details: "صرف آخر", created_at: later }],
    });
    expect(change && closedDayChangeLines(change)).toEqual([
      "النقد المتوقع لهذا اليوم صار ٧٬٨٠٠ ل.س بدل ٦٬٠٠٠ ل.س عند الإغلاق: زيادة ١٬٨٠٠ ل.س.",
      "حركات سُجّلت بعد الإغلاق بتاريخ هذا اليوم أو قبله: مسحوبات صاحبة الصالون −٥٠٠ ل.س، تحصيل دين +٣٠٠ ل.س.",
      "زاد النقد ٢٬٠٠٠ ل.س بتعديل حركات سُجّلت قبل الإغلاق أو حذفها أو نقلها إلى تاريخ آخر — ومما سُجّل بعد الإغلاق: حذف حركة «صرف آخر».",
      "سُجّل بعد الإغلاق: قبض لمواعيد هذا اليوم.",
    ]);
  });
});
