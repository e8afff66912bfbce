// Leaves: each barber's balance for the year, the entry card, and the record of leaves.
import { useState } from "react";
import type { LeaveRow } from "../core/records";
import { isRefusal } from "../core/store/refusals";
import { localToday } from "../core/time";
import { appStore, useAppStore } from "../frame/appStore";
import { CardButton, fieldClass, FormMessage, NumberField, parseTypedNumber, refusalLinesAt, SaveButton, useKeyedRead, useSave } from "../frame/kit";
import { askYesNo } from "../frame/runtime";
import { DateInput } from "../frame/widgets/DateInput";
import { isoToDisplayDate } from "../frame/widgets/dateText";
import { BarberChoice, deleteAfterYes, HrCard, useBarberName } from "./AdjustmentsPanel";
import { addReady, checkLeave, leaveBalance, leaveBalanceQuestion, leaveDaysField, leaveLastDayLabel, type LeaveBalance } from "./hrRules";
import { hrPageSize, readLeaves, readPaidLeavesOfYear } from "./staffReads";

const figures = new Intl.NumberFormat("ar-SY");
const figure = (n: number) => figures.format(n);

function LeaveEntry({ balanceOf, onAdded }: { balanceOf: (barberId: string) => LeaveBalance | null; onAdded: () => void }) {
  const today = localToday(appStore.getState().clock);
  const [barberId, setBarberId] = useState("");
  const [kind, setKind] = useState<"paid" | "unpaid">("paid");
  const [days, setDays] = useState("1");
  const [from, setFrom] = useState(today);
  const [to, setTo] = useState(today);
  const [reason, setReason] = useState("");
  const save = useSave(refusalLinesAt.staff, [barberId, kind, days, from, to]);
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
        try {
          await appStore.getState().addLeave({ barber_id: barberId, kind, from_date: from, to_date: to, days: check.days, reason: reason.trim() || undefined });
        } catch (error) {
          if (isRefusal(error, "LEAVE_OVERLAPS") && error.detail && "from_date" in error.detail) return refusalLinesAt.leave.LEAVE_OVERLAPS(error.detail);
          throw error;
        }
        setReason("");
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
