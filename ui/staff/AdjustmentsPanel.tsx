// Rewards and penalties entered by hand: the entry card and the record, newest first.
import { useState } from "react";
import type { PayAdjustmentRow } from "../core/records";
import { localToday } from "../core/time";
import { appStore, useAppStore } from "../frame/appStore";
import { CardButton, failureReason, fieldClass, FormMessage, NumberField, parseTypedNumber, readNumber, refusalLinesAt, SaveButton, saveFailedText, useKeyedRead, useSave } from "../frame/kit";
import { askYesNo, showMessage } from "../frame/runtime";
import { DateInput } from "../frame/widgets/DateInput";
import { isoToDisplayDate } from "../frame/widgets/dateText";
import { formatMoney } from "../frame/widgets/formatMoney";
import { addReady, adjustmentAmountRule } from "./hrRules";
import { hrPageSize, readManualAdjustments } from "./staffReads";

export function HrCard({ title, children, testId }: { title: string; children: React.ReactNode; testId?: string }) {
  return (
    <section data-testid={testId} className="flex flex-col gap-3 rounded-2xl border border-slate-200 bg-white p-4 shadow-sm">
      <h2 className="text-lg font-bold text-slate-800">{title}</h2>
      {children}
    </section>
  );
}

export function BarberChoice({ value, onChange, first, label }: { value: string; onChange: (id: string) => void; first: string; label: string }) {
  const barbers = useAppStore((s) => s.barbers);
  return (
    <select className={fieldClass} aria-label={label} value={value} onChange={(e) => onChange(e.target.value)}>
      <option value="">{first}</option>
      {barbers.map((b) => (
        <option key={b.id} value={b.id}>
          {b.name}
        </option>
      ))}
    </select>
  );
}

/** Deletes a row after a yes; a failure is said in a message box. */
export async function deleteAfterYes(question: string, remove: () => Promise<void>): Promise<boolean> {
  if (!askYesNo(question)) return false;
  try {
    await remove();
    return true;
  } catch (error) {
    showMessage(`${saveFailedText}\n${failureReason(error, refusalLinesAt.staff)}`);
    return false;
  }
}

export function useBarberName(): (id: string) => string {
  const barbers = useAppStore((s) => s.barbers);
  return (id) => barbers.find((b) => b.id === id)?.name ?? "—";
}

function AdjustmentEntry({ onAdded }: { onAdded: () => void }) {
  const [barberId, setBarberId] = useState("");
  const [kind, setKind] = useState<"reward" | "penalty">("reward");
  const [amount, setAmount] = useState("");
  const [date, setDate] = useState(() => localToday(appStore.getState().clock));
  const [reason, setReason] = useState("");
  const save = useSave(refusalLinesAt.staff, [barberId, kind, amount, date]);
  const ready = addReady(barberId, parseTypedNumber(amount), amount);

  const onAdd = () =>
    void save
      .run(async () => {
        const read = readNumber(amount, adjustmentAmountRule);
        if (!read.ok) return read.message;
        await appStore.getState().addAdjustment({ barber_id: barberId, kind, amount: read.value ?? 0, date, reason: reason.trim() || undefined });
        setAmount("");
        setReason("");
      })
      .then((done) => done && onAdded());

  return (
    <HrCard title="إضافة مكافأة / عقوبة" testId="adjustment-entry">
      <div className="grid gap-2 sm:grid-cols-2 lg:grid-cols-3">
        <BarberChoice value={barberId} onChange={setBarberId} first="اختر الصانعة..." label="الصانعة" />
        <select className={fieldClass} aria-label="النوع" value={kind} onChange={(e) => setKind(e.target.value as "reward" | "penalty")}>
          <option value="reward">مكافأة (إضافة)</option>
          <option value="penalty">عقوبة (خصم)</option>
        </select>
        <NumberField value={amount} onChange={setAmount} placeholder="المبلغ (ل.س)" ariaLabel="المبلغ" />
        <DateInput value={date} onChange={(d) => d && setDate(d)} hint={false} aria-label="التاريخ" />
        <input className={`${fieldClass} lg:col-span-2`} value={reason} placeholder="السبب / البيان" aria-label="السبب" onChange={(e) => setReason(e.target.value)} />
      </div>
      <FormMessage state={save} />
      <div>
        <SaveButton save={save} onClick={onAdd} label="+ إضافة" disabled={!ready} />
      </div>
    </HrCard>
  );
}

function AdjustmentRow({ row, name, onDeleted }: { row: PayAdjustmentRow; name: string; onDeleted: () => void }) {
  const reward = row.kind === "reward";
  return (
    <li data-adjustment={row.id} className="flex flex-wrap items-center gap-3 py-2">
      <span className={`rounded-full px-2.5 py-0.5 text-xs font-bold ${reward ? "bg-green-100 text-green-700" : "bg-red-100 text-red-700"}`}>
        {reward ? "مكافأة" : "عقوبة"}
      </span>
      <span className="font-bold text-slate-800">{name}</span>
      <span className="text-sm text-slate-500">
        <bdi dir="ltr">{isoToDisplayDate(row.date)}</bdi>
        {row.reason ? ` · ${row.reason}` : ""}
      </span>
      <span className={`ms-auto font-bold ${reward ? "text-green-700" : "text-red-600"}`}>
        {reward ? "+" : "−"}
        <bdi>{formatMoney(row.amount)}</bdi>
      </span>
      <CardButton
        label="حذف"
        danger
        onClick={() => void deleteAfterYes("حذف هذا السجل؟", () => appStore.getState().deleteAdjustment(row.id)).then((done) => done && onDeleted())}
      />
    </li>
  );
}

export function AdjustmentsPanel() {
  const [filter, setFilter] = useState("");
  const [limit, setLimit] = useState(hrPageSize);
  const nameOf = useBarberName();
  const log = useKeyedRead(() => readManualAdjustments(appStore.getState().adapter, filter || null, limit), `${filter}|${limit}`);
  const rows = log.value ?? [];
  return (
    <div data-hr-tab="adjustments" className="flex flex-col gap-3">
      <AdjustmentEntry onAdded={log.reload} />
      <HrCard title="السجل" testId="adjustment-log">
        <div className="max-w-xs">
          <BarberChoice value={filter} onChange={setFilter} first="كل الصانعات" label="عرض سجل" />
        </div>
        {log.value !== null && rows.length === 0 ? (
          <p className="py-4 text-center text-slate-500">لا مكافآت أو عقوبات مسجّلة.</p>
        ) : (
          <ul className="divide-y divide-slate-100">
            {rows.map((row) => (
              <AdjustmentRow key={row.id} row={row} name={nameOf(row.barber_id)} onDeleted={log.reload} />
            ))}
          </ul>
        )}
        {rows.length >= limit && <CardButton label="عرض المزيد" onClick={() => setLimit((n) => n + hrPageSize)} />}
      </HrCard>
    </div>
  );
}
