// The salon's profit and loss over one date range, in SYP: revenue (booked and walk-in visits),
// expenses, the barbers' commissions, the fixed wages of barbers not paid by commission alone,
// and the exchange differences of debts and payables. Pure: the callers load and filter the rows.
import { appointmentPaidValue } from "./domain";
import { exact, sumAmounts as sum } from "./money";
import { computeBarberPay, type PayBarber } from "./pay";
import type {
  AppointmentRow,
  AppointmentServiceRow,
  AttendanceRow,
  DebtRow,
  ExpenseRow,
  PayableRow,
} from "./records";

export interface PeriodProfitInput {
  /** The range's appointments, of every status. */
  appointments: readonly AppointmentRow[];
  /** Every service row, unfiltered. */
  appointmentServices: readonly AppointmentServiceRow[];
  /** The range's expenses. */
  expenses: readonly ExpenseRow[];
  /** The debts that arose in the range, open or paid. */
  debts: readonly DebtRow[];
  /** The payables dated in the range, open or paid. */
  payables: readonly PayableRow[];
  /** The active barbers, normalised. */
  barbers: readonly PayBarber[];
  /** Every attendance row, unfiltered. */
  attendance: readonly AttendanceRow[];
  from: string;
  to: string;
}

export interface PeriodProfit {
  revenue: number;
  walkInRevenue: number;
  bookedRevenue: number;
  walkInCount: number;
  totalExpenses: number;
  commissions: number;
  baseWages: number;
  /** Positive: a gain. */
  exchangeDiff: number;
  netProfit: number;
}


export function computePeriodProfit(input: PeriodProfitInput): PeriodProfit {
  const completed = input.appointments.filter((a) => a.status === "completed");
  const ids = new Set(completed.map((a) => a.id));
  const revenue = sum(completed.map(appointmentPaidValue));
  const walkIns = completed.filter((a) => a.is_walk_in === true);
  const walkInRevenue = sum(walkIns.map(appointmentPaidValue));
  const totalExpenses = sum(input.expenses.map((e) => e.amount_syp));
  const commissions = sum(input.appointmentServices.filter((r) => ids.has(r.appointment_id)).map((r) => r.commission_amount));
  const baseWages = sum(
    input.barbers
      .filter((b) => (b.pay_model ? b.pay_model : "commission") !== "commission")
      .map(
        (barber) =>
          computeBarberPay({
            barber,
            from: input.from,
            to: input.to,
            appointmentServices: input.appointmentServices,
            appointments: input.appointments,
            attendance: input.attendance,
            payAdjustments: [],
            advances: [],
          }).baseDues,
      ),
  );
  const exchangeDiff = sum([...input.debts, ...input.payables].map((r) => r.exchange_diff_syp));
  const netProfit = exact(revenue).minus(totalExpenses).minus(commissions).minus(baseWages).plus(exchangeDiff).toNumber();
  return {
    revenue,
    walkInRevenue,
    bookedRevenue: exact(revenue).minus(walkInRevenue).toNumber(),
    walkInCount: walkIns.length,
    totalExpenses,
    commissions,
    baseWages,
    exchangeDiff,
    netProfit,
  };
}
