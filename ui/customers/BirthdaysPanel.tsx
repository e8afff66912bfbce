// The customers page's birthdays tab: the birthdays of the coming days, nearest first, each with
// a WhatsApp greeting from the salon's template.
import { useMemo, useState } from "react";
import { renderWaTemplate } from "../core/templates";
import { useAppStore } from "../frame/appStore";
import { fieldClass, ToggleChip } from "../frame/kit";
import {
  birthdayDayMonth,
  birthdayTemplateValues,
  birthdayWindowDefault,
  birthdayWindowFrom,
  birthdayWindowMax,
  birthdayWord,
  upcomingBirthdays,
} from "./customerRules";
import { WhatsAppButton } from "./WhatsAppButton";

const presets: [number, string][] = [
  [0, "اليوم"],
  [7, "٧ أيام"],
  [15, "١٥ يوماً"],
  [30, "٣٠ يوماً"],
];

export function BirthdaysPanel() {
  const { customers, clock, template, salonName, ownerName, ownerWhatsapp, ownerMobile } = useAppStore((s) => ({
    customers: s.customers,
    clock: s.clock,
    template: s.waTemplates.birthday,
    salonName: s.salonName,
    ownerName: s.ownerName,
    ownerWhatsapp: s.ownerWhatsapp,
    ownerMobile: s.ownerMobile,
  }));
  const salon = { salonName, ownerName, ownerWhatsapp, ownerMobile };
  // Today at midnight, taken when the panel opens.
  const [today] = useState(() => {
    const now = clock.now();
    return new Date(now.getFullYear(), now.getMonth(), now.getDate());
  });
  const [windowDays, setWindowDays] = useState(birthdayWindowDefault);
  const [typed, setTyped] = useState("");
  const list = useMemo(() => upcomingBirthdays(customers, today, windowDays), [customers, today, windowDays]);

  const apply = () => {
    const value = birthdayWindowFrom(typed);
    if (value === null) return;
    setWindowDays(value);
    setTyped(String(value));
  };

  return (
    <div className="flex flex-col gap-3">
      <div className="flex flex-wrap items-center gap-2 rounded-xl bg-white p-3 shadow-sm">
        <span className="text-sm font-bold text-slate-700">نافذة البحث:</span>
        {presets.map(([days, label]) => (
          <ToggleChip key={days} look="soft" chosen={windowDays === days} onClick={() => setWindowDays(days)}>
            {label}
          </ToggleChip>
        ))}
        <input
          className={`${fieldClass} w-20 text-center`}
          inputMode="numeric"
          placeholder="أيام"
          aria-label="أيام"
          value={typed}
          onChange={(e) => setTyped(e.target.value)}
          onKeyDown={(e) => e.key === "Enter" && apply()}
        />
        <button type="button" onClick={apply} className="rounded-lg border border-slate-300 bg-white px-3 py-1 text-xs font-bold text-slate-700 hover:bg-slate-50">
          تطبيق
        </button>
        <p className="w-full text-xs text-slate-500">
          من اليوم وحتى {windowDays} يوم قادم (الأقصى {birthdayWindowMax}). تُطابَق الأعياد بالشهر واليوم بغضّ النظر عن سنة الميلاد.
        </p>
      </div>
      {list.length === 0 ? (
        <div className="rounded-xl bg-white p-8 text-center shadow-sm">
          <div className="text-4xl">🎂</div>
          <p className="mt-2 font-bold text-slate-700">لا أعياد ميلاد ضمن هذه النافذة</p>
          <p className="mt-1 text-sm text-slate-500">
            أضيفي تاريخ ميلاد الزبونة من بطاقتها (حقل اختياري) ليظهر هنا وتتمكّني من معايدتها عبر واتساب.
          </p>
        </div>
      ) : (
        <ul className="flex flex-col gap-2" aria-label="أعياد الميلاد">
          {list.map(({ customer, days, number, valid }) => (
            <li key={customer.id} className="flex flex-wrap items-center gap-3 rounded-xl bg-white p-3 shadow-sm">
              <span className="text-2xl">🎂</span>
              <div className="min-w-0 flex-1">
                <div className="flex flex-wrap items-center gap-2">
                  <span className="font-bold text-slate-800">{customer.name}</span>
                  {customer.is_vip && <span className="text-xs font-bold text-amber-600">⭐ VIP</span>}
                  <span className={`rounded-full px-2 py-0.5 text-xs font-bold ${days === 0 ? "bg-pink-100 text-pink-700" : "bg-slate-100 text-slate-600"}`}>
                    {days === 0 ? "🎉 اليوم!" : `باقي ${days} يوم`}
                  </span>
                  <span className="text-xs text-slate-500">{birthdayWord(days)}</span>
                </div>
                <div className="mt-0.5 text-xs text-slate-500">
                  عيد الميلاد: {birthdayDayMonth(customer.birthday)}
                  {number !== "" ? (
                    <>
                      {" · 📱 "}
                      <span dir="ltr">{number}</span>
                    </>
                  ) : (
                    " · لا رقم محفوظ"
                  )}
                </div>
              </div>
              <WhatsAppButton
                id={`birthday-${customer.id}`}
                phone={number}
                text={renderWaTemplate(template, birthdayTemplateValues(customer.name, salon))}
                label="🎁 تهنئة واتساب"
                title={valid ? "إرسال تهنئة عبر واتساب" : "لا يوجد رقم واتساب صالح لهذه الزبونة"}
                invalid={!valid}
              />
            </li>
          ))}
        </ul>
      )}
    </div>
  );
}
