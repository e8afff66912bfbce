// The totals of a visit's printed receipt, from the visit as the checkout stored it.
import { appointmentPaidValue } from "../core/domain";
import { exact } from "../core/money";
import type { AppointmentRow } from "../core/records";

export type ReceiptLine = { label: string; amount: number; sign?: "-" | "+"; strong?: boolean };

export function receiptTotals(visit: AppointmentRow): ReceiptLine[] {
  const paid = appointmentPaidValue(visit);
  const final = visit.final_amount ?? 0;
  const discount = visit.discount ?? 0;
  const forgiven = visit.forgiven_amount_syp ?? 0;
  const recorded = visit.paid_amount_syp !== null && visit.paid_amount_syp !== undefined;
  const lines: ReceiptLine[] = [{ label: "الإجمالي:", amount: visit.total_amount ?? 0 }];
  if (discount > 0) lines.push({ label: "الخصم:", amount: discount, sign: "-" });
  if (recorded && paid !== final) lines.push({ label: "المستحق:", amount: final });
  lines.push({ label: "المدفوع فعلياً:", amount: paid, strong: true });
  if (paid > final) lines.push({ label: "منها إكرامية:", amount: exact(paid).minus(final).toNumber(), sign: "+" });
  if (forgiven > 0) lines.push({ label: "إعفاء:", amount: forgiven });
  if (recorded && paid < final && forgiven <= 0) lines.push({ label: "الباقي ديناً:", amount: exact(final).minus(paid).toNumber() });
  return lines;
}
