// Adding or editing an expense of the selected day.
import { useState } from "react";
import type { ExpenseRow } from "../core/records";
import { appStore, useAppStore } from "../frame/appStore";
import { CancelButton, FormMessage, numberText, parseTypedNumber, refusalLinesAt, SaveButton, SelectField, TextField, useRate, useSave } from "../frame/kit";
import { ModalShell } from "../frame/widgets/ModalShell";
import { MoneyAmountField } from "./MoneyParts";
import { checkExpense, editRate, expenseMethods, type ExpenseValues } from "./moneyRules";

export function ExpenseFormDialog({ expense, date, onClose, onSaved }: { expense?: ExpenseRow; date: string; onClose: () => void; onSaved: () => void }) {
  const categories = useAppStore((s) => s.expenseCategories);
  const [v, setV] = useState<ExpenseValues>(() => ({
    amount: expense ? numberText(expense.amount) : "0",
    currency: expense?.currency ?? "SYP",
    categoryId: expense?.category_id ?? "",
    method: expense?.method ?? "cash",
    beneficiary: expense?.beneficiary ?? "",
    notes: expense?.notes ?? "",
  }));
  // The stored rate and value until the amount or the currency changes: what the save will keep.
  const rate = editRate(expense, parseTypedNumber(v.amount), v.currency, useRate(v.currency));
  const save = useSave(refusalLinesAt.money, [v, rate]);
  const set = <K extends keyof ExpenseValues>(key: K, value: ExpenseValues[K]) => setV((old) => ({ ...old, [key]: value }));

  const submit = () =>
    save.run(async () => {
      const checked = checkExpense(v, rate, expense);
      if (!checked.ok) return checked.message;
      const store = appStore.getState();
      if (expense) await store.updateExpense(expense.id, checked.value);
      else await store.addExpense({ ...checked.value, date });
      onSaved();
      onClose();
      return null;
    });

  return (
    <ModalShell title={expense ? "تعديل المصروف" : "تسجيل مصروف"} onClose={onClose}>
      <div className="flex flex-col gap-3 text-sm">
        <MoneyAmountField amount={v.amount} currency={v.currency} rate={rate} onAmount={(t) => set("amount", t)} onCurrency={(c) => set("currency", c)} />
        <SelectField label="التصنيف" value={v.categoryId} onChange={(id) => set("categoryId", id)} options={[["", "بدون تصنيف"], ...categories.map((c) => [c.id, c.name] as const)]} />
        <SelectField label="طريقة الدفع" value={v.method} onChange={(m) => set("method", m)} options={expenseMethods} />
        <TextField label="المستفيد / المورد" value={v.beneficiary} placeholder="اختياري" onChange={(t) => set("beneficiary", t)} />
        <TextField label="ملاحظات" value={v.notes} placeholder="اختياري" onChange={(t) => set("notes", t)} />
        <FormMessage state={save} />
        <div className="flex gap-2">
          <SaveButton save={save} onClick={() => void submit()} label={expense ? "حفظ التعديلات" : "تسجيل"} savingLabel="جارٍ الحفظ…" />
          <CancelButton onClick={onClose} />
        </div>
      </div>
    </ModalShell>
  );
}
