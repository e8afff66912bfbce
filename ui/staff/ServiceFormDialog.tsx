// Adding or editing a service, and adding a category from inside the form.
import { useState } from "react";
import type { ServiceRow } from "../core/records";
import { appStore, useAppStore } from "../frame/appStore";
import { DialogActions, fieldClass, FormMessage, formPart, mainAction, NumberField, SelectField, TextField, useSave } from "../frame/kit";
import { ModalShell } from "../frame/widgets/ModalShell";
import { checkServiceForm, serviceFieldLabels, serviceFormValues, type ServiceFormValues } from "./serviceForm";

export function ServiceFormDialog({ service, onClose }: { service?: ServiceRow; onClose: () => void }) {
  const editing = service !== undefined;
  const categories = useAppStore((s) => s.serviceCategories);
  const [v, setV] = useState<ServiceFormValues>(() => serviceFormValues(service));
  const [newCategory, setNewCategory] = useState("");
  const save = useSave(undefined, [v]);
  const categorySave = useSave(undefined, [newCategory]);
  const set = <K extends keyof ServiceFormValues>(key: K, value: ServiceFormValues[K]) => setV((old) => ({ ...old, [key]: value }));

  const submit = () =>
    save.run(async () => {
      const check = checkServiceForm(v);
      if (check.kind === "ignored") return null;
      if (check.kind === "refused") return check.message;
      const store = appStore.getState();
      if (service) await store.updateService(service.id, check.record);
      else await store.addService(check.record);
      onClose();
      return null;
    });

  const addCategory = () =>
    categorySave.run(async () => {
      const name = newCategory.trim();
      if (name === "") return null;
      await appStore.getState().addCategory(name);
      setNewCategory("");
      return null;
    });

  return (
    <ModalShell title={editing ? "تعديل خدمة" : "إضافة خدمة"} onClose={onClose}>
      <div className="flex flex-col gap-4 text-sm">
        <TextField label="اسم الخدمة *" value={v.name} placeholder="مثال: قص شعر رجالي" onChange={(t) => set("name", t)} />
        <div className="flex flex-col gap-2">
          <SelectField
            label="التصنيف"
            value={v.categoryId}
            onChange={(id) => set("categoryId", id)}
            options={[["", "بدون تصنيف"], ...categories.map((c) => [c.id, c.name] as const)]}
          />
          <div className="flex gap-2" {...formPart}>
            <input
              className={`${fieldClass} py-1.5`}
              value={newCategory}
              placeholder="تصنيف جديد..."
              onChange={(e) => setNewCategory(e.target.value)}
            />
            <button
              type="button"
              {...mainAction}
              disabled={categorySave.saving}
              onClick={() => void addCategory()}
              className="shrink-0 rounded-lg border border-primary px-3 py-1.5 text-sm font-bold text-primary hover:bg-pink-50 disabled:opacity-60"
            >
              + إضافة
            </button>
          </div>
          <FormMessage state={categorySave} />
        </div>
        <div className="grid grid-cols-2 gap-3">
          <NumberField label={serviceFieldLabels.price} value={v.price} onChange={(t) => set("price", t)} />
          <NumberField label={serviceFieldLabels.duration} value={v.duration} whole onChange={(t) => set("duration", t)} />
        </div>
        <NumberField label={serviceFieldLabels.override} value={v.override} placeholder="مثال: 50" onChange={(t) => set("override", t)} />
        <FormMessage state={save} />
        <DialogActions tone="primary" confirmLabel={editing ? "حفظ" : "إضافة"} busy={save.saving} onConfirm={() => void submit()} onCancel={onClose} />
      </div>
    </ModalShell>
  );
}
