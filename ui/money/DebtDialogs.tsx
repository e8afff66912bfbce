// Recording a debt by hand and correcting one (once something was paid, its currency and rate stay).
import { useState } from "react";
import { ChosenCustomer, CustomerPicker } from "../appointments";
import { walkInCustomerId } from "../core/domain";
import type { DebtRow } from "../core/records";
import { localToday } from "../core/time";
import { appStore, useAppStore } from "../frame/appStore";
import { refusalLinesAt, TextField, useRate, useSave } from "../frame/kit";
import { DateField } from "../frame/widgets/DateInput";
import { ModalShell } from "../frame/widgets/ModalShell";
import { MoneyAmountField } from "./MoneyParts";
import { OwedDialogEnd, OwedTermsFields, useOwedEdit } from "./OwedParts";
import { checkTerms, customerRequiredText, trimmed, type OwedTerms } from "./owedRules";

const lines = refusalLinesAt.debt;

export function ManualDebtDialog({ onClose }: { onClose: () => void }) {
  const { customers, clock } = useAppStore((s) => ({ customers: s.customers, clock: s.clock }));
  const [customerId, setCustomerId] = useState("");
  const [terms, setTerms] = useState<OwedTerms>({ amount: "0", currency: "SYP", rate: "" });
  const [notes, setNotes] = useState("");
  const rate = useRate(terms.currency);
  const save = useSave(lines, [customerId, terms, rate]);
  // A debt is owed by someone the salon knows: never the walk-in customer.
  const choices = customers.filter((c) => c.id !== walkInCustomerId);
  const chosen = customers.find((c) => c.id === customerId);

  const submit = () =>
    save.run(async () => {
      if (customerId === "") return customerRequiredText;
      const checked = checkTerms(terms, rate);
      if (!checked.ok) return checked.message;
      await appStore.getState().addDebt({ customer_id: customerId, ...checked.value, date: localToday(clock), notes: trimmed(notes, undefined) });
      onClose();
      return null;
    });

  return (
    <ModalShell title="تسجيل دين يدوي" onClose={() => !save.saving && onClose()}>
      <div className="flex flex-col gap-3 text-sm">
        <div>
          <span className="mb-1 block text-sm font-bold text-slate-700">الزبونة *</span>
          {chosen ? (
            <ChosenCustomer customer={chosen} onChange={() => setCustomerId("")} />
          ) : (
            <CustomerPicker choices={choices} placeholder="ابحث بالاسم أو الهاتف..." onPick={setCustomerId} />
          )}
        </div>
        <MoneyAmountField amount={terms.amount} currency={terms.currency} rate={rate} onAmount={(t) => setTerms({ ...terms, amount: t })} onCurrency={(c) => setTerms({ ...terms, currency: c })} />
        <TextField label="ملاحظات" value={notes} placeholder="اختياري" onChange={setNotes} />
        <OwedDialogEnd save={save} label="تسجيل" onConfirm={() => void submit()} onClose={onClose} />
      </div>
    </ModalShell>
  );
}

export function EditDebtDialog({ debt, customer, onClose, onSaved }: { debt: DebtRow; customer: string; onClose: () => void; onSaved: () => void }) {
  const [date, setDate] = useState(debt.date);
  const [notes, setNotes] = useState(debt.notes ?? "");
  const edit = useOwedEdit("debt", debt, onSaved, onClose, [date]);
  const submit = () => edit.submit(() => null, (terms) => appStore.getState().editDebt(debt.id, { ...terms, date, notes: trimmed(notes, null) }));

  return (
    <ModalShell title="تعديل دين" onClose={() => !edit.save.saving && onClose()}>
      <div className="flex flex-col gap-3 text-sm">
        <div className="rounded-xl bg-slate-50 p-3">
          <div className="font-bold text-slate-800">{customer}</div>
          <div>المدفوع سابقاً: {edit.paid}</div>
        </div>
        <OwedTermsFields terms={edit.terms} onChange={edit.setTerms} row={debt} locked={edit.locked} />
        <DateField label="التاريخ" value={date} onChange={setDate} />
        <TextField label="ملاحظات" value={notes} placeholder="اختياري" onChange={setNotes} />
        <OwedDialogEnd save={edit.save} label="حفظ التعديلات" busyLabel="جارٍ الحفظ…" onConfirm={() => void submit()} onClose={onClose} />
      </div>
    </ModalShell>
  );
}
