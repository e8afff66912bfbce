// The receipt of a visit as the checkout stored it, shown right after the checkout and printed on an
// 80 mm roll: the salon, the customer and the barbers of its services, the services, the totals, the
// payments. It reads the store, which reloads the visit after every checkout.
import { paymentMethodLabels, type PaymentMethod } from "../core/domain";
import { formatDateLabel } from "../core/time";
import { useAppStore } from "../frame/appStore";
import { CancelButton } from "../frame/kit";
import { displayDigits, displayLocale, formatMoney, formatMoneyWithOriginal } from "../frame/widgets/formatMoney";
import { printDocument } from "../frame/widgets/printDocument";
import { useDayNames } from "./appointmentReads";
import { receiptBarberIds, receiptTotals } from "./receipt";

const mmPerPx = 25.4 / 96;

/**
 * The receipt's paper: 80 mm wide and as long as the receipt as the screen shows it, with room to
 * spare (paper type runs a little longer than screen type), no page margin.
 */
export function receiptPageRule(heightPx: number): string {
  const length = Math.ceil(heightPx * mmPerPx) + 40;
  return `@page { size: 80mm ${length}mm; margin: 0; }`;
}

export function PaymentReceipt({ appointmentId, onClose }: { appointmentId: string; onClose: () => void }) {
  const { visit, dayServices, dayPayments, customers, salonName, clock } = useAppStore((s) => ({
    visit: s.appointments.find((a) => a.id === appointmentId),
    dayServices: s.dayServices,
    dayPayments: s.dayPayments,
    customers: s.customers,
    salonName: s.salonName,
    clock: s.clock,
  }));
  const names = useDayNames();
  if (!visit) return null;
  const lines = dayServices.filter((r) => r.appointment_id === appointmentId);
  const payments = dayPayments.filter((p) => p.appointment_id === appointmentId);
  const customer = customers.find((c) => c.id === visit.customer_id);
  const barbersNamed = receiptBarberIds(visit, lines).map((id) => names.barberName(id) ?? "").filter(Boolean).join("، ");
  const multiBarber = new Set(lines.map((l) => l.barber_id).filter(Boolean)).size > 1;
  const time = clock.now().toLocaleTimeString(displayLocale);

  const print = () => {
    const area = document.querySelector<HTMLElement>(`[data-receipt="${appointmentId}"]`);
    printDocument(`${salonName} — إيصال قبض`, "printing-receipt", receiptPageRule(area?.scrollHeight ?? 600));
  };

  const rule = "border-t border-dashed border-slate-400";
  return (
    <div className="flex flex-col items-center gap-3">
      <div data-receipt={appointmentId} className="printable-area w-[80mm] max-w-full bg-white px-[4mm] py-2 text-[12px] leading-5 text-slate-900">
        <div className="border-b border-dashed border-slate-400 pb-2 text-center" data-testid="receipt-head">
          <div className="text-base font-bold">{salonName}</div>
          <div className="font-bold">إيصال قبض</div>
          <div>
            {displayDigits(`${formatDateLabel(visit.date)} — ${time}`)}
          </div>
        </div>
        <div className="py-1.5">
          <Row label="الزبونة:" value={customer?.name ?? ""} />
          {barbersNamed && <Row label="الصانعة:" value={barbersNamed} />}
        </div>
        <div className={`${rule} py-1.5`}>
          {lines.map((line) => {
            const barber = multiBarber && line.barber_id ? names.barberName(line.barber_id) : undefined;
            return <Row key={line.id} label={`${names.serviceName(line.service_id) ?? ""}${barber ? ` (${barber})` : ""}`} value={formatMoney(line.price_at_time)} />;
          })}
        </div>
        <div className={`${rule} py-1.5`} data-testid="receipt-totals">
          {receiptTotals(visit).map((line) => (
            <div key={line.label} className={line.strong ? "my-0.5 border-t border-slate-400 pt-0.5 font-bold" : ""}>
              <Row label={line.label} value={`${line.sign ? `${line.sign} ` : ""}${formatMoney(line.amount)}`} />
            </div>
          ))}
        </div>
        {payments.length > 0 && (
          <div className={`${rule} py-1.5`} data-testid="receipt-payments">
            {payments.map((p) => (
              <Row key={p.id} label={paymentMethodLabels[p.method as PaymentMethod] ?? p.method} value={formatMoneyWithOriginal(p.amount_syp, p.amount, p.currency)} />
            ))}
          </div>
        )}
        <div className={`${rule} pt-2 text-center`}>
          <div>شكراً لزيارتكم</div>
          <div className="text-[10px] text-slate-500">تطوير: أورفينتا</div>
        </div>
      </div>
      <div className="no-print flex gap-2">
        <button type="button" onClick={print} className="rounded-lg bg-primary px-5 py-2 text-sm font-bold text-white hover:bg-primary-dark">
          🖨️ طباعة
        </button>
        <CancelButton onClick={onClose} label="تم" />
      </div>
    </div>
  );
}

/** A label on the right and its value on the left; a long label wraps, the value never does. */
function Row({ label, value }: { label: string; value: string }) {
  return (
    <div className="flex items-baseline justify-between gap-2">
      <span className="min-w-0 break-words">{label}</span>
      <span className="shrink-0 whitespace-nowrap" dir="rtl">
        {value}
      </span>
    </div>
  );
}
