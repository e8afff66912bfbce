// What the salon owes one barber for a period under her pay model: commissions on the services
// she completed, a daily, weekly or monthly wage less unpaid absence, plus rewards, minus
// penalties and advances not yet repaid, minus what she was already paid. Pure functions over the
// rows the caller passes; beside them the helpers of her statement's service lines and times.
import { holdsShareOf, isSettled, pendingBarberShare } from "./debtFigures";
import { lineReceived } from "./visitEarned";
import { exact, sumAmounts as sum } from "./money";
import { barberDefaults } from "./payModels";
import type {
  AdvanceRow,
  AppointmentRow,
  AppointmentServiceRow,
  AttendanceRow,
  CustomerRow,
  DebtRow,
  PayAdjustmentRow,
  ServiceRow,
} from "./records";
import { addDays, countMonths, dayNumber, daysInRange, localDayOf, monthsOfRange, weekStartOf, weekdayOf } from "./time";

export { countMonths, weekStartOf };

/** The barber as pay needs her (the store's normalised row fits). */
export interface PayBarber {
  id: string;
  pay_model?: string | null;
  fixed_wage?: number | null;
  commission_rate?: number | null;
  week_start_day?: number | null;
  work_days?: readonly number[] | null;
  start_time?: string | null;
  end_time?: string | null;
  break_minutes?: number | null;
  /** Her start: the day she was added (the local day of it). */
  created_at?: string | null;
  /** False once she is made inactive (absent: active). */
  is_active?: boolean | null;
  /** The local day she was made inactive. */
  deactivated_on?: string | null;
}

/** Whether she is paid a fixed wage beside (or instead of) commission. */
export function paysFixedWage(barber: Pick<PayBarber, "pay_model">): boolean {
  return (barber.pay_model ? barber.pay_model : barberDefaults.pay_model) !== "commission";
}

/**
 * The days a fixed wage is due for, both included: from her start to the day she was made inactive
 * (`to` null while she is active). An empty `from` sets no start.
 */
export interface WageSpan {
  from: string;
  to: string | null;
}

/**
 * Her wage span: from the local day she was added to the day she was made inactive. A barber made
 * inactive before that day was kept counts up to her last day of work or attendance (`lastDay`),
 * and without any has no day at all. Adding or deactivating a barber today leaves earlier periods
 * as they were.
 */
export function wageSpan(barber: Pick<PayBarber, "created_at" | "is_active" | "deactivated_on">, lastDay: string | null = null): WageSpan {
  const from = barber.created_at ? localDayOf(barber.created_at) : "";
  if (barber.is_active !== false) return { from, to: null };
  return { from, to: barber.deactivated_on ? barber.deactivated_on : (lastDay ?? "") };
}

/** The days of from..to inside her span, or null when there are none. */
export function withinSpan(span: WageSpan | undefined, from: string, to: string): { from: string; to: string } | null {
  const start = span && span.from > from ? span.from : from;
  const end = span && span.to !== null && span.to < to ? span.to : to;
  return start <= end ? { from: start, to: end } : null;
}

export interface BarberPayInput {
  barber: PayBarber;
  from: string;
  to: string;
  appointmentServices: readonly AppointmentServiceRow[];
  appointments: readonly Pick<AppointmentRow, "id" | "date" | "status">[];
  attendance: readonly AttendanceRow[];
  payAdjustments: readonly PayAdjustmentRow[];
  advances: readonly AdvanceRow[];
  /** SYP already paid to her in the period. */
  paidToBarber?: number;
  /**
   * Charge a weekly or monthly wage by the days of the period (the profit of any range) instead of
   * by the weeks and months it touches (her statement's payout).
   */
  wageByDays?: boolean;
  /** Her attendance of the period as counted by the database; when given, `attendance` is not read. */
  attendanceCounts?: AttendanceCounts;
  /** The days her fixed wage is due for (`wageSpan`); absent: the whole period. */
  span?: WageSpan;
}

/** A barber's attendance of a period: whether she has any row, and her days by kind. */
export interface AttendanceCounts {
  any: boolean;
  present: number;
  paidLeave: number;
  unpaid: number;
}

const presentStatuses = ["present", "late"];
const unpaidStatuses = ["absent", "leave_unpaid"];

/** Her attendance of from..to counted from the rows. */
export function countAttendance(rows: readonly Pick<AttendanceRow, "barber_id" | "date" | "status">[], barberId: string, from: string, to: string): AttendanceCounts {
  return countsOfStatuses(rows.filter((r) => r.barber_id === barberId && inPeriod(r.date, from, to)).map((r) => ({ status: r.status, count: 1 })));
}

/** Counts per attendance status (the database's groups, or one row each) as her attendance. */
export function countsOfStatuses(groups: readonly { status: string | null | undefined; count: number }[]): AttendanceCounts {
  const of = (statuses: string[]) => sum(groups.filter((g) => statuses.includes(g.status ?? "")).map((g) => g.count));
  return {
    any: groups.some((g) => g.count > 0),
    present: of(presentStatuses),
    paidLeave: of(["leave_paid"]),
    unpaid: of(unpaidStatuses),
  };
}

export interface BarberPay {
  payModel: string;
  fixedWage: number;
  completedServices: AppointmentServiceRow[];
  completedCount: number;
  totalRevenue: number;
  commissionDues: number;
  hasAttendance: boolean;
  presentDays: number;
  paidLeaveDays: number;
  unpaidDays: number;
  wageDays: number;
  wageWeeks: number;
  wageMonths: number;
  weeklyDeduction: number;
  monthlyDeduction: number;
  /** A weekly or monthly wage before the deduction: the weeks or months counted, each for her days of it. */
  grossWage: number;
  /** Her start, when it falls after the period's first day (a fixed wage only). */
  startedOn: string | null;
  /** The day she was made inactive (or her last day at work), when before the period's last day (a fixed wage only). */
  endedOn: string | null;
  baseDues: number;
  dues: number;
  duesLabel: string;
  totalRewards: number;
  totalPenalties: number;
  /** Advances repaid off her pay in the period (`advanceDeductionKind` rows): kept back from what she is paid. */
  advanceDeductions: number;
  barberAdvances: AdvanceRow[];
  remainingAdvances: number;
  netDue: number;
  paidToBarber: number;
  outstandingDue: number;
}

export interface BarberServiceLine {
  serviceId: string;
  date: string;
  customerName: string;
  serviceName: string;
  billed: number;
  received: number;
  commissionRate: number;
  commission: number;
  deferredInDebt: number;
}

/** A date of the period: non-empty and from <= date <= to, as texts. */
export function inPeriod(date: string | null | undefined, from: string, to: string): date is string {
  return !!date && from <= date && date <= to;
}


/** Weeks the period touches, counted from week start to week start. */
export function countWeeks(from: string, to: string, weekStartDay: number): number {
  if (from > to) return 0;
  const days = dayNumber(weekStartOf(to, weekStartDay)) - dayNumber(weekStartOf(from, weekStartDay));
  const weeks = exact(days).dividedBy(7).round() + 1;
  return weeks > 0 ? weeks : 0;
}

/**
 * A weekly or monthly wage for the days of from..to, both included: a weekly wage times days / 7, a
 * monthly wage times, for each month touched, its days in the range over the month's days; rounded
 * once. A whole month is the whole wage; a reversed range is 0.
 */
export function wageForDays(payModel: string, fixedWage: number, from: string, to: string): number {
  if (payModel === "weekly") return exact(fixedWage).times(daysInRange(from, to)).dividedBy(7).round();
  if (payModel !== "monthly") return 0;
  let total = exact(0);
  for (const month of monthsOfRange(from, to)) total = total.plus(exact(fixedWage).times(month.days).dividedBy(month.monthDays));
  return total.round();
}

/**
 * A weekly or monthly wage of the weeks or months from..to touches, each whole but for the days of
 * it outside her span, rounded once; by the days of from..to instead (`byDays`, the profit of any
 * range). The units are the weeks or months counted.
 */
export function fixedWageOf(
  payModel: string,
  fixedWage: number,
  from: string,
  to: string,
  span: WageSpan | undefined,
  { byDays = false, weekStartDay = barberDefaults.week_start_day }: { byDays?: boolean; weekStartDay?: number } = {},
): { units: number; gross: number } {
  const inside = withinSpan(span, from, to);
  if (inside === null || (payModel !== "weekly" && payModel !== "monthly")) return { units: 0, gross: 0 };
  const units = payModel === "weekly" ? countWeeks(inside.from, inside.to, weekStartDay) : countMonths(inside.from, inside.to);
  if (byDays) return { units, gross: wageForDays(payModel, fixedWage, inside.from, inside.to) };
  // Her days of one week or month, out of its days.
  const part = (first: string, last: string) => {
    const days = withinSpan(span, first, last);
    return exact(days ? daysInRange(days.from, days.to) : 0).dividedBy(daysInRange(first, last));
  };
  let total = exact(0);
  if (payModel === "weekly") {
    for (let week = weekStartOf(inside.from, weekStartDay); week <= inside.to; week = addDays(week, 7))
      total = total.plus(part(week, addDays(week, 6)).times(fixedWage));
  } else {
    for (const { month, monthDays } of monthsOfRange(inside.from, inside.to))
      total = total.plus(part(`${month}-01`, `${month}-${String(monthDays).padStart(2, "0")}`).times(fixedWage));
  }
  return { units, gross: total.round() };
}

/**
 * The kind of her pay line for an advance paid back off her pay: its amount is kept back from what
 * she is paid for the period it is dated in, as the advance's remaining falls by as much.
 */
export const advanceDeductionKind = "advance_deduction";

const wageNames: Record<string, string> = { daily: "الأجر اليومي", weekly: "الأجر الأسبوعي" };

/** The visit as pay and her statement's lines need it (a full row fits). */
export type PayVisit = Pick<AppointmentRow, "id" | "date" | "status" | "customer_id" | "paid_amount_syp" | "final_amount" | "total_amount">;

/**
 * Her completed work of the period as pay needs it: her completed services, their value and
 * commission, and the dates they fell on (the days of a daily wage without attendance).
 */
export interface BarberWork {
  count: number;
  revenue: number;
  commission: number;
  workDays: number;
}

/** Her service rows of completed visits dated from..to, and her work over them. */
export function completedWork(
  barberId: string,
  from: string,
  to: string,
  appointmentServices: readonly AppointmentServiceRow[],
  appointments: readonly Pick<AppointmentRow, "id" | "date" | "status">[],
): { completedServices: AppointmentServiceRow[]; work: BarberWork } {
  const visits = new Map(appointments.map((a) => [a.id, a]));
  const dates = new Set<string>();
  const completedServices = appointmentServices.filter((row) => {
    if (row.barber_id !== barberId) return false;
    const visit = visits.get(row.appointment_id);
    if (visit === undefined || visit.status !== "completed" || !inPeriod(visit.date, from, to)) return false;
    dates.add(visit.date);
    return true;
  });
  const work = {
    count: completedServices.length,
    revenue: sum(completedServices.map((r) => r.price_at_time)),
    commission: sum(completedServices.map((r) => r.commission_amount)),
    workDays: dates.size,
  };
  return { completedServices, work };
}

export function computeBarberPay(input: BarberPayInput): BarberPay {
  const { completedServices, work } = completedWork(input.barber.id, input.from, input.to, input.appointmentServices, input.appointments);
  return barberPayOfWork(input, work, completedServices);
}

/** Her pay from her work's totals (the summary's grouped sums, or completedWork over her rows). */
export function barberPayOfWork(
  input: Omit<BarberPayInput, "appointmentServices" | "appointments">,
  work: BarberWork,
  completedServices: AppointmentServiceRow[] = [],
): BarberPay {
  const { barber, from, to } = input;
  const payModel = barber.pay_model ? barber.pay_model : barberDefaults.pay_model;
  const fixedWage = barber.fixed_wage ? barber.fixed_wage : barberDefaults.fixed_wage;
  const totalRevenue = work.revenue;
  const commissionDues = work.commission;

  const days = input.attendanceCounts ?? countAttendance(input.attendance, barber.id, from, to);
  const hasAttendance = days.any;
  const presentDays = days.present;
  const paidLeaveDays = days.paidLeave;
  const unpaidDays = days.unpaid;

  let wageDays = 0;
  let wageWeeks = 0;
  let wageMonths = 0;
  let weeklyDeduction = 0;
  let monthlyDeduction = 0;
  let grossWage = 0;
  let baseDues = 0;
  if (payModel === "daily") {
    // Her own days of presence or of work: none falls outside her span.
    wageDays = hasAttendance
      ? presentDays + paidLeaveDays
      : work.workDays;
    baseDues = exact(fixedWage).times(wageDays).toNumber();
  } else if (payModel === "weekly" || payModel === "monthly") {
    const weekly = payModel === "weekly";
    const wage = fixedWageOf(payModel, fixedWage, from, to, input.span, { byDays: input.wageByDays, weekStartDay: barber.week_start_day ?? barberDefaults.week_start_day });
    grossWage = wage.gross;
    // Unpaid days are deducted from a wage due; outside her span none is.
    let deduction = 0;
    if (hasAttendance && unpaidDays > 0 && wage.units > 0) {
      const workDays = barber.work_days && barber.work_days.length > 0 ? barber.work_days.length : 7;
      deduction = exact(unpaidDays).times(fixedWage).dividedBy(weekly ? workDays : 30).round();
    }
    if (weekly) {
      wageWeeks = wage.units;
      weeklyDeduction = deduction;
    } else {
      wageMonths = wage.units;
      monthlyDeduction = deduction;
    }
    baseDues = exact(grossWage).minus(deduction).toNumber();
  }
  const fixed = (payModel === "weekly" || payModel === "monthly") && input.span !== undefined;
  const startedOn = fixed && input.span && input.span.from > from ? input.span.from : null;
  const endedOn = fixed && input.span && input.span.to !== null && input.span.to < to ? input.span.to : null;
  const dues = exact(baseDues).plus(commissionDues).toNumber();

  let duesLabel: string;
  if (payModel === "commission") {
    duesLabel = "إجمالي العمولات";
  } else {
    const earnsCommission = commissionDues > 0 || (barber.commission_rate ?? barberDefaults.commission_rate) > 0;
    duesLabel = (wageNames[payModel] ?? "الأجر الشهري") + (earnsCommission && commissionDues > 0 ? " + العمولات" : " المستحق");
  }

  const adjustments = input.payAdjustments.filter((r) => r.barber_id === barber.id && inPeriod(r.date, from, to));
  const totalRewards = sum(adjustments.filter((r) => r.kind === "reward").map((r) => r.amount));
  const totalPenalties = sum(adjustments.filter((r) => r.kind === "penalty").map((r) => r.amount));
  const advanceDeductions = sum(adjustments.filter((r) => r.kind === advanceDeductionKind).map((r) => r.amount));
  const barberAdvances = input.advances.filter((a) => a.barber_id === barber.id);
  const remainingAdvances = sum(barberAdvances.map((a) => a.remaining));
  const netDue = exact(dues).plus(totalRewards).minus(totalPenalties).minus(remainingAdvances).minus(advanceDeductions).toNumber();
  const paidToBarber = input.paidToBarber ?? 0;

  return {
    payModel, fixedWage, completedServices, completedCount: work.count, totalRevenue, commissionDues,
    hasAttendance, presentDays, paidLeaveDays, unpaidDays, wageDays, wageWeeks, wageMonths, weeklyDeduction,
    monthlyDeduction, grossWage, startedOn, endedOn, baseDues, dues, duesLabel, totalRewards, totalPenalties, advanceDeductions, barberAdvances, remainingAdvances,
    netDue, paidToBarber, outstandingDue: exact(netDue).minus(paidToBarber).toNumber(),
  };
}

/**
 * Whether the period holds anything of hers to settle: work, attendance, a wage due, rewards or
 * penalties, a payout, or advances still to repay. A barber made inactive is listed on her
 * statements for such a period, and only for such a period.
 */
export function hasPayInPeriod(pay: BarberPay): boolean {
  return (
    pay.completedCount > 0 ||
    pay.hasAttendance ||
    pay.baseDues !== 0 ||
    pay.totalRewards !== 0 ||
    pay.totalPenalties !== 0 ||
    pay.advanceDeductions !== 0 ||
    pay.paidToBarber !== 0 ||
    pay.remainingAdvances !== 0
  );
}

/**
 * How her remainder after the period's payouts reads: still due to her, settled, or, when she was
 * paid more than her net due, owed by her to the salon; `amount` is never negative.
 */
export function settlementOf(outstandingDue: number): { state: "due" | "settled" | "owes"; amount: number } {
  if (outstandingDue > 0) return { state: "due", amount: outstandingDue };
  if (outstandingDue < 0) return { state: "owes", amount: exact(0).minus(outstandingDue).toNumber() };
  return { state: "settled", amount: 0 };
}

/** Her commission still held in open checkout debts (SYP), each debt by `pendingBarberShare`. */
export function deferredDebtShare(debts: readonly DebtRow[], barberId: string): number {
  return sum(debts.map((debt) => pendingBarberShare(debt, barberId)));
}

export interface BarberServiceLinesInput {
  barber: PayBarber;
  completedServices: readonly AppointmentServiceRow[];
  appointments: readonly PayVisit[];
  customers: readonly CustomerRow[];
  services: readonly ServiceRow[];
  debts: readonly DebtRow[];
  /**
   * What she billed on each visit, where `completedServices` are a page of her lines and may hold
   * only some of a visit's services; by default summed from them.
   */
  herBilled?: ReadonlyMap<string, number>;
}

/** The visits of the open debts that hold a share for her. */
export function visitsOwingHer(debts: readonly DebtRow[], barberId: string): string[] {
  const ids = new Set<string>();
  for (const debt of debts) if (debt.appointment_id && holdsShareOf(debt, barberId)) ids.add(debt.appointment_id);
  return [...ids];
}

/** Her statement's lines, one per completed service, by date. */
export function barberServiceLines(input: BarberServiceLinesInput): BarberServiceLine[] {
  const { barber } = input;
  const openDebts = new Map<string, DebtRow[]>();
  for (const debt of input.debts) {
    if (isSettled(debt) || !debt.appointment_id) continue;
    openDebts.set(debt.appointment_id, [...(openDebts.get(debt.appointment_id) ?? []), debt]);
  }
  const visits = new Map(input.appointments.map((a) => [a.id, a]));
  const customers = new Map(input.customers.map((c) => [c.id, c.name]));
  const services = new Map(input.services.map((s) => [s.id, s.name]));
  // What she billed on each visit, the whole her debts' shares are spread over.
  const herPrices = new Map<string, number[]>();
  for (const r of input.completedServices) {
    if (r.barber_id !== barber.id) continue;
    const prices = herPrices.get(r.appointment_id);
    if (prices) prices.push(r.price_at_time);
    else herPrices.set(r.appointment_id, [r.price_at_time]);
  }
  const herBilledOf = new Map([...herPrices].map(([id, prices]) => [id, sum(prices)]));
  for (const [id, billed] of input.herBilled ?? []) herBilledOf.set(id, billed);
  const lines: BarberServiceLine[] = [];
  for (const row of input.completedServices) {
    const visit = visits.get(row.appointment_id);
    if (!visit) continue;
    const billed = row.price_at_time ?? 0;
    const received = lineReceived(visit, billed);

    let deferredInDebt = 0;
    const herBilled = herBilledOf.get(visit.id) ?? 0;
    const part = herBilled === 0 ? exact(1) : exact(billed).dividedBy(herBilled);
    for (const debt of openDebts.get(visit.id) ?? []) {
      const held = pendingBarberShare(debt, barber.id);
      if (held !== 0) deferredInDebt += exact(held).times(part).round();
    }

    lines.push({
      serviceId: row.id,
      date: visit.date,
      customerName: customers.get(visit.customer_id) ?? "زبونة",
      serviceName: services.get(row.service_id) ?? "خدمة",
      billed,
      received,
      commissionRate: row.commission_rate ?? 0,
      commission: row.commission_amount ?? 0,
      deferredInDebt,
    });
  }
  return lines.sort((a, b) => (a.date < b.date ? -1 : a.date > b.date ? 1 : 0));
}

const clockPattern = /^(\d{1,2}):(\d{2})/;

/** Minutes after midnight of a text beginning with H:MM or HH:MM; null otherwise. */
export function parseClock(text: string | null | undefined): number | null {
  if (typeof text !== "string") return null;
  const match = clockPattern.exec(text.trim());
  if (!match) return null;
  return Number(match[1]) * 60 + Number(match[2]);
}

/** check_out - check_in in minutes, a shift past midnight counted whole; null when a time is missing. */
export function workedMinutes(row: Pick<AttendanceRow, "check_in" | "check_out">): number | null {
  const start = parseClock(row.check_in);
  const end = parseClock(row.check_out);
  if (start === null || end === null) return null;
  const worked = end - start;
  return worked < 0 ? worked + 1440 : worked;
}

/** Her working minutes on a date, less her break; null on a day off or without readable hours. */
export function requiredMinutes(barber: PayBarber, date: string): number | null {
  if (!/^\d{4}-\d{2}-\d{2}$/.test(date)) return null;
  if (barber.work_days && barber.work_days.length > 0 && !barber.work_days.includes(weekdayOf(date))) return null;
  const start = parseClock(barber.start_time);
  const end = parseClock(barber.end_time);
  if (start === null || end === null) return null;
  const span = end - start < 0 ? end - start + 1440 : end - start;
  const required = span - (barber.break_minutes ?? 0);
  return required > 0 ? required : null;
}

/** "—" for null; else a sign "−" when negative, then "{m} د", "{h} س" or "{h} س {m} د". */
export function formatHoursMinutes(minutes: number | null | undefined): string {
  if (minutes === null || minutes === undefined || !Number.isFinite(minutes)) return "—";
  const sign = minutes < 0 ? "−" : "";
  const total = exact(Math.abs(minutes)).round();
  const h = Math.floor(total / 60);
  const m = total % 60;
  if (h === 0) return `${sign}${m} د`;
  return m === 0 ? `${sign}${h} س` : `${sign}${h} س ${m} د`;
}
