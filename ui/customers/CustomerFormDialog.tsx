// Adding or editing one customer. Opened by the customers page and by the booking dialogs, which
// get the saved row back through `onSaved`.
import { useState } from "react";
import type { CustomerRow } from "../core/records";
import { useAppStore } from "../frame/appStore";
import { FormMessage, SaveButton, fieldClass, useSave } from "../frame/kit";
import { DateInput } from "../frame/widgets/DateInput";
import { ModalShell } from "../frame/widgets/ModalShell";
import { customerPatch, duplicatePhoneOwner, formValuesOf, newCustomerRecord, type CustomerFormValues } from "./customerRules";
import { phoneFieldClass } from "../frame/widgets/PhoneText";

export interface CustomerFormDialogProps {
  /** The customer edited; none for a new one. */
  customer?: CustomerRow | null;
  onClose: () => void;
  /** After a successful save, before the dialog closes: the new row, or the edited row's id. */
  onSaved?: (saved: { id: string; row?: CustomerRow }) => void;
}

const labelClass = "mb-1 block text-sm font-bold text-slate-700";

export function CustomerFormDialog({ customer = null, onClose, onSaved }: CustomerFormDialogProps) {
  const { barbers, customers, addCustomer, updateCustomer } = useAppStore((s) => ({
    barbers: s.barbers,
    customers: s.customers,
    addCustomer: s.addCustomer,
    updateCustomer: s.updateCustomer,
  }));
  const [values, setValues] = useState<CustomerFormValues>(() => formValuesOf(customer));
  const save = useSave(undefined, [values]);
  const editing = customer !== null;
  const set = <K extends keyof CustomerFormValues>(key: K, value: CustomerFormValues[K]) =>
    setValues((v) => ({ ...v, [key]: value }));

  const duplicate = duplicatePhoneOwner(values.phone, customers, customer?.id ?? null);
  const barberChoices = barbers.filter((b) => b.is_active || b.id === values.preferred_barber_id);

  const onSave = () =>
    void save
      .run(async () => {
        if (editing) {
          const patch = customerPatch(values);
          if (!patch) return "";
          await updateCustomer(customer.id, patch);
          onSaved?.({ id: customer.id });
        } else {
          const record = newCustomerRecord(values);
          if (!record) return "";
          const row = await addCustomer(record);
          onSaved?.({ id: row.id, row });
        }
      })
      .then((done) => {
        if (done && values.name.trim() !== "") onClose();
      });

  return (
    <ModalShell title={editing ? "تعديل زبونة" : "زبونة جديدة"} onClose={() => !save.saving && onClose()}>
      <div className="flex flex-col gap-3">
        <label>
          <span className={labelClass}>الاسم *</span>
          <input
            className={fieldClass}
            autoFocus
            placeholder="اسم الزبونة"
            value={values.name}
            onChange={(e) => set("name", e.target.value)}
          />
        </label>
        <label className="flex w-full cursor-pointer items-center justify-between rounded-lg border border-amber-200 bg-amber-50 px-3 py-2">
          <span className="text-sm font-bold text-amber-800">⭐ زبونة مميّز (VIP)</span>
          <input
            type="checkbox"
            role="switch"
            className="h-5 w-5 accent-amber-500"
            checked={values.is_vip}
            onChange={(e) => set("is_vip", e.target.checked)}
          />
        </label>
        <div className="grid grid-cols-1 gap-3 sm:grid-cols-2">
          <label>
            <span className={labelClass}>رقم الهاتف</span>
            <input dir="ltr" inputMode="tel" className={`${fieldClass} ${phoneFieldClass(values.phone)}`} placeholder="09XXXXXXXX" value={values.phone} onChange={(e) => set("phone", e.target.value)} />
            {duplicate && (
              <span role="status" className="mt-1 block text-xs font-bold text-amber-700">
                تنبيه: يوجد زبونة بهذا الرقم ({duplicate.name})
              </span>
            )}
          </label>
          <label>
            <span className={labelClass}>واتساب</span>
            <input dir="ltr" inputMode="tel" className={`${fieldClass} ${phoneFieldClass(values.whatsapp)}`} placeholder="اختياري" value={values.whatsapp} onChange={(e) => set("whatsapp", e.target.value)} />
          </label>
          <label>
            <span className={labelClass}>الصانعة المفضل</span>
            <select className={fieldClass} value={values.preferred_barber_id} onChange={(e) => set("preferred_barber_id", e.target.value)}>
              <option value="">بدون تفضيل</option>
              {barberChoices.map((b) => (
                <option key={b.id} value={b.id}>
                  {b.name}
                </option>
              ))}
            </select>
          </label>
          <label>
            <span className={labelClass}>البريد الإلكتروني</span>
            <input dir="ltr" className={fieldClass} placeholder="اختياري" value={values.email} onChange={(e) => set("email", e.target.value)} />
          </label>
        </div>
        <div>
          <span className={labelClass}>تاريخ الميلاد</span>
          <DateInput value={values.birthday} clearable aria-label="تاريخ الميلاد" onChange={(date) => set("birthday", date)} />
        </div>
        <label>
          <span className={labelClass}>ملاحظات</span>
          <textarea
            rows={2}
            className={fieldClass}
            placeholder="حساسية، تفضيلات..."
            value={values.notes}
            onChange={(e) => set("notes", e.target.value)}
          />
        </label>
        <FormMessage state={save} />
        <div className="flex gap-2">
          <SaveButton save={save} onClick={onSave} label={editing ? "حفظ" : "إضافة"} />
          <button
            type="button"
            disabled={save.saving}
            onClick={onClose}
            className="rounded-lg border border-slate-300 bg-white px-5 py-2 text-sm font-bold text-slate-700 hover:bg-slate-50"
          >
            إلغاء
          </button>
        </div>
      </div>
    </ModalShell>
  );
}
