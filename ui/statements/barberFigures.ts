// The figures of the barbers' statements beside her pay: the attendance lines against her required
// hours, the period's rewards and penalties in order, the summary's net dues, and the payout form's
// rules (the rate a currency suggests, the amount carried over a change of currency, the checks).
// Pure; the pay itself is barberPayOfWork over her work's sums.
import { baseCurrency, exact, settled, sumAmounts, sypValue } from "../core/money";
import {
  barberPayOfWork,
  barberServiceLines,
  type BarberServiceLine,
  type BarberServiceLinesInput,
  requiredMinutes,
  workedMinutes,
  type AttendanceCounts,
  type BarberPay,
  type BarberWork,
  type PayBarber,
  type PayVisit,
  type WagePart,
  type WageSpan,
} from "../core/pay";
import type { DateRange } from "../core/period";
import type { AdvanceRow, AppointmentServiceRow, AttendanceRow, PayAdjustmentRow } from "../core/records";
import { missingRateText, readNumber } from "../frame/kit";
import { displayNumber } from "../frame/widgets/formatMoney";

/** Her service rows with their visits: a page of her lines, or the lines of some visits. */
export interface HerLineRows {
  appointments: readonly PayVisit[];
  appointmentServices: readonly AppointmentServiceRow[];
}

/** What one barber's pay and statement are computed from, as read for the period. */
export interface BarberPeriodRows {
  /** Her completed work of the period, summed by the database. */
  work: BarberWork;
  /** The sum of her lines' received, each line's rounded as the line rounds it. */
  received: number;
  /** Her lines of the visits whose open debts hold her share: the deferred figures are worked over them. */
  debtLines: HerLineRows;
  attendance: readonly AttendanceRow[];
  payAdjustments: readonly PayAdjustmentRow[];
  advances: readonly AdvanceRow[];
  /** SYP paid to each barber in the period, by barber id. */
  paid: ReadonlyMap<string, number>;
  /** The days her fixed wage is due for. */
  span: WageSpan;
}

/**
 * What the summary computes every barber's pay from: each one's completed work of the period as
 * database sums, with the period's attendance, rewards and penalties, advances and payments.
 */
export interface BarberPeriodTotals extends Omit<BarberPeriodRows, "work" | "received" | "debtLines" | "attendance" | "span"> {
  /** The days each barber's fixed wage is due for, by barber id. */
  spans: ReadonlyMap<string, WageSpan>;
  /** Each barber's attendance of the period, by barber id. */
  attendance: ReadonlyMap<string, AttendanceCounts>;
  /** By barber id; a barber without completed services of the period has none. */
  work: ReadonlyMap<string, BarberWork>;
}

export const noWork: BarberWork = { count: 0, revenue: 0, commission: 0, workDays: 0 };

/** One barber's pay from the summary's totals. */
export function payOfTotals(barber: PayBarber, range: DateRange, totals: BarberPeriodTotals): BarberPay {
  return barberPayOfWork(
    {
      barber,
      from: range.from,
      to: range.to,
      attendance: [],
      attendanceCounts: totals.attendance.get(barber.id),
      payAdjustments: totals.payAdjustments,
      advances: totals.advances,
      paidToBarber: totals.paid.get(barber.id) ?? 0,
      span: totals.spans.get(barber.id),
    },
    totals.work.get(barber.id) ?? noWork,
  );
}

/** One barber's work of a range: `barber_id`, `sum_price_at_time`, `sum_commission_amount`, `count`. */
export type WorkGroup = Record<string, unknown>;

/** Each barber's work from her group of the range; the days worked only where given (`days`), 0 elsewhere. */
export function workOfGroups(groups: readonly WorkGroup[], days: ReadonlyMap<string, number>): Map<string, BarberWork> {
  const work = new Map<string, BarberWork>();
  for (const group of groups)
    if (typeof group.barber_id === "string")
      work.set(group.barber_id, {
        count: Number(group.count ?? 0),
        revenue: settled(group.sum_price_at_time),
        commission: settled(group.sum_commission_amount),
        workDays: 0,
      });
  for (const [barberId, n] of days) work.set(barberId, { ...(work.get(barberId) ?? noWork), workDays: n });
  return work;
}

export function barberPay(barber: PayBarber, range: DateRange, rows: BarberPeriodRows): BarberPay {
  return barberPayOfWork(
    {
      barber,
      from: range.from,
      to: range.to,
      attendance: rows.attendance,
      payAdjustments: rows.payAdjustments,
      advances: rows.advances,
      paidToBarber: rows.paid.get(barber.id) ?? 0,
      span: rows.span,
    },
    rows.work,
  );
}

/**
 * Her lines from a page of her rows (or the rows of some visits), by date; `debtLines` give what
 * she billed on each visit of her open debts, which a page may hold only part of.
 */
export function herLines(
  barber: PayBarber,
  rows: HerLineRows,
  debtLines: HerLineRows,
  names: Omit<BarberServiceLinesInput, "barber" | "completedServices" | "appointments" | "herBilled">,
): BarberServiceLine[] {
  const herBilled = new Map<string, number>();
  for (const r of debtLines.appointmentServices) herBilled.set(r.appointment_id, exact(herBilled.get(r.appointment_id) ?? 0).plus(r.price_at_time ?? 0).toNumber());
  return barberServiceLines({ barber, completedServices: rows.appointmentServices, appointments: rows.appointments, herBilled, ...names });
}

const byDate = <T extends { date: string }>(rows: readonly T[]): T[] =>
  [...rows].sort((a, b) => (a.date < b.date ? -1 : a.date > b.date ? 1 : 0));

const inRange = (date: string | null | undefined, range: DateRange) => !!date && range.from <= date && date <= range.to;

export interface AttendanceLine {
  row: AttendanceRow;
  actual: number | null;
  required: number | null;
  difference: number | null;
}

/** Her attendance of the period, oldest first, with the worked and required minutes. */
export function attendanceLines(barber: PayBarber, rows: readonly AttendanceRow[], range: DateRange): AttendanceLine[] {
  return byDate(rows.filter((r) => r.barber_id === barber.id && inRange(r.date, range))).map((row) => {
    const actual = workedMinutes(row);
    const required = requiredMinutes(barber, row.date);
    return { row, actual, required, difference: actual !== null && required !== null ? actual - required : null };
  });
}

/** Her rewards and penalties of the period, oldest first. */
export function adjustmentLines(barberId: string, rows: readonly PayAdjustmentRow[], range: DateRange): PayAdjustmentRow[] {
  return byDate(rows.filter((r) => r.barber_id === barberId && inRange(r.date, range)));
}

/**
 * The working of a weekly or monthly wage as her statement writes it, week by week or month by
 * month in date order: "{n} × {wage}" for weeks or months paid whole, "{days} ÷ {of} × {wage}" for
 * her days of one cut by the period, her start, her return or her last day; "٠ × {wage}" when none.
 */
export function wageWorking(parts: readonly WagePart[], wage: string): string {
  if (parts.length === 0) return `${displayNumber(0)} × ${wage}`;
  return parts
    .map((part) => ("whole" in part ? `${displayNumber(part.whole)} × ${wage}` : `${displayNumber(part.days)} ÷ ${displayNumber(part.of)} × ${wage}`))
    .join(" + ");
}

/** Her name as the statements list her: a barber made inactive is marked so. */
export function listedName(barber: { name: string; is_active?: boolean | null }): string {
  return barber.is_active === false ? `${barber.name} (موقوفة)` : barber.name;
}

export interface NetDueLine {
  barber: PayBarber & { name: string };
  netDue: number;
}

/** Each barber's net due for the period, in the given order, and their sum. */
export function netDueLines<B extends PayBarber & { name: string }>(
  barbers: readonly B[],
  range: DateRange,
  totals: BarberPeriodTotals,
): { lines: NetDueLine[]; total: number } {
  const lines = barbers.map((barber) => ({ barber, netDue: payOfTotals(barber, range, totals).netDue }));
  return { lines, total: sumAmounts(lines.map((l) => l.netDue)) };
}

/** Two decimals for a foreign amount, whole SYP. */
function roundFor(currency: string, value: ReturnType<typeof exact>): number {
  return currency === baseCurrency ? value.round() : value.times(100).round() / 100;
}

/**
 * The amount typed in `from` carried over to `to`: its SYP value at the old rate, divided by the new
 * one. Without a usable rate on either side, or without a readable amount, the field is cleared.
 */
export function carryAmount(text: string, from: { currency: string; rate: number | null }, to: { currency: string; rate: number | null }): string {
  const reading = readNumber(text, { label: "المبلغ", empty: "none" });
  if (!reading.ok || reading.value === null) return "";
  if (from.currency === to.currency) return text;
  if (from.rate === null || !(from.rate > 0) || to.rate === null || !(to.rate > 0)) return "";
  const syp = exact(reading.value).times(from.rate);
  return String(roundFor(to.currency, syp.dividedBy(to.rate)));
}

export const payoutAmountText = "أدخلي مبلغاً أكبر من صفر";
export const payoutRateText = "سعر الصرف يجب أن يكون أكبر من صفر";

export interface PayoutValues {
  amount: string;
  currency: string;
  rate: string;
  date: string;
  notes: string;
}

export type PayoutCheck =
  | { ok: true; value: { amount: number; currency: string; rate: number; date: string; notes?: string } }
  | { ok: false; message: string };

/** The payout as the store gets it, or the line that refuses it. */
export function checkPayout(v: PayoutValues): PayoutCheck {
  const amount = readNumber(v.amount, { label: "المبلغ" });
  if (!amount.ok) return amount;
  if (!((amount.value ?? 0) > 0)) return { ok: false, message: payoutAmountText };
  let rate = 1;
  if (v.currency !== baseCurrency) {
    if (v.rate.trim() === "") return { ok: false, message: missingRateText };
    const typed = readNumber(v.rate, { label: "سعر الصرف" });
    if (!typed.ok) return typed;
    if (!((typed.value ?? 0) > 0)) return { ok: false, message: payoutRateText };
    rate = typed.value ?? 0;
  }
  const notes = v.notes.trim();
  return { ok: true, value: { amount: amount.value ?? 0, currency: v.currency, rate, date: v.date, ...(notes ? { notes } : {}) } };
}

/** The SYP value the payout line shows: round(amount x rate), or null while either cannot be read. */
export function payoutSyp(v: Pick<PayoutValues, "amount" | "currency" | "rate">): number | null {
  const amount = readNumber(v.amount, { label: "المبلغ" });
  const rate = v.currency === baseCurrency ? { ok: true as const, value: 1 } : readNumber(v.rate, { label: "سعر الصرف", empty: "none" });
  if (!amount.ok || !rate.ok || rate.value === null || !(rate.value > 0)) return null;
  return sypValue(amount.value ?? 0, v.currency, rate.value);
}
