// The board's walk-in option and the theme, each saved as soon as it changes.
import { appStore, useAppStore } from "../frame/appStore";
import type { ThemePref } from "../core/store";
import { SettingsCard } from "./SettingsCard";
import { useSettingWrite, type PageWork } from "./usePageWork";

export const themeChoices: { value: ThemePref; label: string }[] = [
  { value: "light", label: "☀️ فاتح" },
  { value: "dark", label: "🌙 داكن" },
  { value: "system", label: "🖥️ تلقائي (حسب النظام)" },
];

export function DisplayPrefsCard({ work }: { work: PageWork }) {
  const { showWalkIn, themePref } = useAppStore((s) => ({ showWalkIn: s.showWalkInOnBoard, themePref: s.themePref }));
  const [saving, change] = useSettingWrite(work);

  return (
    <SettingsCard title="تفضيلات العرض" testId="display-card">
      <label className="flex items-start gap-2">
        <input
          type="checkbox"
          className="mt-1"
          checked={showWalkIn}
          disabled={saving}
          onChange={(e) => void change(() => appStore.getState().setShowWalkInOnBoard(e.target.checked))}
        />
        <span className="font-bold">إظهار الزبونة المباشرة (⚡) في اللوحة الزمنية</span>
      </label>
      <p className="leading-relaxed text-slate-600">
        اللوحة الزمنية صُمّمت لعرض المواعيد المسبقة مرتّبة في أعمدة الصانعات. الزبونة المباشرة — الذي يولد مكتملاً بخطوة
        واحدة — يظهر في قائمة اليوم وفي الصندوق والتقارير دائماً، لكنه <b>مخفيّ افتراضياً</b> من اللوحة الزمنية كي لا
        تزحمها. فعّل هذا الخيار إن أحببت رؤيته ضمن اللوحة أيضاً.
      </p>
      <h3 className="mt-2 font-bold text-primary-dark">مظهر التطبيق</h3>
      <p className="leading-relaxed text-slate-600">
        اختاري المظهر الذي يريح عينيك. «تلقائي» يتبع إعداد نظام التشغيل (فاتح نهاراً، داكن ليلاً)، ويمكنك تثبيت فاتح أو داكن
        صريحاً في أي وقت — ويحفظ التطبيق اختيارك.
      </p>
      <div className="flex flex-wrap gap-3" role="radiogroup" aria-label="مظهر التطبيق">
        {themeChoices.map((choice) => (
          <label key={choice.value} className="flex items-center gap-2 rounded-lg border border-slate-200 px-3 py-2">
            <input
              type="radio"
              name="theme"
              checked={themePref === choice.value}
              disabled={saving}
              onChange={() => void change(() => appStore.getState().setThemePref(choice.value))}
            />
            {choice.label}
          </label>
        ))}
      </div>
    </SettingsCard>
  );
}
