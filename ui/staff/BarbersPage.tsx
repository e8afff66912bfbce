// The salon's active barbers as cards: facts of pay and hours, work days, edit and deactivate.
import { useState } from "react";
import type { Barber } from "../core/store";
import { localToday } from "../core/time";
import { appStore, useAppStore } from "../frame/appStore";
import { AddButton, CardButton, EmptyBox, failureReason, PageHeader, saveFailedText } from "../frame/kit";
import { askYesNo, showMessage } from "../frame/runtime";
import { NameLink } from "../frame/widgets/NameLink";
import { BarberFormDialog } from "./BarberFormDialog";
import { barberFacts, workDaysText } from "./barberForm";
import { openBookingsFrom } from "./staffReads";

type FormState = { open: false } | { open: true; barber?: Barber };

const counts = new Intl.NumberFormat("ar-SY");

/** The deactivation question; open bookings from today on are counted in it. */
export function deactivationQuestion(openBookings: number): string {
  if (openBookings <= 0) return "إيقاف هذه الصانعة؟";
  return `إيقاف هذه الصانعة؟ لديها ${counts.format(openBookings)} من المواعيد القادمة غير المنجزة، تبقى محفوظة وتظهر في اللوحة تحت «غير مسند».`;
}

async function deactivate(barber: Barber) {
  const { adapter, clock } = appStore.getState();
  try {
    const open = await openBookingsFrom(adapter, barber.id, localToday(clock));
    if (!askYesNo(deactivationQuestion(open))) return;
    await appStore.getState().deleteBarber(barber.id);
  } catch (error) {
    showMessage(`${saveFailedText}\n${failureReason(error)}`);
  }
}

export function BarbersPage() {
  const barbers = useAppStore((s) => s.barbers);
  const [form, setForm] = useState<FormState>({ open: false });
  return (
    <div data-page-id="barbers">
      <PageHeader page="barbers">
        <AddButton label="+ إضافة صانعة" onClick={() => setForm({ open: true })} />
      </PageHeader>
      {barbers.length === 0 ? (
        <EmptyBox icon="💇" text="لا توجد صانعات بعد. أضيفي أول صانعة للبدء." />
      ) : (
        <div className="grid gap-3 md:grid-cols-2 xl:grid-cols-3">
          {barbers.map((b) => (
            <article key={b.id} data-barber={b.name} className="flex flex-col gap-2 rounded-2xl border border-slate-200 bg-white p-4 shadow-sm">
              <NameLink
                hint={`فتح بطاقة الصانعة ${b.name} للتعديل`}
                onOpen={() => setForm({ open: true, barber: b })}
                className="text-lg font-bold text-slate-800"
              >
                {b.name}
              </NameLink>
              <p className="flex flex-wrap gap-x-3 gap-y-1 text-sm text-slate-600" data-testid="barber-facts">
                {barberFacts(b).map((fact) => (
                  <span key={fact}>{fact}</span>
                ))}
                <span>
                  دوام: <bdi dir="ltr">{`${b.start_time ?? ""} - ${b.end_time ?? ""}`}</bdi>
                </span>
              </p>
              <p className="text-sm text-slate-600">أيام العمل: {workDaysText(b.work_days)}</p>
              <div className="mt-auto flex gap-2 pt-1">
                <CardButton label="تعديل" onClick={() => setForm({ open: true, barber: b })} />
                <CardButton label="إيقاف" danger onClick={() => void deactivate(b)} />
              </div>
            </article>
          ))}
        </div>
      )}
      {form.open && <BarberFormDialog barber={form.barber} onClose={() => setForm({ open: false })} />}
    </div>
  );
}
