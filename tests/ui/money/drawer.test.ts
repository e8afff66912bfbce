// The drawer's rule: what the drawer should hold at the end of a day, and when money moved after a
// day was closed.
import { describe, expect, it } from "vitest";
import { drawerTotals, expectedDrawer, movesDrawer } from "../../../ui/core/cashBox";
import { movedAfterClosing, type AfterClosingRows } from "../../../ui/core/closing";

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

describe("money moved after the closing", () => {
  const day = "2025-03-01";
  const closedAt = "2025-03-01T18:00:00.000Z";
  const later = "2025-03-01T19:00:00.000Z";
  const earlier = "2025-03-01T17:00:00.000Z";
  const quiet: AfterClosingRows = {
    visits: [{ id: "v1", status: "completed" }, { id: "v2", status: "booked" }],
    payments: [{ appointment_id: "v1", created_at: earlier }],
    activity: [{ action: "correct", entity_id: "v1", created_at: earlier }],
    expenses: [{ created_at: earlier }],
    cash: [{ type: "closing", ref_id: day, date: day, created_at: closedAt }],
  };
  it.each([
    ["nothing after", {}, false],
    ["a later payment of a completed visit", { payments: [{ appointment_id: "v1", created_at: later }] }, true],
    ["a later payment of a visit of another day", { payments: [{ appointment_id: "v9", created_at: later }] }, false],
    ["a later correction of one of the day's visits", { activity: [{ action: "correct", entity_id: "v1", created_at: later }] }, true],
    ["a later correction of another day's visit", { activity: [{ action: "undo_complete", entity_id: "v9", created_at: later }] }, false],
    ["a later expense", { expenses: [{ created_at: later }] }, true],
    ["a later entry by hand", { cash: [{ type: "owner_withdrawal", ref_id: null, date: day, created_at: later }] }, true],
    // Dated before the closed day but written after its closing: the balance it was compared against moved.
    ["a later entry dated the day before", { cash: [{ type: "other_in", ref_id: null, date: "2025-02-28", created_at: later }] }, true],
    ["a later advance dated a week before", { cash: [{ type: "advance_payment", ref_id: "a1", date: "2025-02-22", created_at: later }] }, true],
    ["a later closing row of an earlier day", { cash: [{ type: "closing", ref_id: "2025-02-28", date: "2025-02-28", created_at: later }] }, true],
    ["a later entry dated the next day", { cash: [{ type: "other_in", ref_id: null, date: "2025-03-02", created_at: later }] }, false],
    ["an entry before the closing dated the day before", { cash: [{ type: "other_in", ref_id: null, date: "2025-02-28", created_at: earlier }] }, false],
    ["the closing's own row", { cash: [{ type: "closing", ref_id: day, date: day, created_at: later }] }, false],
  ] as const)("%s: %s", (_name, extra, moved) => {
    expect(movedAfterClosing(day, closedAt, { ...quiet, ...extra })).toBe(moved);
  });
});
