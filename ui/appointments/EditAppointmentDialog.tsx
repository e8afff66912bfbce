// Changing a visit that is not completed: customer, barber, day and hour, status, services and
// their barbers, notes. Services are sent only when they changed, so kept rows keep their prices.
import { useState } from "react";
import { appointmentStatuses, appointmentStatusLabels } from "../core/domain";
import type { AppointmentRow } from "../core/records";
import { isRefusal } from "../core/store/refusals";
import { formatDuration } from "../core/time";
import { appStore, useAppStore } from "../frame/appStore";
import { DialogActions, FormMessage, fieldClass, useSave } from "../frame/kit";
import { ModalShell } from "../frame/widgets/ModalShell";
import { BarberSelect, BookingWarnings, DayAndTime, Distribution, Field, ServiceToggles, SummaryRow, TotalLine } from "./BookingParts";
import {
  bookingFailureText,
  chosenDuration,
  completedEditText,
  chosenFromRows,
  editExpectedTotal,
  editPatch,
  listTotal,
  longConflictText,
  moveMainBarber,
  toggleService,
  type Chosen,
} from "./bookingRules";
import { noServiceText } from "./NewBookingDialog";

export function EditAppointmentDialog({ visit, onClose }: { visit: AppointmentRow; onClose: () => void }) {
  const { customers, services, dayServices, barbers } = useAppStore((s) => ({
    customers: s.customers,
    services: s.services,
    dayServices: s.dayServices,
    barbers: s.barbers,
  }));
  const [visitRows] = useState(() => dayServices.filter((r) => r.appointment_id === visit.id));
  const [original] = useState(() => {
    const main = visit.barber_id ?? null;
    return { barber_id: main, chosen: chosenFromRows(dayServices.filter((r) => r.appointment_id === visit.id), main) };
  });
  const [customerId, setCustomerId] = useState(visit.customer_id);
  const [barberId, setBarberId] = useState<string | null>(original.barber_id);
  const [date, setDate] = useState(visit.date);
  const [time, setTime] = useState(visit.start_time);
  const [status, setStatus] = useState(visit.status);
  const [chosen, setChosen] = useState<Chosen[]>(original.chosen);
  const [notes, setNotes] = useState(visit.notes ?? "");
  const save = useSave(undefined, [customerId, barberId, date, time, status, chosen]);

  const offered = customers.filter((c) => !c.is_archived || c.id === visit.customer_id);
  const duration = chosenDuration(chosen, services);

  const confirm = () =>
    void save.run(async () => {
      if (chosen.length === 0) return noServiceText;
      const store = appStore.getState();
      try {
        await store.updateAppointment(visit.id, editPatch({ customer_id: customerId, barber_id: barberId, date, start_time: time, notes, chosen }, original, services));
      } catch (error) {
        if (isRefusal(error, "BARBER_CONFLICT") && error.detail && "customer_name" in error.detail) {
          const named = error.detail.barber_name || barbers.find((b) => b.id === barberId)?.name;
          return longConflictText(error.detail, time, duration, named);
        }
        // Completed meanwhile (checked out from another screen): its refusal alone.
        if (isRefusal(error, "COMPLETED_APPOINTMENT")) return completedEditText;
        return bookingFailureText(error);
      }
      if (status !== visit.status) {
        try {
          await store.updateAppointmentStatus(visit.id, status);
        } catch (error) {
          return bookingFailureText(error);
        }
      }
      onClose();
    });

  return (
    <ModalShell title="تعديل الموعد" onClose={onClose} wide>
      <div className="flex flex-col gap-3 text-sm" data-testid="edit-appointment">
        <Field label="الزبونة">
          <select aria-label="الزبونة" className={fieldClass} value={customerId} onChange={(e) => setCustomerId(e.target.value)}>
            {offered.map((c) => (
              <option key={c.id} value={c.id}>
                {c.name}
                {c.is_archived ? " (مؤرشف)" : ""}
              </option>
            ))}
          </select>
        </Field>
        <div className="grid gap-3 sm:grid-cols-2">
          <BarberSelect
            label="الصانعة"
            value={barberId}
            none="أي صانعة متاحة"
            onChange={(next) => {
              setChosen(moveMainBarber(chosen, barberId, next));
              setBarberId(next);
            }}
          />
          <Field label="حالة الموعد">
            <select aria-label="حالة الموعد" className={fieldClass} value={status} onChange={(e) => setStatus(e.target.value)}>
              {appointmentStatuses
                .filter((s) => s !== "completed")
                .map((s) => (
                  <option key={s} value={s}>
                    {appointmentStatusLabels[s]}
                  </option>
                ))}
            </select>
          </Field>
          <DayAndTime date={date} time={time} onDate={setDate} onTime={setTime} />
        </div>
        <BookingWarnings date={date} barberIds={[barberId, ...chosen.map((c) => c.barber_id)]} />
        <p className="text-xs text-slate-500">
          يمكن تصحيح الحالة هنا (مثلاً إعادة فتح موعد ملغى، أو تحويل "لم يحضر" إلى "حضر"). أما ضبط الحالة "مكتمل" فيتم عبر زر "إنهاء وقبض".
        </p>
        <ServiceToggles label="الخدمات" chosen={chosen} onToggle={(id) => setChosen(toggleService(chosen, id))} />
        <Distribution chosen={chosen} mainBarberId={barberId} onChange={setChosen} />
        <div className="flex flex-col gap-1 rounded-lg bg-slate-50 p-2">
          <SummaryRow label="المدة المتوقعة:" value={formatDuration(duration)} />
          <TotalLine label="الإجمالي المتوقع:" total={editExpectedTotal(chosen, visitRows, services)} list={listTotal(chosen, services)} />
        </div>
        <Field label="ملاحظات">
          <textarea aria-label="ملاحظات" className={fieldClass} rows={2} value={notes} onChange={(e) => setNotes(e.target.value)} />
        </Field>
        <FormMessage state={save} />
        <DialogActions tone="primary" confirmLabel="حفظ التعديلات" onConfirm={confirm} onCancel={onClose} busy={save.saving} />
      </div>
    </ModalShell>
  );
}
