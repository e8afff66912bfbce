// Leaves: each barber's balance for the year, the entry card, and the record of leaves.
import { useState } from "react";
import { bookingsInLeave } from "../core/leaves";
import type { AppointmentRow, LeaveRow } from "../core/records";
import { isRefusal } from "../core/store/refusals";
import { formatDateLabel, localToday } from "../core/time";
import { appStore, useAppStore } from "../frame/appStore";
import { CardButton, fieldClass, FormMessage, NumberField, parseTypedNumber, refusalLinesAt, SaveButton, useKeyedRead, useSave } from "../frame/kit";
import { askYesNo } from "../frame/runtime";
import { DateInput } from "../frame/widgets/DateInput";
import { isoToDisplayDate } from "../frame/widgets/dateText";
import { BarberChoice, deleteAfterYes, HrCard, useBarberName } from "./AdjustmentsPanel";
import { addReady, checkLeave, leaveBalance, leaveBalanceQuestion, leaveBookingsHead, leaveBookingsUnread, leaveDaysField, leaveLastDayLabel, type LeaveBalance } from "./hrRules";
import { hrPageSize, readLeaves, readPaidLeavesOfYear } from "./staffReads";

const figures = new Intl.NumberFormat("ar-SY");
const figure = (n: number) => figures.format(n);

/** What the last recorded leave falls on: her bookings in its days (none listed when it fell on none). */
type LeaveBookings = { name: string; visits: AppointmentRow[] } | { name: string; unread: true };

function LeaveBookingsNote({ note, onClose }: { note: LeaveBookings; onClose: () => void }) {
  const customers = useAppStore((s) => s.customers);
  const customerName = (id: string) => customers.find((c) => c.id === id)?.name ?? "زبونة";
  return (
    <div role="status" data-testid="leave-bookings" className="flex items-start gap-2 rounded-lg border border-amber-300 bg-amber-50 p-3 text-sm text-amber-900">
      <div className="min-w-0 flex-1">
        {"unread" in note ? (
          <p className="font-bold">{leaveBookingsUnread(note.name)}</p>
        ) : (
          <>
            <p className="font-bold">{leaveBookingsHead(note.name, note.visits.length, figure)}</p>
            <ul className="mt-1 max-h-48 list-inside list-disc overflow-y-auto">
              {note.visits.map((v) => (
                <li key={v.id} data-booking={v.id}>
                  {formatDateLabel(v.date)} · <bdi dir="ltr">{v.start_time}</bdi> · {customerName(v.customer_id)}
                </li>
              ))}
            </ul>
          </>
        )}
      </div>
      <button type="button" title="إغلاق الرسالة" aria-label="إغلاق الرسالة" className="px-1 text-lg leading-none" onClick={onClose}>
        ×
      </button>
    </div>
  );
}

function LeaveEntry({ balanceOf, onAdded }: { balanceOf: (barberId: string) => LeaveBalance | null; onAdded: () => void }) {
  const today = localToday(appStore.getState().clock);
  const [barberId, setBarberId] = useState("");
  const [kind, setKind] = useState<"paid" | "unpaid">("paid");
  const [days, setDays] = useState("1");
  const [from, setFrom] = useState(today);
  const [to, setTo] = useState(today);
  const [reason, setReason] = useState("");
  const save = useSave(refusalLinesAt.staff, [barberId, kind, days, from, to]);
  const [booked, setBooked] = useState<LeaveBookings | null>(null);
  const nameOf = useBarberName();
  const balance = barberId ? balanceOf(barberId) : null;

  const changeDates = (first: string, last: string) => {
    setFrom(first);
    setTo(last);
    setDays(String(leaveDaysField(first, last)));
  };

  const onAdd = () =>
    void save
      .run(async () => {
        const check = checkLeave(days, from, to);
        if (!check.ok) return check.message;
        const question = balance ? leaveBalanceQuestion(kind, balance.rest, check.days, figure) : null;
        if (question && !askYesNo(question)) return;
        setBooked(null);
        try {
          await appStore.getState().addLeave({ barber_id: barberId, kind, from_date: from, to_date: to, days: check.days, reason: reason.trim() || undefined });
        } catch (error) {
          if (isRefusal(error, "LEAVE_OVERLAPS") && error.detail && "from_date" in error.detail) return refusalLinesAt.leave.LEAVE_OVERLAPS(error.detail);
          throw error;
        }
        setReason("");
        // The leave is recorded whatever it falls on; the bookings in its days are listed to be moved.
        const name = nameOf(barberId);
        try {
          const visits = await bookingsInLeave(appStore.getState(), barberId, from, to);
          setBooked(visits.length > 0 ? { name, visits } : null);
        } catch {
          setBooked({ name, unread: true });
        }
      })
      .then((done) => done && onAdded());

  return (
    <HrCard title="تسجيل إجازة" testId="leave-entry">
      <div className="grid gap-2 sm:grid-cols-2 lg:grid-cols-3">
        <BarberChoice value={barberId} onChange={setBarberId} first="اختر الصانعة..." label="الصانعة" />
        <select className={fieldClass} aria-label="نوع الإجازة" value={kind} onChange={(e) => setKind(e.target.value as "paid" | "unpaid")}>
          <option value="paid">مدفوعة الأجر</option>
          <option value="unpaid">غير مدفوعة</option>
        </select>
        <NumberField value={days} onChange={setDays} placeholder="عدد الأيام" ariaLabel="عدد الأيام" whole />
        <label className="flex items-center gap-2 text-sm text-slate-600">
          <span className="shrink-0">أول يوم</span>
          <DateInput value={from} onChange={(d) => d && changeDates(d, to)} hint={false} aria-label="أول يوم" className="flex-1" />
        </label>
        <label className="flex items-center gap-2 text-sm text-slate-600">
          <span className="shrink-0">{leaveLastDayLabel}</span>
          <DateInput value={to} onChange={(d) => d && changeDates(from, d)} hint={false} aria-label={leaveLastDayLabel} className="flex-1" />
        </label>
        <input className={fieldClass} value={reason} placeholder="السبب" aria-label="السبب" onChange={(e) => setReason(e.target.value)} />
      </div>
      {balance && kind === "paid" && (
        <p className="text-sm text-slate-600" data-testid="leave-rest">{`الرصيد المتبقي لهذه الصانعة هذا العام: ${figure(balance.rest)} يوم`}</p>
      )}
      <FormMessage state={save} />
      {booked && <LeaveBookingsNote note={booked} onClose={() => setBooked(null)} />}
      <div>
        <SaveButton save={save} onClick={onAdd} label="+ تسجيل الإجازة" disabled={!addReady(barberId, parseTypedNumber(days), days)} />
      </div>
    </HrCard>
  );
}

function LeaveLine({ row, name, onDeleted }: { row: LeaveRow; name: string; onDeleted: () => void }) {
  return (
    <li data-leave={row.id} className="flex flex-wrap items-center gap-3 py-2">
      <span className={`rounded-full px-2.5 py-0.5 text-xs font-bold ${row.kind === "paid" ? "bg-pink-50 text-pink-700" : "bg-slate-100 text-slate-700"}`}>
        {row.kind === "paid" ? "مدفوعة" : "غير مدفوعة"}
      </span>
      <span className="font-bold text-slate-800">{name}</span>
      <span className="text-sm text-slate-500">
        <bdi dir="ltr">{`${isoToDisplayDate(row.from_date)} → ${isoToDisplayDate(row.to_date)}`}</bdi>
        {` (${figure(row.days)} يوم)`}
        {row.reason ? ` · ${row.reason}` : ""}
      </span>
      <span className="ms-auto" />
      <CardButton
        label="حذف"
        danger
        onClick={() => void deleteAfterYes("حذف هذه الإجازة؟", () => appStore.getState().deleteLeave(row.id)).then((done) => done && onDeleted())}
      />
    </li>
  );
}

export function LeavesPanel() {
  const barbers = useAppStore((s) => s.barbers);
  const year = localToday(appStore.getState().clock).slice(0, 4);
  const [limit, setLimit] = useState(hrPageSize);
  const nameOf = useBarberName();
  const paid = useKeyedRead(() => readPaidLeavesOfYear(appStore.getState().adapter, year), year);
  const log = useKeyedRead(() => readLeaves(appStore.getState().adapter, limit), String(limit));
  const rows = log.value ?? [];
  const changed = () => {
    paid.reload();
    log.reload();
  };
  const balanceOf = (barberId: string) => {
    const barber = barbers.find((b) => b.id === barberId);
    return barber && paid.value ? leaveBalance(barber.annual_leave_days, paid.value, barberId, year) : null;
  };

  return (
    <div data-hr-tab="leaves" className="flex flex-col gap-3">
      <div className="grid gap-2 sm:grid-cols-2 lg:grid-cols-3" data-testid="leave-balances">
        {barbers.map((b) => {
          const balance = balanceOf(b.id);
          if (!balance) return null;
          return (
            <article key={b.id} data-barber={b.name} className="rounded-2xl border border-slate-200 bg-white p-3 shadow-sm">
              <div className="font-bold text-slate-800">{b.name}</div>
              <div className="text-sm text-slate-600">
                {`المستحق: ${figure(balance.allowance)} · المستخدم: ${figure(balance.used)} · `}
                <span className={`whitespace-nowrap font-bold ${balance.rest >= 0 ? "text-green-700" : "text-red-600"}`}>{`المتبقي: ${figure(balance.rest)}`}</span>
              </div>
            </article>
          );
        })}
      </div>
      <LeaveEntry balanceOf={balanceOf} onAdded={changed} />
      <HrCard title="سجل الإجازات" testId="leave-log">
        {log.value !== null && rows.length === 0 ? (
          <p className="py-4 text-center text-slate-500">لا إجازات مسجّلة.</p>
        ) : (
          <ul className="divide-y divide-slate-100">
            {rows.map((row) => (
              <LeaveLine key={row.id} row={row} name={nameOf(row.barber_id)} onDeleted={changed} />
            ))}
          </ul>
        )}
        {rows.length >= limit && <CardButton label="عرض المزيد" onClick={() => setLimit((n) => n + hrPageSize)} />}
      </HrCard>
    </div>
  );
}
