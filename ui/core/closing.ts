// The figures of a day's closing: what the day's completed visits brought in, how much of it came
// in cash, the day's expenses, and the cash the drawer should hold (the drawer's own balance at the
// end of the day, see `expectedDrawer`), and whether money moved after the day was closed.
import { appointmentPaidValue } from "./domain";
import { sumAmounts as sum } from "./money";
import type { ActivityRow, AppointmentRow, AppointmentServiceRow, CashTransactionRow, ExpenseRow, PaymentRow } from "./records";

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
  const total_cash = sum(paidHere.filter((p) => p.method === "cash").map((p) => p.amount_syp));
  const total_expenses = sum(expenses.filter((e) => e.date === date).map((e) => e.amount_syp));
  return {
    total_revenue: sum(completed.map(appointmentPaidValue)),
    total_cash,
    total_other: sum(paidHere.filter((p) => p.method !== "cash").map((p) => p.amount_syp)),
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
  activity: readonly Pick<ActivityRow, "action" | "entity_id" | "created_at">[];
  /** The day's expenses. */
  expenses: readonly Pick<ExpenseRow, "created_at">[];
  /** The drawer's rows dated on or before the day (those written after the closing will do). */
  cash: readonly Pick<CashTransactionRow, "type" | "ref_id" | "date" | "created_at">[];
}

/**
 * Whether money moved after the closing of `date` written at `closedAt`: a payment of a completed
 * visit of the day, a correction or undone checkout of one of its visits, an expense of the day, or
 * any drawer row dated on or before the day (an entry by hand, a collection, an advance, an
 * earlier day's closing) other than the day's own closing row, written later than the closing:
 * each changes the drawer's balance the day was compared against. Times are ISO texts.
 */
export function movedAfterClosing(date: string, closedAt: string, rows: AfterClosingRows): boolean {
  const later = (at: string | null | undefined) => typeof at === "string" && at > closedAt;
  const completed = new Set(rows.visits.filter((v) => v.status === "completed").map((v) => v.id));
  const dayVisits = new Set(rows.visits.map((v) => v.id));
  return (
    rows.payments.some((p) => completed.has(p.appointment_id) && later(p.created_at)) ||
    rows.activity.some((a) => (a.action === "correct" || a.action === "undo_complete") && dayVisits.has(a.entity_id ?? "") && later(a.created_at)) ||
    rows.expenses.some((e) => later(e.created_at)) ||
    rows.cash.some((c) => c.date <= date && !(c.type === "closing" && c.ref_id === date) && later(c.created_at))
  );
}
