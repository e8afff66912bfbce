// A walk-in served now: her name (or the walk-in customer), who served her and the services; the
// visit is recorded today, now, in progress, and handed on to the checkout.
import { useState } from "react";
import { walkInCustomerId } from "../core/domain";
import type { AppointmentRow } from "../core/records";
import { formatDuration, localToday } from "../core/time";
import { appStore, useAppStore } from "../frame/appStore";
import { DialogActions, FormMessage, fieldClass, formPart, useSave } from "../frame/kit";
import { ModalShell } from "../frame/widgets/ModalShell";
import { BarberSelect, BookingWarnings, ChosenCustomer, CustomerPicker, ErrorLine, Field, PackageAndServices, SummaryRow, TotalLine } from "./BookingParts";
import { bookingLines, chosenDuration, listTotal, type Chosen } from "./bookingRules";
import { noServiceText } from "./NewBookingDialog";
import { phoneFieldClass } from "../frame/widgets/PhoneText";

export function QuickServiceDialog({ onClose, onCreated }: { onClose: () => void; onCreated: (visit: AppointmentRow) => void }) {
  const { customers, services, packages, clock } = useAppStore((s) => ({
    customers: s.customers,
    services: s.services,
    packages: s.packages,
    clock: s.clock,
  }));
  const [customerId, setCustomerId] = useState<string | null>(walkInCustomerId);
  const [quick, setQuick] = useState<{ name: string; phone: string } | null>(null);
  const [quickError, setQuickError] = useState<string | null>(null);
  const [barberId, setBarberId] = useState<string | null>(null);
  const [packageId, setPackageId] = useState("");
  const [chosen, setChosen] = useState<Chosen[]>([]);
  const [notes, setNotes] = useState("");
  const save = useSave(undefined, [customerId, barberId, chosen]);
  // The line asking for her name goes as soon as a name is typed.
  const addCustomer = useSave(undefined, [quick?.name.trim() ?? ""]);

  const chosenPackage = packages.find((p) => p.id === packageId);
  const list = listTotal(chosen, services);
  const close = () => {
    if (!save.saving) onClose();
  };

  const saveQuickCustomer = () =>
    void addCustomer.run(async () => {
      if (!quick) return;
      const name = quick.name.trim();
      setQuickError(null);
      if (!name) return "أدخل اسم الزبونة الجديدة أو ألغِ الإنشاء";
      try {
        const phone = quick.phone.trim();
        const row = await appStore.getState().addCustomer(phone ? { name, phone } : { name });
        setCustomerId(row.id);
        setQuick(null);
      } catch (error) {
        setQuickError(`تعذّر إنشاء الزبونة لخطأ غير متوقع: ${error instanceof Error ? error.message : String(error)}`);
      }
    });

  const confirm = () =>
    void save.run(async () => {
      if (chosen.length === 0) return noServiceText;
      let row: AppointmentRow | null = null;
      try {
        // Every service is done by the barber chosen here.
        row = await appStore.getState().addQuickService({
          customer_id: customerId ?? walkInCustomerId,
          barber_id: barberId,
          notes: notes.trim() ? notes : undefined,
          services: bookingLines(
            chosen.map((c) => ({ service_id: c.service_id, barber_id: barberId })),
            services,
            chosenPackage ? chosenPackage.price : null,
          ),
        });
      } catch (error) {
        return `تعذّر تسجيل الخدمة لخطأ غير متوقع: ${error instanceof Error ? error.message : String(error)}`;
      }
      if (!row) return "تعذّر تسجيل الخدمة السريعة — أعد المحاولة";
      onCreated(row);
    });

  return (
    <ModalShell title="⚡ خدمة سريعة — زبونة مباشرة" onClose={close} wide>
      <div className="flex flex-col gap-3 text-sm" data-testid="quick-service">
        <p className="rounded-lg bg-amber-50 px-3 py-2 text-xs text-amber-800">
          لزبونة جاء بلا موعد ونُفّذت خدمته الآن: سجّل الزبونة والصانعة والخدمات، وستنتقل مباشرة إلى نافذة القبض نفسها المستعملة للمواعيد — فيدخل المبلغ صندوق اليومية وتُحسب عمولة الصانعة كالمعتاد، وتُميَّز العملية بشارة «مباشر».
        </p>
        <div>
          <span className="mb-1 block text-sm font-bold text-slate-700">الزبونة</span>
          {quick ? (
            <div className="flex flex-col gap-2 rounded-lg border border-slate-200 p-2" {...formPart}>
              <Field label="اسم الزبونة *">
                <input aria-label="اسم الزبونة *" autoFocus className={fieldClass} value={quick.name} onChange={(e) => setQuick({ ...quick, name: e.target.value })} />
              </Field>
              <Field label="الهاتف (اختياري)">
                <input aria-label="الهاتف (اختياري)" dir="ltr" inputMode="tel" className={`${fieldClass} ${phoneFieldClass(quick.phone)}`} value={quick.phone} onChange={(e) => setQuick({ ...quick, phone: e.target.value })} />
              </Field>
              <ErrorLine text={addCustomer.check ?? quickError} />
              <DialogActions
                tone="primary"
                confirmLabel="احفظ واختر الزبونة"
                onConfirm={saveQuickCustomer}
                onCancel={() => {
                  setQuick(null);
                  setQuickError(null);
                }}
                busy={addCustomer.saving}
              />
              <p className="text-xs text-slate-500">يُنشأ الزبونة في قائمة الزبونات الدائمة فتتراكم زياراتها ومبالغه وكشوفه عبر الأيام.</p>
            </div>
          ) : customerId ? (
            <ChosenCustomer customer={customers.find((c) => c.id === customerId)} onChange={() => setCustomerId(null)} />
          ) : (
            <CustomerPicker onPick={setCustomerId} newLabel="+ زبونة جديدة سريع (اسم وهاتف)" onNew={() => setQuick({ name: "", phone: "" })} />
          )}
        </div>
        <div>
          <BarberSelect label="الصانعة المنفّذ" value={barberId} onChange={setBarberId} none="بدون صانعة (يُرحَّل المبلغ للصندوق دون عمولة)" />
          <p className="mt-1 text-xs text-slate-500">اختر من نفّذ الخدمة فعلياً لتُحسب عمولته أو أجره في كشفه — يمكن أيضاً الإسناد لاحقاً قبل القبض.</p>
        </div>
        <BookingWarnings date={localToday(clock)} barberIds={[barberId]} />
        <PackageAndServices label="الخدمات المنفذة *" packageId={packageId} chosen={chosen} onPackage={setPackageId} onChosen={setChosen} />
        {chosen.length > 0 && (
          <div className="flex flex-col gap-1 rounded-lg bg-slate-50 p-2">
            <SummaryRow label="وقت التسجيل:" value="الآن — اليوم الحالي" />
            <SummaryRow label="المدة الكلية:" value={formatDuration(chosenDuration(chosen, services))} />
            <TotalLine label="الإجمالي:" total={chosenPackage ? chosenPackage.price : list} list={list} />
          </div>
        )}
        <Field label="ملاحظات">
          <textarea aria-label="ملاحظات" className={fieldClass} rows={2} placeholder="اختياري" value={notes} onChange={(e) => setNotes(e.target.value)} />
        </Field>
        <FormMessage state={save} />
        <DialogActions
          tone="primary"
          confirmLabel="⚡ تسجيل والمتابعة إلى القبض"
          busyLabel="جارٍ التسجيل..."
          onConfirm={confirm}
          onCancel={onClose}
          busy={save.saving}
          confirmDisabled={chosen.length === 0}
        />
      </div>
    </ModalShell>
  );
}
