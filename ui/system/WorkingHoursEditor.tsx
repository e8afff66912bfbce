// The salon's weekly opening hours: per weekday closed, or an opening and a closing time, each on
// the program's own twelve-hour picker (in the digits of the rest of the screen). The hours shade
// the board and warn gently; they never block a booking.
import { useEffect, useRef, useState } from "react";
import type { WorkingDay } from "../core/workingHours";
import { appStore, useAppStore } from "../frame/appStore";
import { FormMessage, SaveButton, useSave } from "../frame/kit";
import { HintNote } from "../frame/widgets/HintNote";
import { TimePicker } from "../frame/widgets/TimePicker";
import { buttonClass, SettingsCard } from "./SettingsCard";
import { copyDayToWeek, weekdayNames, workingWeekError } from "./settingsRules";

export const savedNoteMs = 4000;

/** A flag that is set for a while and can be cleared early. */
export function useTimedFlag(ms: number): [boolean, () => void, () => void] {
  const [on, setOn] = useState(false);
  const timer = useRef<ReturnType<typeof setTimeout> | null>(null);
  const clear = () => {
    if (timer.current !== null) clearTimeout(timer.current);
    timer.current = null;
    setOn(false);
  };
  const raise = () => {
    clear();
    setOn(true);
    timer.current = setTimeout(() => setOn(false), ms);
  };
  useEffect(() => () => clear(), []); // eslint-disable-line react-hooks/exhaustive-deps
  return [on, raise, clear];
}

export function WorkingHoursEditor() {
  const stored = useAppStore((s) => s.workingHours);
  const [week, setWeek] = useState<WorkingDay[]>(() => stored.map((d) => ({ ...d })));
  const save = useSave();
  const [check, setCheck] = useState<string | null>(null);
  const [saved, showSaved, clearSaved] = useTimedFlag(savedNoteMs);

  const edit = (next: WorkingDay[]) => {
    setWeek(next);
    setCheck(null);
    clearSaved();
  };
  const editDay = (i: number, change: Partial<WorkingDay>) => edit(week.map((d, j) => (j === i ? { ...d, ...change } : d)));

  const onSave = () =>
    void save.run(async () => {
      const error = workingWeekError(week);
      setCheck(error);
      if (error) return;
      clearSaved();
      await appStore.getState().setWorkingHours(week);
      showSaved();
    });
  const undo = () => {
    setWeek(appStore.getState().workingHours.map((d) => ({ ...d })));
    setCheck(null);
    clearSaved();
  };

  return (
    <SettingsCard title="أوقات دوام الصالون" testId="working-hours-card">
      <p className="leading-relaxed text-slate-600">
        حدّدي أيام وأوقات العمل الأسبوعية. تُستخدم هذه الأوقات لتظليل اللوحة الزمنية وتنبيه لطيف عند حجز موعد خارج الدوام —
        <b> لكنها لا تمنع أي حجز</b>، فمواعيدك تبقى تحت سيطرتك دائماً.
      </p>
      <div className="flex flex-col divide-y divide-slate-100">
        {week.map((day, i) => (
          <div key={weekdayNames[i]} data-day={i} className="flex flex-wrap items-center gap-3 py-2">
            <span className="w-20 font-bold">{weekdayNames[i]}</span>
            <label className="flex items-center gap-1">
              <input type="checkbox" checked={day.closed} onChange={(e) => editDay(i, { closed: e.target.checked })} />
              عطلة
            </label>
            {!day.closed && (
              <span className="flex items-center gap-2" dir="ltr">
                <span role="group" aria-label={`فتح ${weekdayNames[i]}`}>
                  <TimePicker value={day.open} onChange={(t) => editDay(i, { open: t })} hint={false} />
                </span>
                <span>—</span>
                <span role="group" aria-label={`إغلاق ${weekdayNames[i]}`}>
                  <TimePicker value={day.close} onChange={(t) => editDay(i, { close: t })} hint={false} />
                </span>
              </span>
            )}
            <button
              type="button"
              title="نسخ هذا اليوم إلى بقية أيام الأسبوع"
              className="ms-auto rounded-lg px-2 py-1 text-xs text-primary-dark hover:bg-slate-100"
              onClick={() => edit(copyDayToWeek(week, i))}
            >
              📋 نسخ إلى كل الأيام
            </button>
          </div>
        ))}
      </div>
      {check ? (
        <div role="alert" className="rounded-lg border border-red-200 bg-red-50 px-3 py-2 text-red-700">
          {check}
        </div>
      ) : (
        <FormMessage state={save} />
      )}
      {saved && <div className="rounded-lg border border-green-200 bg-green-50 px-3 py-2 text-green-800">✓ تم حفظ أوقات الدوام.</div>}
      <div className="flex gap-2">
        <SaveButton save={save} onClick={onSave} label="حفظ أوقات الدوام" />
        <button type="button" className={buttonClass.plain} disabled={save.saving} onClick={undo}>
          تراجع
        </button>
      </div>
      <HintNote>
        الأوقات المحفوظة تظهر كتظليل رمادي على اللوحة الزمنية قبل الفتح وبعد الإغلاق، ويوم العطلة يظهر بشريط «يوم عطلة».
        المواعيد خارج الدوام تبقى ظاهرة وكاملة — لا يُحذف شيء.
      </HintNote>
    </SettingsCard>
  );
}
