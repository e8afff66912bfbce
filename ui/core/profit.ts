// The salon's profit and loss over one date range, in SYP: revenue (booked and walk-in visits, and
// what is collected on checkouts' debts), expenses, the barbers' commissions and the rewards paid
// to them from those collections, the fixed wages of barbers not paid by commission alone, charged
// by the days of the range, and the exchange differences of debts and payables. Pure: it works on
// the range's totals (`PeriodSums`), which the database sums (`readPeriodSums`) or `sumPeriodRows`
// folds from the rows themselves; both give the same totals. A fixed wage is due for the days of
// the range from each barber's start to the day she was made inactive, never by who is active now. The reports and the partners'
// distribution both use this one rule.
import { appointmentPaidValue } from "./domain";
import { lineReceived } from "./visitEarned";
import { exact, sumAmounts as sum } from "./money";
import { barberPayOfWork, completedWork, countAttendance, paysFixedWage, wageSpan, type AttendanceCounts, type PayBarber, type WageSpan } from "./pay";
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
  /** Every barber, active or not, normalised. */
  barbers: readonly PayBarber[];
  /** Every attendance row, unfiltered. */
  attendance: readonly AttendanceRow[];
  /** The range's collections of checkouts' debts (their cash rows), by the day collected. */
  debtCollections: readonly Pick<CashTransactionRow, "amount_syp">[];
  /** The barbers' rewards the range's collections of checkouts' debts paid. */
  collectionRewards: readonly Pick<PayAdjustmentRow, "amount" | "barber_id">[];
  from: string;
  to: string;
}

/** The range's completed visits of one walk-in flag, booked barber and performing barber. */
export interface VisitGroup {
  walkIn: boolean;
  barberId: string | null;
  actualBarberId: string | null;
  count: number;
  /** The sum of `appointmentPaidValue`. */
  value: number;
}

/** The service rows of the range's completed visits of one barber and service. */
export interface ServiceGroup {
  barberId: string | null;
  serviceId: string | null;
  count: number;
  price: number;
  commission: number;
  /** What the rows received: the sum of `lineReceived`. */
  received: number;
}

export interface ExpenseGroup {
  categoryId: string | null;
  count: number;
  total: number;
}

/** What the period's figures are computed from: the range's totals, never its rows. */
export interface PeriodSums {
  visits: VisitGroup[];
  services: ServiceGroup[];
  expenses: ExpenseGroup[];
  /** Exchange differences of the range's debts and payables. */
  exchangeDiff: number;
  barbers: readonly PayBarber[];
  /** Each barber's attendance of the range. */
  attendance: Map<string, AttendanceCounts>;
  /** The days each barber's fixed wage is due for (`wageSpan`). */
  spans: Map<string, WageSpan>;
  /** Days of the range with a completed service of hers, for each daily-paid barber without attendance. */
  workDays: Map<string, number>;
  /** Collected on checkouts' debts in the range. */
  debtCollections: number;
  /** The rewards those collections paid, by barber. */
  collectionRewards: Map<string, number>;
  from: string;
  to: string;
}

export interface PeriodProfit {
  /** The completed visits' paid value and the collections of checkouts' debts. */
  revenue: number;
  /** The completed visits' paid value: booked and walk-in. */
  visitRevenue: number;
  walkInRevenue: number;
  /** Booked visits: the visits' revenue less the walk-ins'. */
  bookedRevenue: number;
  walkInCount: number;
  completedCount: number;
  totalExpenses: number;
  /** The completed visits' commissions. */
  commissions: number;
  baseWages: number;
  /** Collected on checkouts' debts (part of revenue) and the rewards they paid (a cost beside commissions). */
  debtCollections: number;
  collectionRewards: number;
  /** Positive: a gain. */
  exchangeDiff: number;
  netProfit: number;
}

/** Expenses by category as the database groups them: their number and SYP sum. */
export function groupExpenses(rows: readonly Pick<ExpenseRow, "category_id" | "amount_syp">[]): ExpenseGroup[] {
  const groups = new Map<string | null, ExpenseGroup>();
  for (const e of rows) {
    const group = groups.get(e.category_id ?? null) ?? { categoryId: e.category_id ?? null, count: 0, total: 0 };
    group.count += 1;
    group.total = exact(group.total).plus(e.amount_syp ?? 0).toNumber();
    groups.set(group.categoryId, group);
  }
  return [...groups.values()];
}

/** The rule's totals folded from the rows themselves (the database sums the same in `readPeriodSums`). */
export function sumPeriodRows(input: PeriodProfitInput): PeriodSums {
  const completed = input.appointments.filter((a) => a.status === "completed");
  const completedById = new Map(completed.map((a) => [a.id, a]));
  const visits = new Map<string, VisitGroup>();
  for (const a of completed) {
    const walkIn = a.is_walk_in === true;
    const key = JSON.stringify([walkIn, a.barber_id ?? null, a.actual_barber_id ?? null]);
    const group = visits.get(key) ?? { walkIn, barberId: a.barber_id ?? null, actualBarberId: a.actual_barber_id ?? null, count: 0, value: 0 };
    group.count += 1;
    group.value = exact(group.value).plus(appointmentPaidValue(a)).toNumber();
    visits.set(key, group);
  }
  const services = new Map<string, ServiceGroup>();
  for (const r of input.appointmentServices) {
    const visit = completedById.get(r.appointment_id);
    if (!visit) continue;
    const key = JSON.stringify([r.barber_id ?? null, r.service_id ?? null]);
    const group = services.get(key) ?? { barberId: r.barber_id ?? null, serviceId: r.service_id ?? null, count: 0, price: 0, commission: 0, received: 0 };
    group.count += 1;
    group.price = exact(group.price).plus(r.price_at_time ?? 0).toNumber();
    group.commission = exact(group.commission).plus(r.commission_amount ?? 0).toNumber();
    group.received = exact(group.received).plus(lineReceived(visit, r.price_at_time ?? 0)).toNumber();
    services.set(key, group);
  }
  const attendance = new Map<string, AttendanceCounts>();
  const workDays = new Map<string, number>();
  for (const barber of input.barbers) {
    const counts = countAttendance(input.attendance, barber.id, input.from, input.to);
    attendance.set(barber.id, counts);
    if (barber.pay_model === "daily" && !counts.any) {
      workDays.set(barber.id, completedWork(barber.id, input.from, input.to, input.appointmentServices, input.appointments).work.workDays);
    }
  }
  // A barber made inactive before her day was kept counts up to her last day of work or attendance.
  // One pass over the rows gives every barber's last day; only such a barber's span reads it.
  const lastDay = new Map<string, string>();
  const later = (id: string | null | undefined, date: string | null | undefined) => {
    if (!id || typeof date !== "string") return;
    const seen = lastDay.get(id);
    if (seen === undefined || date > seen) lastDay.set(id, date);
  };
  const completedOn = new Map<string, string>();
  for (const a of input.appointments) if (a.status === "completed") completedOn.set(a.id, a.date);
  for (const r of input.attendance) later(r.barber_id, r.date);
  for (const r of input.appointmentServices) later(r.barber_id, completedOn.get(r.appointment_id));
  const spans = new Map<string, WageSpan>();
  for (const barber of input.barbers) spans.set(barber.id, wageSpan(barber, lastDay.get(barber.id) ?? null));
  const collectionRewards = new Map<string, number>();
  for (const r of input.collectionRewards) {
    const id = r.barber_id ?? "";
    collectionRewards.set(id, exact(collectionRewards.get(id) ?? 0).plus(r.amount ?? 0).toNumber());
  }
  return {
    visits: [...visits.values()],
    services: [...services.values()],
    expenses: groupExpenses(input.expenses),
    exchangeDiff: sum([...input.debts, ...input.payables].map((r) => r.exchange_diff_syp)),
    barbers: input.barbers,
    attendance,
    spans,
    workDays,
    debtCollections: sum(input.debtCollections.map((r) => r.amount_syp)),
    collectionRewards,
    from: input.from,
    to: input.to,
  };
}

export function computePeriodProfit(input: PeriodSums): PeriodProfit {
  const visitRevenue = sum(input.visits.map((g) => g.value));
  const walkIns = input.visits.filter((g) => g.walkIn);
  const walkInRevenue = sum(walkIns.map((g) => g.value));
  const debtCollections = input.debtCollections;
  const collectionRewards = sum([...input.collectionRewards.values()]);
  const revenue = exact(visitRevenue).plus(debtCollections).toNumber();
  const totalExpenses = sum(input.expenses.map((g) => g.total));
  const commissions = sum(input.services.map((g) => g.commission));
  const baseWages = sum(
    input.barbers.filter(paysFixedWage).map(
      (barber) =>
        barberPayOfWork(
          {
            barber,
            from: input.from,
            to: input.to,
            attendance: [],
            attendanceCounts: input.attendance.get(barber.id),
            payAdjustments: [],
            advances: [],
            span: input.spans.get(barber.id),
          },
          { count: 0, revenue: 0, commission: 0, workDays: input.workDays.get(barber.id) ?? 0 },
        ).baseDues,
    ),
  );
  const exchangeDiff = input.exchangeDiff;
  const netProfit = exact(revenue)
    .minus(totalExpenses)
    .minus(commissions)
    .minus(collectionRewards)
    .minus(baseWages)
    .plus(exchangeDiff)
    .toNumber();
  return {
    revenue,
    visitRevenue,
    walkInRevenue,
    bookedRevenue: exact(visitRevenue).minus(walkInRevenue).toNumber(),
    walkInCount: sum(walkIns.map((g) => g.count)),
    completedCount: sum(input.visits.map((g) => g.count)),
    totalExpenses,
    commissions,
    baseWages,
    debtCollections,
    collectionRewards,
    exchangeDiff,
    netProfit,
  };
}
