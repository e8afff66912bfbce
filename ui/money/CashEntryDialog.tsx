// A movement of the drawer entered by hand.
import { useState } from "react";
import { cashTypeIcons, cashTypeLabels, type CashType } from "../core/domain";
import { localToday } from "../core/time";
import { appStore, useAppStore } from "../frame/appStore";
import { CancelButton, fieldClass, FormMessage, refusalLinesAt, SaveButton, SelectField, TextField, useRate, useSave } from "../frame/kit";
import { ModalShell } from "../frame/widgets/ModalShell";
import { MoneyAmountField } from "./MoneyParts";
import { checkCashEntry, directionNote, manualCashTypes, type CashEntryValues } from "./moneyRules";
import { DateField } from "../frame/widgets/DateInput";

const placeholders: Partial<Record<CashType, string>> = { owner_withdrawal: "مسحوبات صاحبة الصالون", capital_injection: "ضخ رأس مال" };

export function CashEntryDialog({ onClose, onSaved }: { onClose: () => void; onSaved: () => void }) {
  const { barbers, customers, clock } = useAppStore((s) => ({ barbers: s.barbers, customers: s.customers, clock: s.clock }));
  const [v, setV] = useState<CashEntryValues>(() => ({
    type: "owner_withdrawal", amount: "0", currency: "SYP", date: localToday(clock), name: "", notes: "", barberId: "", customerId: "",
  }));
  const rate = useRate(v.currency);
  const save = useSave(refusalLinesAt.money, [v, rate]);
  const set = <K extends keyof CashEntryValues>(key: K, value: CashEntryValues[K]) => setV((old) => ({ ...old, [key]: value }));
  const note = directionNote(v.type);

  const submit = () =>
    save.run(async () => {
      const checked = checkCashEntry(v, rate);
      if (!checked.ok) return checked.message;
      await appStore.getState().addCashTransaction(checked.value);
      onSaved();
      onClose();
      return null;
    });

  return (
    <ModalShell title="تسجيل حركة صندوق" onClose={onClose}>
      <div className="flex flex-col gap-3 text-sm">
        <label className="flex flex-col gap-1">
          <span className="text-sm font-bold text-slate-700">نوع الحركة *</span>
          <select
            aria-label="نوع الحركة *"
            className={fieldClass}
            value={v.type}
            onChange={(e) => setV((old) => ({ ...old, type: e.target.value as CashType, barberId: "", customerId: "", name: "" }))}
          >
            {manualCashTypes.map((group) => (
              <optgroup key={group.label} label={group.label}>
                {group.types.map((t) => (
                  <option key={t} value={t}>
                    {cashTypeIcons[t]} {cashTypeLabels[t]}
                  </option>
                ))}
              </optgroup>
            ))}
          </select>
        </label>
        {v.type === "barber_payment" && (
          <SelectField
            label="الصانعة *"
            value={v.barberId}
            onChange={(id) => setV((old) => ({ ...old, barberId: id, name: barbers.find((b) => b.id === id)?.name ?? "" }))}
            options={[["", "— اختاري صانعة —"], ...barbers.filter((b) => b.is_active).map((b) => [b.id, b.name] as const)]}
          />
        )}
        {v.type === "customer_refund" && (
          <SelectField
            label="الزبونة"
            value={v.customerId}
            onChange={(id) => setV((old) => ({ ...old, customerId: id, name: customers.find((c) => c.id === id)?.name ?? "" }))}
            options={[["", "— بدون ربط بزبونة (اسم حر) —"], ...customers.filter((c) => !c.is_archived).map((c) => [c.id, c.name] as const)]}
          />
        )}
        {v.type !== "barber_payment" && (
          <TextField
            label={v.type === "customer_refund" ? "الاسم (اختياري)" : "الجهة / البيان"}
            value={v.name}
            placeholder={placeholders[v.type] ?? "اسم الجهة…"}
            onChange={(t) => set("name", t)}
          />
        )}
        <MoneyAmountField amount={v.amount} currency={v.currency} rate={rate} onAmount={(t) => set("amount", t)} onCurrency={(c) => set("currency", c)} />
        <DateField label="التاريخ" value={v.date} onChange={(d) => set("date", d)} />
        <TextField label="ملاحظات" value={v.notes} placeholder="اختياري" onChange={(t) => set("notes", t)} />
        <p className={`text-xs font-bold ${note.incoming ? "text-emerald-600" : "text-red-600"}`}>{note.text}</p>
        <FormMessage state={save} />
        <div className="flex gap-2">
          <SaveButton save={save} onClick={() => void submit()} label="تسجيل الحركة" savingLabel="جارٍ الحفظ…" />
          <CancelButton onClick={onClose} />
        </div>
      </div>
    </ModalShell>
  );
}
