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
  BarberRow,
  CustomerRow,
  DebtRow,
  PayAdjustmentRow,
  RowPart,
  ServiceRow,
} from "./records";
import { addDays, countMonths, dayNumber, daysInRange, localDayOf, weekStartOf, weekdayOf, type DateRange } from "./time";

export { countMonths, weekStartOf };

/**
 * The barber as pay needs her (the store's normalised row fits): her start is the day she was added
 * (`created_at`, its local day); `is_active` is false once she is made inactive (absent: active),
 * `deactivated_on` the local day she was; `inactive_spans` each time she was made inactive and
 * active again, oldest first (`InactiveSpan`, ui/core/records.ts).
 */
export type PayBarber = Pick<BarberRow, "id"> &
  RowPart<
    "barbers",
    | "pay_model"
    | "fixed_wage"
    | "commission_rate"
    | "week_start_day"
    | "work_days"
    | "start_time"
    | "end_time"
    | "break_minutes"
    | "created_at"
    | "is_active"
    | "deactivated_on"
    | "inactive_spans"
  >;

/** Whether she is paid a fixed wage beside (or instead of) commission. */
export function paysFixedWage(barber: Pick<PayBarber, "pay_model">): boolean {
  return (barber.pay_model ? barber.pay_model : barberDefaults.pay_model) !== "commission";
}

/**
 * The days a fixed wage is due for, both included: from her start to the day she was made inactive
 * (`to` null while she is active), less the days she was inactive before she came back (`breaks`,
 * oldest first). An empty `from` sets no start; a break from "" runs from her start.
 */
export interface WageSpan {
  from: string;
  to: string | null;
  breaks?: readonly DateRange[];
}

/**
 * Her wage span: from the local day she was added to the day she was made inactive, less each time
 * she was inactive and made active again (her `inactive_spans`: paid through the day she was made
 * inactive and again from the day she came back). A barber made inactive before that day was kept
 * counts up to her last day of work or attendance (`lastDay`), and without any has no day at all.
 * Adding, deactivating or reactivating a barber today leaves earlier periods as they were.
 */
export function wageSpan(
  barber: Pick<PayBarber, "created_at" | "is_active" | "deactivated_on" | "inactive_spans">,
  lastDay: string | null = null,
): WageSpan {
  const from = barber.created_at ? localDayOf(barber.created_at) : "";
  const breaks = inactiveBreaks(barber.inactive_spans);
  const to = barber.is_active !== false ? null : barber.deactivated_on ? barber.deactivated_on : (lastDay ?? "");
  return breaks.length > 0 ? { from, to, breaks } : { from, to };
}

/** The unpaid days of each time she was inactive and came back; unreadable entries are passed over. */
function inactiveBreaks(spans: PayBarber["inactive_spans"]): DateRange[] {
  if (!Array.isArray(spans)) return [];
  const out: DateRange[] = [];
  for (const span of spans as unknown[]) {
    if (span === null || typeof span !== "object") continue;
    const { off, on } = span as { off?: unknown; on?: unknown };
    if (typeof off !== "string" || typeof on !== "string" || on === "") continue;
    const days = { from: off === "" ? "" : addDays(off, 1), to: addDays(on, -1) };
    if (days.from <= days.to) out.push(days);
  }
  return out.sort((a, b) => (a.from < b.from ? -1 : a.from > b.from ? 1 : 0));
}

/** The days of from..to inside her span, or null when there are none (her breaks aside). */
export function withinSpan(span: WageSpan | undefined, from: string, to: string): DateRange | null {
  const start = span && span.from > from ? span.from : from;
  const end = span && span.to !== null && span.to < to ? span.to : to;
  return start <= end ? { from: start, to: end } : null;
}

/** The runs of days of from..to her fixed wage is due for: inside her span, outside her breaks; in order. */
export function paidRanges(span: WageSpan | undefined, from: string, to: string): DateRange[] {
  const inside = withinSpan(span, from, to);
  if (inside === null) return [];
  let runs: DateRange[] = [inside];
  for (const gap of span?.breaks ?? []) {
    runs = runs.flatMap((run) => {
      if (gap.to < run.from || gap.from > run.to) return [run];
      const kept: DateRange[] = [];
      if (gap.from > run.from) kept.push({ from: run.from, to: addDays(gap.from, -1) });
      if (gap.to < run.to) kept.push({ from: addDays(gap.to, 1), to: run.to });
      return kept;
    });
  }
  return runs;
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
  /** A weekly or monthly wage before the deduction: for her days of the weeks or months counted. */
  grossWage: number;
  /** How `grossWage` is worked out, week by week or month by month (`fixedWageOf`). */
  wageParts: WagePart[];
  /** Her days of the period a weekly or monthly wage is due for. */
  paidDays: number;
  /** Her first paid day, when it falls after the period's first day: her start or her return (a fixed wage only). */
  startedOn: string | null;
  /** Her last paid day, when before the period's last day: the day she was made inactive or her last day at work (a fixed wage only). */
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
 * One run of the working of a weekly or monthly wage, in date order: `whole` weeks or months in a
 * row each paid whole, or `days` of her days of one week or month of `of` days.
 */
export type WagePart = { whole: number } | { days: number; of: number };

/** A weekly or monthly wage of a period: what is due, and how it is worked out. */
export interface FixedWage {
  /** The weeks or months holding a day she is paid for. */
  units: number;
  gross: number;
  /** Her days of the period the wage is due for. */
  paidDays: number;
  parts: WagePart[];
}

/**
 * A weekly or monthly wage for her days of from..to (`paidRanges`): each week (from her week start
 * day) or calendar month pays the wage times her days of it over its days. It is accrued day by day
 * inside the week or month and rounded at the ends of her runs of days, so a whole week or month is
 * exactly the wage and periods one after the other add up to the period they make together: no
 * day is paid twice or left out, whatever the ranges. Any other model has no such wage.
 */
export function fixedWageOf(
  payModel: string,
  fixedWage: number,
  from: string,
  to: string,
  span: WageSpan | undefined,
  weekStartDay: number = barberDefaults.week_start_day,
): FixedWage {
  const none: FixedWage = { units: 0, gross: 0, paidDays: 0, parts: [] };
  if (payModel !== "weekly" && payModel !== "monthly") return none;
  const weekly = payModel === "weekly";
  // The week or month holding a date: its first day and its number of days.
  const unitOf = (date: string): { start: string; size: number } => {
    if (weekly) return { start: weekStartOf(date, weekStartDay), size: 7 };
    const [y = 0, m = 1] = date.split("-").map(Number);
    return { start: `${date.slice(0, 7)}-01`, size: new Date(Date.UTC(y, m, 0)).getUTCDate() };
  };
  // The whole weeks or months from `start` (a unit's first day) to `last`, and the day after them.
  const wholeUnits = (start: string, last: string): { count: number; next: string } => {
    if (weekly) {
      const count = Math.floor(daysInRange(start, last) / 7);
      return { count, next: addDays(start, 7 * count) };
    }
    // The months before the one holding the day after `last` are whole.
    const months = (date: string) => Number(date.slice(0, 4)) * 12 + Number(date.slice(5, 7)) - 1;
    const count = months(addDays(last, 1)) - months(start);
    const index = months(start) + count;
    return { count, next: `${String(Math.floor(index / 12)).padStart(4, "0")}-${String((index % 12) + 1).padStart(2, "0")}-01` };
  };
  // The wage accrued in a unit by the end of its day `day` (1 = its first), rounded.
  const accrued = (day: number, size: number) => exact(fixedWage).times(day).dividedBy(size).round();
  // In date order: her days of one unit (a cut one may be met by two runs), or whole units in a row.
  const seen = new Map<string, { days: number; of: number; wage: number }>();
  const runs: ({ days: number; of: number; wage: number } | { whole: number })[] = [];
  let paidDays = 0;
  for (const run of paidRanges(span, from, to)) {
    for (let day = run.from; day <= run.to; ) {
      const unit = unitOf(day);
      const unitEnd = addDays(unit.start, unit.size - 1);
      if (day === unit.start && unitEnd <= run.to) {
        const whole = wholeUnits(unit.start, run.to);
        runs.push({ whole: whole.count });
        paidDays += daysInRange(unit.start, addDays(whole.next, -1));
        day = whole.next;
        continue;
      }
      const end = run.to < unitEnd ? run.to : unitEnd;
      const first = dayNumber(day) - dayNumber(unit.start) + 1;
      const last = dayNumber(end) - dayNumber(unit.start) + 1;
      let part = seen.get(unit.start);
      if (!part) {
        part = { days: 0, of: unit.size, wage: 0 };
        seen.set(unit.start, part);
        runs.push(part);
      }
      part.days += last - first + 1;
      part.wage = exact(part.wage).plus(accrued(last, unit.size)).minus(accrued(first - 1, unit.size)).toNumber();
      paidDays += last - first + 1;
      day = addDays(end, 1);
    }
  }
  if (runs.length === 0) return none;
  const parts: WagePart[] = [];
  let units = 0;
  let gross = exact(0);
  for (const run of runs) {
    // A unit met by two runs may have come to all its days.
    const whole = "whole" in run ? run.whole : run.days === run.of ? 1 : 0;
    const previous = parts[parts.length - 1];
    if (whole === 0 && !("whole" in run)) parts.push({ days: run.days, of: run.of });
    else if (previous && "whole" in previous) previous.whole += whole;
    else parts.push({ whole });
    units += "whole" in run ? run.whole : 1;
    gross = gross.plus("whole" in run ? exact(fixedWage).times(run.whole) : run.wage);
  }
  return { units, gross: gross.toNumber(), paidDays, parts };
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
  let wageParts: WagePart[] = [];
  let paidDays = 0;
  let baseDues = 0;
  if (payModel === "daily") {
    // Her own days of presence or of work: none falls outside her span.
    wageDays = hasAttendance
      ? presentDays + paidLeaveDays
      : work.workDays;
    baseDues = exact(fixedWage).times(wageDays).toNumber();
  } else if (payModel === "weekly" || payModel === "monthly") {
    const weekly = payModel === "weekly";
    const wage = fixedWageOf(payModel, fixedWage, from, to, input.span, barber.week_start_day ?? barberDefaults.week_start_day);
    grossWage = wage.gross;
    wageParts = wage.parts;
    paidDays = wage.paidDays;
    // Unpaid days are deducted from a wage due; outside her span none is.
    let deduction = 0;
    if (hasAttendance && unpaidDays > 0 && wage.paidDays > 0) {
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
  const runs = fixed ? paidRanges(input.span, from, to) : [];
  const firstPaid = runs.length > 0 ? runs[0]?.from : input.span?.from;
  const lastPaid = runs.length > 0 ? runs[runs.length - 1]?.to : (input.span?.to ?? undefined);
  const startedOn = fixed && firstPaid && firstPaid > from ? firstPaid : null;
  const endedOn = fixed && lastPaid !== undefined && lastPaid < to ? lastPaid : null;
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
    wageParts, paidDays,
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
