// The salon's profit and loss over one date range, in SYP: revenue (booked and walk-in visits, and
// what is collected on checkouts' debts), expenses, the barbers' commissions (and the rewards paid
// to them from those collections), the fixed wages of barbers not paid by commission alone, charged
// by the days of the range, and the exchange differences of debts and payables. Pure: the callers
// load and filter the rows. The reports and the partners' distribution both use this one rule.
import { appointmentPaidValue } from "./domain";
import { exact, sumAmounts as sum } from "./money";
import { computeBarberPay, type PayBarber } from "./pay";
import type {
  AppointmentRow,
  AppointmentServiceRow,
  AttendanceRow,
  CashTransactionRow,
  DebtRow,
  ExpenseRow,
  PayableRow,
  PayAdjustmentRow,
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
  /** The barbers of the range's pay, active or not (`readPeriodRows`), normalised. */
  barbers: readonly PayBarber[];
  /** Every attendance row, unfiltered. */
  attendance: readonly AttendanceRow[];
  /** The range's collections of checkouts' debts (their cash rows), by the day collected. */
  debtCollections: readonly Pick<CashTransactionRow, "amount_syp">[];
  /** The barbers' rewards the range's collections of checkouts' debts paid. */
  collectionRewards: readonly Pick<PayAdjustmentRow, "amount">[];
  from: string;
  to: string;
}

export interface PeriodProfit {
  /** The completed visits' paid value and the collections of checkouts' debts. */
  revenue: number;
  walkInRevenue: number;
  bookedRevenue: number;
  walkInCount: number;
  totalExpenses: number;
  /** The completed visits' commissions and the rewards of the collections. */
  commissions: number;
  baseWages: number;
  /** The parts of revenue and commissions that come from collections of checkouts' debts. */
  debtCollections: number;
  collectionRewards: number;
  /** Positive: a gain. */
  exchangeDiff: number;
  netProfit: number;
}


export function computePeriodProfit(input: PeriodProfitInput): PeriodProfit {
  const completed = input.appointments.filter((a) => a.status === "completed");
  const ids = new Set(completed.map((a) => a.id));
  const debtCollections = sum(input.debtCollections.map((r) => r.amount_syp));
  const collectionRewards = sum(input.collectionRewards.map((r) => r.amount));
  const revenue = exact(sum(completed.map(appointmentPaidValue))).plus(debtCollections).toNumber();
  const walkIns = completed.filter((a) => a.is_walk_in === true);
  const walkInRevenue = sum(walkIns.map(appointmentPaidValue));
  const totalExpenses = sum(input.expenses.map((e) => e.amount_syp));
  const commissions = exact(sum(input.appointmentServices.filter((r) => ids.has(r.appointment_id)).map((r) => r.commission_amount)))
    .plus(collectionRewards)
    .toNumber();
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
            wageByDays: true,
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
    debtCollections,
    collectionRewards,
    exchangeDiff,
    netProfit,
  };
}
