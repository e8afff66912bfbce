// The figures of a day's closing: what the day's completed visits brought in, how much of it came
// in cash, the day's expenses, and the cash the drawer should hold (the drawer's own balance at the
// end of the day, see `expectedDrawer`), and whether money moved after the day was closed.
import { appointmentPaidValue } from "./domain";
import { cashBalance, movesDrawer, paymentInDrawer } from "./cashBox";
import { exact, sumAmounts as sum } from "./money";
import type { ActivityRow, AdvanceRow, AppointmentRow, AppointmentServiceRow, CashTransactionRow, DailyClosingRow, ExpenseRow, PaymentRow } from "./records";

export interface DayClosingFigures {
  total_revenue: number;
  total_cash: number;
  total_other: number;
  total_expenses: number;
  appointments_count: number;
  completed_count: number;
  cancelled_count: number;
  barber_dues: number;
  /** The drawer's balance at the end of the day, its own closing row left out. */
  cash_expected: number;
}


/** `visits` are the day's appointments; the other lists may hold every row. */
export function dayClosingFigures(
  date: string,
  visits: readonly AppointmentRow[],
  payments: readonly PaymentRow[],
  expenses: readonly ExpenseRow[],
  services: readonly AppointmentServiceRow[],
  cashExpected: number,
): DayClosingFigures {
  const day = visits.filter((v) => v.date === date);
  const completed = day.filter((v) => v.status === "completed");
  const ids = new Set(completed.map((v) => v.id));
  const paidHere = payments.filter((p) => ids.has(p.appointment_id));
  const total_cash = sum(paidHere.filter((p) => paymentInDrawer(p.method)).map((p) => p.amount_syp));
  const total_expenses = sum(expenses.filter((e) => e.date === date).map((e) => e.amount_syp));
  return {
    total_revenue: sum(completed.map(appointmentPaidValue)),
    total_cash,
    total_other: sum(paidHere.filter((p) => !paymentInDrawer(p.method)).map((p) => p.amount_syp)),
    total_expenses,
    appointments_count: day.length,
    completed_count: completed.length,
    cancelled_count: day.filter((v) => v.status === "cancelled").length,
    barber_dues: sum(services.filter((s) => ids.has(s.appointment_id)).map((s) => s.commission_amount)),
    cash_expected: cashExpected,
  };
}

/** What may have moved after a day was closed, each list as stored. */
export interface AfterClosingRows {
  /** The day's visits. */
  visits: readonly Pick<AppointmentRow, "id" | "status">[];
  payments: readonly Pick<PaymentRow, "appointment_id" | "created_at">[];
  /** Activity rows written after the closing (corrections, undos, deletions; others are passed over). */
  activity: readonly Pick<ActivityRow, "action" | "entity_type" | "entity_id" | "details" | "created_at">[];
  /** The day's expenses. */
  expenses: readonly Pick<ExpenseRow, "created_at">[];
  /** The drawer's rows dated on or before the day (those written after the closing will do). */
  cash: readonly Pick<CashTransactionRow, "type" | "direction" | "amount_syp" | "ref_id" | "date" | "created_at">[];
}

/** The closing as stored: when it was written, the expected cash it was compared against and the rule it was worked out by. */
export type StoredClosing = Pick<DailyClosingRow, "created_at" | "cash_expected" | "cash_actual" | "difference" | "expected_rule">;

/**
 * The mark every closing is written with: its expected cash is the drawer's balance at the end of
 * the day (`expectedDrawer`). A closing without it was written by an earlier version.
 */
export const drawerExpectedRule = 1;

/** Drawer rows of one type and direction written after the closing, dated on or before the day. */
export interface AddedDrawerRows {
  type: string;
  direction: "in" | "out";
  amount_syp: number;
}

/** What a closed day holds now that it did not when it was closed. */
export interface ClosedDayChange {
  /** The expected cash the day was closed against, or null for a closing written before the mark (`storedExpected`). */
  then: number | null;
  /** The drawer's expected cash for the day now. */
  now: number;
  /** now - then (0 when the closing is not judged by its expected cash). */
  difference: number;
  /** Rows dated on or before the day and written after the closing, by type and direction. */
  added: AddedDrawerRows[];
  /**
   * The rest of the difference: rows that were in the drawer when the day was closed and have been
   * edited, deleted or moved to another date since (an undo or a correction of a visit among them).
   */
  changed: number;
  /** Corrections and undos of completed visits and deleted drawer rows recorded after the closing. */
  laterActions: { action: "correct" | "undo_complete" | "delete_cash"; details: string | null }[];
  /** The day's own figures moved after the closing: a payment, correction or undo of one of its visits, an expense of the day. */
  dayPayments: boolean;
  dayCorrections: boolean;
  dayExpenses: boolean;
}

/**
 * The expected cash a closing was compared against, or null where it cannot be judged by it. Every
 * closing is written with the mark of the rule it was worked out by (`drawerExpectedRule`) and is
 * judged against the drawer, a day closed at 0 counted against 0 expected as much as any. A closing
 * without it was written by an earlier version, whose expected cash was another rule's (the day's
 * cash less its expenses) or, in a file older than that column, 0; it is not judged by it, lest a
 * day be reported changed against a figure the drawer never had.
 */
export function storedExpected(closing: StoredClosing): number | null {
  const expected = closing.cash_expected;
  if (typeof expected !== "number" || !Number.isFinite(expected)) return null;
  return (closing.expected_rule ?? 0) >= drawerExpectedRule ? expected : null;
}

/**
 * What changed on the closed day `date` since its closing: its expected cash now (`expectedNow`,
 * the drawer's rule) against the one it was closed against, whatever moved it (a row written later
 * and dated on or before the day, or an earlier row edited, deleted or re-dated: an undo or a
 * correction of a visit, a deleted withdrawal, an expense moved to another day); the rows written
 * later by kind, the rest as changes to earlier rows, with the corrections, undos and deletions
 * recorded since; and whether the day's own figures moved (a payment, correction or undo of one
 * of its visits, an expense of the day). Null when nothing did. Times are ISO texts.
 */
export function closedDayChange(date: string, closing: StoredClosing, expectedNow: number, rows: AfterClosingRows): ClosedDayChange | null {
  const closedAt = closing.created_at;
  const later = (at: string | null | undefined) => typeof at === "string" && at > closedAt;
  const completed = new Set(rows.visits.filter((v) => v.status === "completed").map((v) => v.id));
  const dayVisits = new Set(rows.visits.map((v) => v.id));
  const isCheckoutChange = (a: Pick<ActivityRow, "action">) => a.action === "correct" || a.action === "undo_complete";

  const groups = new Map<string, AddedDrawerRows>();
  for (const row of rows.cash) {
    if (row.date > date || (row.type === "closing" && row.ref_id === date) || !later(row.created_at)) continue;
    if (row.direction !== "in" && row.direction !== "out") continue;
    const key = `${row.type}|${row.direction}`;
    const group = groups.get(key) ?? { type: row.type, direction: row.direction, amount_syp: 0 };
    group.amount_syp = exact(group.amount_syp).plus(row.amount_syp).toNumber();
    groups.set(key, group);
  }
  const added = [...groups.values()];
  const then = storedExpected(closing);
  const difference = then === null ? 0 : exact(expectedNow).minus(then).toNumber();
  const changed = then === null ? 0 : exact(difference).minus(cashBalance(added)).toNumber();
  const afterwards = rows.activity.filter((a) => later(a.created_at));
  const laterActions = afterwards.flatMap((a): ClosedDayChange["laterActions"] => {
    if (isCheckoutChange(a)) return [{ action: a.action as "correct" | "undo_complete", details: a.details ?? null }];
    if (a.action === "delete" && a.entity_type === "cash_transaction") return [{ action: "delete_cash", details: a.details ?? null }];
    return [];
  });
  const change: ClosedDayChange = {
    then,
    now: expectedNow,
    difference,
    added,
    changed,
    laterActions: changed === 0 ? [] : laterActions,
    dayPayments: rows.payments.some((p) => completed.has(p.appointment_id) && later(p.created_at)),
    dayCorrections: afterwards.some((a) => isCheckoutChange(a) && dayVisits.has(a.entity_id ?? "")),
    dayExpenses: rows.expenses.some((e) => later(e.created_at)),
  };
  const moved = difference !== 0 || added.length > 0 || change.dayPayments || change.dayCorrections || change.dayExpenses;
  return moved ? change : null;
}

/** Money of the day paid by card or transfer: recorded, but never in the drawer. */
export interface OutsideDrawerLine {
  kind: "payment" | "expense" | "advance";
  method: string;
  amount: number;
}

/**
 * The day's items that did not pass through the drawer, by kind and method: `payments`, those taken
 * on the day (the day of the checkout, where a cash payment's drawer row is dated); the day's
 * expenses and advances.
 */
export function outsideDrawer(
  payments: readonly Pick<PaymentRow, "method" | "amount_syp">[],
  expenses: readonly Pick<ExpenseRow, "method" | "amount_syp">[],
  advances: readonly Pick<AdvanceRow, "method" | "amount_syp">[],
): OutsideDrawerLine[] {
  const lines: OutsideDrawerLine[] = [];
  const add = (kind: OutsideDrawerLine["kind"], rows: readonly { method?: string | null; amount_syp: number }[], inDrawer = movesDrawer) => {
    const byMethod = new Map<string, number[]>();
    for (const row of rows) {
      if (inDrawer(row.method)) continue;
      const method = row.method ?? "";
      byMethod.set(method, [...(byMethod.get(method) ?? []), row.amount_syp]);
    }
    for (const [method, amounts] of byMethod) lines.push({ kind, method, amount: sum(amounts) });
  };
  add("payment", payments, paymentInDrawer);
  add("expense", expenses);
  add("advance", advances);
  return lines.filter((line) => line.amount !== 0);
}
