// The salon's name, printed on invoices and reports, and the owner's optional contact data.
import { useState } from "react";
import { appStore, useAppStore } from "../frame/appStore";
import { fieldClass, saveFailedText } from "../frame/kit";
import { HintNote } from "../frame/widgets/HintNote";
import { buttonClass, SettingsCard } from "./SettingsCard";
import { failureText, isValidSalonPhone } from "./settingsRules";
import type { PageWork } from "./usePageWork";
import { phoneFieldClass } from "../frame/widgets/PhoneText";

export const salonDataTexts = {
  mobileInvalid: "رقم الموبايل غير صالح — استخدم أرقاماً ورموز الهاتف المعتادة فقط",
  whatsappInvalid: "رقم واتساب غير صالح — استخدم أرقاماً ورموز الهاتف المعتادة فقط",
  saved: "تم حفظ بيانات الصالون",
} as const;

function Field({ label, optional, value, onChange, placeholder, phone }: { label: string; optional?: boolean; value: string; onChange: (v: string) => void; placeholder: string; phone?: boolean }) {
  return (
    <label className="flex flex-col gap-1">
      <span className="font-bold text-slate-700">
        {label}
        {optional && <span className="font-normal text-slate-400">(اختياري)</span>}
      </span>
      <input
        className={phone ? `${fieldClass} ${phoneFieldClass(value)}` : fieldClass}
        value={value}
        placeholder={placeholder}
        dir={phone ? "ltr" : undefined}
        inputMode={phone ? "tel" : undefined}
        type={phone ? "tel" : "text"}
        onChange={(e) => onChange(e.target.value)}
      />
    </label>
  );
}

export function SalonDataCard({ work }: { work: PageWork }) {
  const initial = useAppStore((s) => ({ name: s.salonName, owner: s.ownerName, mobile: s.ownerMobile, whatsapp: s.ownerWhatsapp }));
  const [values, setValues] = useState(initial);
  const set = (key: keyof typeof values) => (v: string) => {
    setValues((old) => ({ ...old, [key]: v }));
    // A number's refusal goes as soon as the number reads well.
    if (key === "mobile" && isValidSalonPhone(v)) work.dismiss(salonDataTexts.mobileInvalid);
    if (key === "whatsapp" && isValidSalonPhone(v)) work.dismiss(salonDataTexts.whatsappInvalid);
  };

  const save = () =>
    work.run(async () => {
      if (!isValidSalonPhone(values.mobile)) return work.show("error", salonDataTexts.mobileInvalid);
      if (!isValidSalonPhone(values.whatsapp)) return work.show("error", salonDataTexts.whatsappInvalid);
      try {
        const store = appStore.getState();
        await store.setSalonName(values.name);
        await store.setOwnerName(values.owner);
        await store.setOwnerMobile(values.mobile);
        await store.setOwnerWhatsapp(values.whatsapp);
        work.show("ok", salonDataTexts.saved);
      } catch (error) {
        work.show("error", `${saveFailedText}\n${failureText(error)}`);
      }
    });

  return (
    <SettingsCard title="بيانات الصالون" testId="salon-data-card">
      <p className="leading-relaxed text-slate-600">
        يُطبع اسم الصالون على الفواتير والتقارير. بيانات التواصل اختيارية، وتُملأ بها طلبات الدعم الفني تلقائياً.
      </p>
      <div className="grid gap-3 sm:grid-cols-2">
        <Field label="اسم الصالون" value={values.name} onChange={set("name")} placeholder="مثال: صالون الياسمين" />
        <Field label="اسم صاحبة الصالون " optional value={values.owner} onChange={set("owner")} placeholder="مثال: أبو أحمد" />
        <Field label="رقم موبايل صاحبة الصالون " optional value={values.mobile} onChange={set("mobile")} placeholder="09XX XXX XXX" phone />
        <Field label="رقم واتساب للتواصل " optional value={values.whatsapp} onChange={set("whatsapp")} placeholder="9639XXXXXXXX" phone />
      </div>
      <div>
        <button type="button" className={buttonClass.primary} disabled={work.busy} onClick={() => void save()}>
          حفظ بيانات الصالون
        </button>
      </div>
      <HintNote>تعبئة الاسم والأرقام تجعل طلبات الدعم تصل إلى الشركة كاملة — ولا شيء منها إلزامي.</HintNote>
    </SettingsCard>
  );
}
