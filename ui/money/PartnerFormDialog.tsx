// Adding a partner or editing one: her name, her share of the net profit, phone and notes.
import { useState } from "react";
import type { PartnerRow } from "../core/records";
import { appStore } from "../frame/appStore";
import { CancelButton, FormMessage, NumberField, refusalLinesAt, SaveButton, TextField, useSave } from "../frame/kit";
import { ModalShell } from "../frame/widgets/ModalShell";
import { checkPartner, partnerValues, type PartnerValues } from "./partnerRules";

export function PartnerFormDialog({ partner, onClose }: { partner?: PartnerRow; onClose: () => void }) {
  const [v, setV] = useState<PartnerValues>(() => partnerValues(partner));
  const save = useSave(refusalLinesAt.money, [v]);
  const set = <K extends keyof PartnerValues>(key: K, value: PartnerValues[K]) => setV((old) => ({ ...old, [key]: value }));

  const submit = () =>
    save.run(async () => {
      const checked = checkPartner(v);
      if (!checked.ok) return checked.message;
      const store = appStore.getState();
      if (partner) await store.updatePartner(partner.id, checked.value);
      else await store.addPartner(checked.value);
      onClose();
      return null;
    });

  return (
    <ModalShell title={partner ? "تعديل شريك" : "إضافة شريك"} onClose={() => !save.saving && onClose()}>
      <div className="flex flex-col gap-3 text-sm">
        <TextField label="اسم الشريك *" value={v.name} placeholder="الاسم الكامل" autoFocus onChange={(t) => set("name", t)} />
        <NumberField label="نسبة الشريك من صافي الربح * (%)" value={v.share} onChange={(t) => set("share", t)} />
        <TextField label="الهاتف" value={v.phone} placeholder="اختياري" phone onChange={(t) => set("phone", t)} />
        <TextField label="ملاحظات" value={v.notes} placeholder="اختياري" onChange={(t) => set("notes", t)} />
        <FormMessage state={save} />
        <div className="flex gap-2">
          <SaveButton save={save} onClick={() => void submit()} label={partner ? "حفظ التعديلات" : "إضافة"} savingLabel="جارٍ الحفظ…" />
          <CancelButton onClick={() => !save.saving && onClose()} />
        </div>
      </div>
    </ModalShell>
  );
}
