// Adding or editing a barber's advance.
import { useState } from "react";
import type { AdvanceRow } from "../core/records";
import { isRefusal } from "../core/store/refusals";
import { localToday } from "../core/time";
import { appStore, useAppStore } from "../frame/appStore";
import { CancelButton, FormMessage, NumberField, numberText, parseTypedNumber, refusalLinesAt, SaveButton, SelectField, TextField, useRate, useSave } from "../frame/kit";
import { HintNote } from "../frame/widgets/HintNote";
import { ModalShell } from "../frame/widgets/ModalShell";
import { MoneyAmountField } from "./MoneyParts";
import { belowRepaidText, checkAdvance, deductionLabels, editRate, expenseMethods, type AdvanceValues } from "./moneyRules";
import { DateField } from "../frame/widgets/DateInput";

export function AdvanceFormDialog({ advance, onClose, onSaved }: { advance?: AdvanceRow; onClose: () => void; onSaved: () => void }) {
  const { barbers, clock } = useAppStore((s) => ({ barbers: s.barbers, clock: s.clock }));
  const [v, setV] = useState<AdvanceValues>(() => ({
    barberId: advance?.barber_id ?? "",
    amount: advance ? numberText(advance.amount) : "0",
    currency: advance?.currency ?? "SYP",
    date: advance?.date ?? localToday(clock),
    reason: advance?.reason ?? "",
    deduction: advance?.deduction_type === "installments" ? "installments" : "full",
    count: advance && advance.deduction_type === "installments" ? numberText(advance.installments_count) : "4",
    method: advance?.method ?? "cash",
  }));
  // The same sum in the same currency keeps the rate it was booked at.
  const rate = editRate(advance, parseTypedNumber(v.amount), v.currency, useRate(v.currency));
  const save = useSave(refusalLinesAt.money, [v, rate]);
  const set = <K extends keyof AdvanceValues>(key: K, value: AdvanceValues[K]) => setV((old) => ({ ...old, [key]: value }));

  const submit = () =>
    save.run(async () => {
      const checked = checkAdvance(v, rate);
      if (!checked.ok) return checked.message;
      const record = { ...checked.value, notes: advance?.notes ?? null };
      const store = appStore.getState();
      try {
        if (advance) await store.updateAdvance(advance.id, record);
        else await store.addAdvance(record);
      } catch (error) {
        if (advance && isRefusal(error, "AMOUNT_BELOW_PAID")) return belowRepaidText(advance);
        throw error;
      }
      onSaved();
      onClose();
      return null;
    });

  return (
    <ModalShell title={advance ? "تعديل السلفة" : "تسجيل سلفة"} onClose={onClose}>
      <div className="flex flex-col gap-3 text-sm">
        <SelectField
          label="الصانعة *"
          value={v.barberId}
          onChange={(id) => set("barberId", id)}
          options={[["", "اختاري صانعة"], ...barbers.filter((b) => b.is_active || b.id === advance?.barber_id).map((b) => [b.id, b.name] as const)]}
        />
        <MoneyAmountField amount={v.amount} currency={v.currency} rate={rate} onAmount={(t) => set("amount", t)} onCurrency={(c) => set("currency", c)} />
        <DateField label="التاريخ" value={v.date} onChange={(d) => set("date", d)} />
        <SelectField label="طريقة الدفع" value={v.method} onChange={(m) => set("method", m)} options={expenseMethods} />
        <TextField label="سبب السلفة" value={v.reason} placeholder="اختياري" onChange={(t) => set("reason", t)} />
        <div>
          <SelectField
            label="طريقة الخصم"
            value={v.deduction}
            onChange={(d) => set("deduction", d === "installments" ? "installments" : "full")}
            options={[["full", deductionLabels.full ?? ""], ["installments", deductionLabels.installments ?? ""]]}
          />
          <HintNote>
            «خصم كامل» يُسترد من أول مستحقات قادمة للصانعة دفعةً واحدة، بينما «الأقساط الأسبوعية» توزّع السلفة على عدد الأسابيع التي تختارها وتُخصم تدريجياً من كشف حسابها.
          </HintNote>
        </div>
        {v.deduction === "installments" && <NumberField label="عدد الأقساط" value={v.count} whole onChange={(t) => set("count", t)} />}
        <FormMessage state={save} />
        <div className="flex gap-2">
          <SaveButton save={save} onClick={() => void submit()} label={advance ? "حفظ التعديلات" : "تسجيل السلفة"} savingLabel="جارٍ الحفظ…" />
          <CancelButton onClick={onClose} />
        </div>
      </div>
    </ModalShell>
  );
}
