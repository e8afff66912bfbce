// The figures of a day's closing: what the day's completed visits brought in, how much of it came
// in cash, the day's expenses, and the cash the drawer should hold.
import { appointmentPaidValue } from "./domain";
import { exact, sumAmounts as sum } from "./money";
import type { AppointmentRow, AppointmentServiceRow, ExpenseRow, PaymentRow } from "./records";

export interface DayClosingFigures {
  total_revenue: number;
  total_cash: number;
  total_other: number;
  total_expenses: number;
  appointments_count: number;
  completed_count: number;
  cancelled_count: number;
  barber_dues: number;
  /** total_cash - total_expenses. */
  cash_expected: number;
}


/** `visits` are the day's appointments; the other lists may hold every row. */
export function dayClosingFigures(
  date: string,
  visits: readonly AppointmentRow[],
  payments: readonly PaymentRow[],
  expenses: readonly ExpenseRow[],
  services: readonly AppointmentServiceRow[],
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
    cash_expected: exact(total_cash).minus(total_expenses).toNumber(),
  };
}
