// Booking a visit for a day and time: the customer (or a walk-in), the barber, the services or a
// package, a barber per service, the warnings (working hours, a closed day, a barber on leave) and
// the expected total.
import { useState } from "react";
import { appointmentSources, appointmentSourceLabels, walkInCustomerId } from "../core/domain";
import { formatDateLabel, formatDuration, localToday } from "../core/time";
import { CustomerFormDialog } from "../customers";
import { appStore, useAppStore } from "../frame/appStore";
import { DialogActions, FormMessage, fieldClass, useSave } from "../frame/kit";
import { ModalShell } from "../frame/widgets/ModalShell";
import {
  BarberSelect,
  BookingWarnings,
  ChosenCustomer,
  CustomerPicker,
  DayAndTime,
  Distribution,
  Field,
  PackageAndServices,
  SummaryRow,
  TotalLine,
} from "./BookingParts";
import { bookingFailureText, bookingLines, chosenDuration, listTotal, workingHoursWarning, type Chosen } from "./bookingRules";

export const noServiceText = "اختر خدمة واحدة على الأقل";

export function NewBookingDialog({ onClose }: { onClose: () => void }) {
  const { customers, services, packages, selectedDate, workingHours, clock } = useAppStore((s) => ({
    customers: s.customers,
    services: s.services,
    packages: s.packages,
    selectedDate: s.selectedDate,
    workingHours: s.workingHours,
    clock: s.clock,
  }));
  const [customerId, setCustomerId] = useState<string | null>(walkInCustomerId);
  const [creating, setCreating] = useState(false);
  const [barberId, setBarberId] = useState<string | null>(null);
  const [date, setDate] = useState(selectedDate);
  const [time, setTime] = useState("10:00");
  const [source, setSource] = useState<string>("walk_in");
  const [packageId, setPackageId] = useState("");
  const [chosen, setChosen] = useState<Chosen[]>([]);
  const [notes, setNotes] = useState("");
  const save = useSave(undefined, [customerId, barberId, date, time, chosen]);

  const chosenPackage = packages.find((p) => p.id === packageId);
  const duration = chosenDuration(chosen, services);
  const list = listTotal(chosen, services);
  const expected = chosenPackage ? chosenPackage.price : list;
  const warning = workingHoursWarning(workingHours, date, time, duration);
  const customer = customers.find((c) => c.id === customerId);

  if (creating) {
    return (
      <CustomerFormDialog
        onClose={() => setCreating(false)}
        onSaved={(saved) => {
          // The new customer is the booking's.
          setCustomerId(saved.id);
          setCreating(false);
        }}
      />
    );
  }

  const confirm = () =>
    void save.run(async () => {
      if (chosen.length === 0) return noServiceText;
      try {
        await appStore.getState().addAppointment({
          customer_id: customerId ?? walkInCustomerId,
          barber_id: barberId,
          date,
          start_time: time,
          duration_minutes: duration,
          source,
          notes: notes.trim() ? notes : undefined,
          services: bookingLines(chosen, services, chosenPackage ? chosenPackage.price : null),
        });
      } catch (error) {
        return bookingFailureText(error);
      }
      onClose();
    });

  return (
    <ModalShell title="حجز جديد" onClose={onClose} wide>
      <div className="flex flex-col gap-3 text-sm" data-testid="new-booking">
        <div>
          <span className="mb-1 block text-sm font-bold text-slate-700">الزبونة *</span>
          {customerId ? (
            <ChosenCustomer customer={customer} onChange={() => setCustomerId(null)} />
          ) : (
            <CustomerPicker onPick={setCustomerId} newLabel="+ زبونة جديدة" onNew={() => setCreating(true)} />
          )}
        </div>
        {customerId && (
          <>
            <div className="grid gap-3 sm:grid-cols-2">
              <BarberSelect label="الصانعة" value={barberId} onChange={setBarberId} none="أي صانعة متاحة" />
              <Field label="المصدر">
                <select aria-label="المصدر" className={fieldClass} value={source} onChange={(e) => setSource(e.target.value)}>
                  {appointmentSources.map((s) => (
                    <option key={s} value={s}>
                      {appointmentSourceLabels[s]}
                    </option>
                  ))}
                </select>
              </Field>
              <DayAndTime
                date={date}
                time={time}
                onDate={setDate}
                onTime={setTime}
                note={date > localToday(clock) && <p className="mt-1 text-xs font-bold text-sky-700">حجز مسبق ليوم قادم ✓</p>}
              />
            </div>
            <BookingWarnings date={date} barberIds={[barberId, ...chosen.map((c) => c.barber_id)]} hours={warning} />
            <PackageAndServices label="الخدمات *" packageId={packageId} chosen={chosen} onPackage={setPackageId} onChosen={setChosen} />
            <Distribution chosen={chosen} mainBarberId={barberId} onChange={setChosen} />
            {chosen.length > 0 && (
              <div className="flex flex-col gap-1 rounded-lg bg-slate-50 p-2" data-testid="booking-summary">
                <SummaryRow label="تاريخ الحجز:" value={formatDateLabel(date)} />
                <SummaryRow label="المدة المتوقعة:" value={formatDuration(duration)} />
                <TotalLine label="الإجمالي المتوقع:" total={expected} list={list} />
              </div>
            )}
            <Field label="ملاحظات">
              <textarea aria-label="ملاحظات" className={fieldClass} rows={2} placeholder="اختياري" value={notes} onChange={(e) => setNotes(e.target.value)} />
            </Field>
            <FormMessage state={save} />
            <DialogActions tone="primary" confirmLabel="تأكيد الحجز" onConfirm={confirm} onCancel={onClose} busy={save.saving} />
          </>
        )}
      </div>
    </ModalShell>
  );
}
