// The figures of the barbers' statements beside her pay: the attendance lines against her required
// hours, the period's rewards and penalties in order, the summary's net dues, and the payout form's
// rules (the rate a currency suggests, the amount carried over a change of currency, the checks).
// Pure; the pay itself is computeBarberPay.
import { baseCurrency, exact, sumAmounts, sypValue } from "../core/money";
import { computeBarberPay, requiredMinutes, workedMinutes, type BarberPay, type PayBarber } from "../core/pay";
import type { AdvanceRow, AppointmentRow, AppointmentServiceRow, AttendanceRow, PayAdjustmentRow } from "../core/records";
import { missingRateText, readNumber } from "../frame/kit";
import type { DateRange } from "../reports/period";

/** What one barber's pay is computed from, as read for the period. */
export interface BarberPeriodRows {
  appointments: readonly AppointmentRow[];
  appointmentServices: readonly AppointmentServiceRow[];
  attendance: readonly AttendanceRow[];
  payAdjustments: readonly PayAdjustmentRow[];
  advances: readonly AdvanceRow[];
  /** SYP paid to each barber in the period, by barber id. */
  paid: ReadonlyMap<string, number>;
}

export function barberPay(barber: PayBarber, range: DateRange, rows: BarberPeriodRows): BarberPay {
  return computeBarberPay({
    barber,
    from: range.from,
    to: range.to,
    appointmentServices: rows.appointmentServices,
    appointments: rows.appointments,
    attendance: rows.attendance,
    payAdjustments: rows.payAdjustments,
    advances: rows.advances,
    paidToBarber: rows.paid.get(barber.id) ?? 0,
  });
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

export interface NetDueLine {
  barber: PayBarber & { name: string };
  netDue: number;
}

/** Each barber's net due for the period, in the given order, and their sum. */
export function netDueLines<B extends PayBarber & { name: string }>(
  barbers: readonly B[],
  range: DateRange,
  rows: BarberPeriodRows,
): { lines: NetDueLine[]; total: number } {
  const lines = barbers.map((barber) => ({ barber, netDue: barberPay(barber, range, rows).netDue }));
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
