// Recording what the salon owes a supplier or another creditor, and correcting it. Once something
// was paid the edit keeps its currency and rate (the paid part is valued at them).
import { useState } from "react";
import type { PayableRow } from "../core/records";
import { localToday } from "../core/time";
import { appStore, useAppStore } from "../frame/appStore";
import { refusalLinesAt, TextField, useRate, useSave } from "../frame/kit";
import { DateField } from "../frame/widgets/DateInput";
import { ModalShell } from "../frame/widgets/ModalShell";
import { MoneyAmountField } from "./MoneyParts";
import { OwedDialogEnd, OwedTermsFields, useOwedEdit } from "./OwedParts";
import { checkTerms, partyRequiredText, trimmed, type OwedTerms } from "./owedRules";

const lines = refusalLinesAt.payable;
const descriptionHint = "بضاعة، إيجار، معدات...";

interface PartyValues {
  party: string;
  description: string;
  date: string;
  due: string;
  notes: string;
}

function PartyFields({ v, set }: { v: PartyValues; set: (patch: Partial<PartyValues>) => void }) {
  return (
    <>
      <TextField label="الجهة الدائنة *" value={v.party} placeholder="اسم المورّد أو الشخص..." autoFocus onChange={(t) => set({ party: t })} />
      <TextField label="الوصف" value={v.description} placeholder={descriptionHint} onChange={(t) => set({ description: t })} />
    </>
  );
}

function DatesFields({ v, set }: { v: PartyValues; set: (patch: Partial<PartyValues>) => void }) {
  return (
    <div className="grid grid-cols-2 gap-3">
      <DateField label="تاريخ الالتزام" value={v.date} onChange={(d) => set({ date: d })} />
      <DateField label="تاريخ الاستحقاق" value={v.due} clearable onChange={(d) => set({ due: d })} />
    </div>
  );
}

export function AddPayableDialog({ onClose }: { onClose: () => void }) {
  const clock = useAppStore((s) => s.clock);
  const [v, setV] = useState<PartyValues>(() => ({ party: "", description: "", date: localToday(clock), due: "", notes: "" }));
  const [terms, setTerms] = useState<OwedTerms>({ amount: "0", currency: "SYP", rate: "" });
  const rate = useRate(terms.currency);
  const save = useSave(lines, [v, terms, rate]);
  const set = (patch: Partial<PartyValues>) => setV((old) => ({ ...old, ...patch }));

  const submit = () =>
    save.run(async () => {
      const party = v.party.trim();
      if (party === "") return partyRequiredText;
      const checked = checkTerms(terms, rate);
      if (!checked.ok) return checked.message;
      await appStore.getState().addPayable({
        party_name: party,
        description: trimmed(v.description, undefined),
        ...checked.value,
        date: v.date,
        due_date: v.due === "" ? undefined : v.due,
        notes: trimmed(v.notes, undefined),
      });
      onClose();
      return null;
    });

  return (
    <ModalShell title="تسجيل التزام مالي" onClose={() => !save.saving && onClose()}>
      <div className="flex flex-col gap-3 text-sm">
        <PartyFields v={v} set={set} />
        <MoneyAmountField amount={terms.amount} currency={terms.currency} rate={rate} onAmount={(t) => setTerms({ ...terms, amount: t })} onCurrency={(c) => setTerms({ ...terms, currency: c })} />
        <DatesFields v={v} set={set} />
        <TextField label="ملاحظات" value={v.notes} placeholder="اختياري" onChange={(t) => set({ notes: t })} />
        <OwedDialogEnd save={save} label="تسجيل" onConfirm={() => void submit()} onClose={onClose} />
      </div>
    </ModalShell>
  );
}

export function EditPayableDialog({ payable, onClose, onSaved }: { payable: PayableRow; onClose: () => void; onSaved: () => void }) {
  const [v, setV] = useState<PartyValues>(() => ({
    party: payable.party_name,
    description: payable.description ?? "",
    date: payable.date,
    due: payable.due_date ?? "",
    notes: payable.notes ?? "",
  }));
  const edit = useOwedEdit("payable", payable, onSaved, onClose, [v]);
  const set = (patch: Partial<PartyValues>) => setV((old) => ({ ...old, ...patch }));
  const submit = () =>
    edit.submit(
      () => (v.party.trim() === "" ? partyRequiredText : null),
      (terms) =>
        appStore.getState().editPayable(payable.id, {
          party_name: v.party.trim(),
          description: trimmed(v.description, null),
          ...terms,
          date: v.date,
          // An emptied due date is cleared.
          due_date: v.due === "" ? null : v.due,
          notes: trimmed(v.notes, null),
        }),
    );

  return (
    <ModalShell title="تعديل التزام" onClose={() => !edit.save.saving && onClose()}>
      <div className="flex flex-col gap-3 text-sm">
        <div className="rounded-xl bg-slate-50 p-3">المدفوع سابقاً: {edit.paid}</div>
        <PartyFields v={v} set={set} />
        <OwedTermsFields terms={edit.terms} onChange={edit.setTerms} row={payable} locked={edit.locked} />
        <DatesFields v={v} set={set} />
        <TextField label="ملاحظات" value={v.notes} placeholder="اختياري" onChange={(t) => set({ notes: t })} />
        <OwedDialogEnd save={edit.save} label="حفظ التعديلات" busyLabel="جارٍ الحفظ…" onConfirm={() => void submit()} onClose={onClose} />
      </div>
    </ModalShell>
  );
}
