// The totals of a visit's printed receipt, from the visit as the checkout stored it, and the barbers
// its head names.
import { appointmentPaidValue } from "../core/domain";
import { exact } from "../core/money";
import type { AppointmentRow } from "../core/records";

export type ReceiptLine = { label: string; amount: number; sign?: "-" | "+"; strong?: boolean };

export function receiptTotals(visit: AppointmentRow): ReceiptLine[] {
  const paid = appointmentPaidValue(visit);
  const final = visit.final_amount ?? 0;
  const discount = visit.discount ?? 0;
  const forgiven = visit.forgiven_amount_syp ?? 0;
  const used = visit.credit_used_syp ?? 0;
  const kept = visit.credit_granted_syp ?? 0;
  const recorded = visit.paid_amount_syp !== null && visit.paid_amount_syp !== undefined;
  const lines: ReceiptLine[] = [{ label: "الإجمالي:", amount: visit.total_amount ?? 0 }];
  if (discount > 0) lines.push({ label: "الخصم:", amount: discount, sign: "-" });
  if (recorded && paid !== final) lines.push({ label: "المستحق:", amount: final });
  lines.push({ label: "المدفوع فعلياً:", amount: paid, strong: true });
  // Credit spent and credit kept are money of their own: without them the payments below would not
  // add up to what was paid (the kept part is in the cash taken, the spent part is not).
  if (used > 0) lines.push({ label: "منها من الرصيد الدائن:", amount: used });
  if (paid > final) lines.push({ label: "منها إكرامية:", amount: exact(paid).minus(final).toNumber(), sign: "+" });
  if (kept > 0) lines.push({ label: "حُفظ رصيداً دائناً للزيارة القادمة:", amount: kept, sign: "+" });
  if (forgiven > 0) lines.push({ label: "إعفاء:", amount: forgiven });
  if (recorded && paid < final && forgiven <= 0) lines.push({ label: "الباقي ديناً:", amount: exact(final).minus(paid).toNumber() });
  return lines;
}

/**
 * The barbers the receipt's head names: those of the visit's service lines in their order (a booked
 * visit has no executing barber until its checkout), else the executing or booked barber.
 */
export function receiptBarberIds(visit: Pick<AppointmentRow, "barber_id" | "actual_barber_id">, lines: readonly { barber_id?: string | null }[]): string[] {
  const ofLines = [...new Set(lines.flatMap((l) => (l.barber_id ? [l.barber_id] : [])))];
  if (ofLines.length > 0) return ofLines;
  const main = visit.actual_barber_id || visit.barber_id;
  return main ? [main] : [];
}
