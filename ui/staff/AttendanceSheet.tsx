// The day's attendance sheet: one row per active barber with her status, times and a note, filled
// from the day's stored rows (or the defaults) and saved in one go.
import { useEffect, useState } from "react";
import { attendanceStatusLabels, attendanceStatuses, type AttendanceStatus } from "../core/domain";
import { localToday } from "../core/time";
import { appStore, useAppStore } from "../frame/appStore";
import { EmptyBox, fieldClass, FormMessage, refusalLinesAt, SaveButton, ToggleChip, useKeyedRead, useSave } from "../frame/kit";
import { DateInput } from "../frame/widgets/DateInput";
import { TimePicker } from "../frame/widgets/TimePicker";
import { fillSheet, sheetEntries, sheetKey, type SheetEntry } from "./hrRules";
import { readAttendanceOfDay } from "./staffReads";

const counts = new Intl.NumberFormat("ar-SY");

/** Each status's colour: chosen button, counter chip. */
const statusColours: Record<AttendanceStatus, string> = {
  present: "border-green-300 bg-green-100 text-green-700",
  late: "border-amber-300 bg-amber-100 text-amber-700",
  absent: "border-red-300 bg-red-100 text-red-700",
  leave_paid: "border-pink-300 bg-pink-50 text-pink-700",
  leave_unpaid: "border-slate-300 bg-slate-100 text-slate-700",
};

const statusLook = (status: AttendanceStatus) => ({
  base: "rounded-lg border px-2.5 py-1 text-xs font-bold",
  on: statusColours[status],
  off: "border-slate-300 bg-white text-slate-600 hover:bg-slate-50",
});

const timed = new Set<string>(["present", "late"]);

export function AttendanceSheet() {
  const barbers = useAppStore((s) => s.barbers);
  const [date, setDate] = useState(() => localToday(appStore.getState().clock));
  const stored = useKeyedRead(() => readAttendanceOfDay(appStore.getState().adapter, date), date);
  const [sheet, setSheet] = useState<Record<string, SheetEntry>>({});
  const [filledFor, setFilledFor] = useState<string | null>(null);
  const [savedShown, setSavedShown] = useState(0);
  const save = useSave(refusalLinesAt.staff, [date, sheet]);

  // Refilled only when the day, its stored rows or the barbers' hours really change: a store
  // refresh that hands out equal rows leaves what was typed.
  const key = stored.value ? sheetKey(date, barbers, stored.value) : null;
  if (key !== null && stored.value && key !== filledFor) {
    setFilledFor(key);
    setSheet(fillSheet(barbers, stored.value));
  }

  useEffect(() => {
    if (savedShown === 0) return;
    const timer = setTimeout(() => setSavedShown(0), 3000);
    return () => clearTimeout(timer);
  }, [savedShown]);

  if (barbers.length === 0) return <EmptyBox icon="🕒" text="أضف صانعات أولاً لتسجيل الدوام." />;

  const edit = (barberId: string, change: Partial<SheetEntry>) =>
    setSheet((s) => {
      const entry = s[barberId];
      return entry ? { ...s, [barberId]: { ...entry, ...change } } : s;
    });

  const onSave = () =>
    void save
      .run(async () => {
        await appStore.getState().saveAttendanceDay(date, sheetEntries(barbers, sheet));
      })
      .then((done) => {
        if (!done) return;
        setSavedShown((n) => n + 1);
        stored.reload();
      });

  const tally = attendanceStatuses
    .map((status) => [status, barbers.filter((b) => sheet[b.id]?.status === status).length] as const)
    .filter(([, n]) => n > 0);

  return (
    <section data-hr-tab="attendance" className="flex flex-col gap-3">
      <div className="flex flex-wrap items-center gap-3 rounded-2xl border border-slate-200 bg-white p-3 shadow-sm">
        <label className="flex items-center gap-2 text-sm font-bold text-slate-700">
          <span>تاريخ اليوم</span>
          <DateInput value={date} onChange={(d) => d && setDate(d)} hint={false} aria-label="تاريخ اليوم" className="w-32" />
        </label>
        <div className="flex flex-wrap gap-2" data-testid="attendance-counters">
          {tally.map(([status, n]) => (
            <span key={status} data-status={status} className={`rounded-full border px-3 py-1 text-xs font-bold ${statusColours[status]}`}>
              {`${attendanceStatusLabels[status]}: ${counts.format(n)}`}
            </span>
          ))}
        </div>
        <div className="ms-auto flex items-center gap-3">
          {savedShown > 0 && <span className="text-sm font-bold text-green-700">تمّ الحفظ ✓</span>}
          <SaveButton save={save} onClick={onSave} label="حفظ الدوام" savingLabel="جارٍ الحفظ..." disabled={key === null} />
        </div>
      </div>
      <FormMessage state={save} />
      <div className="flex flex-col gap-2">
        {barbers.map((b) => {
          const entry = sheet[b.id];
          if (!entry) return null;
          return (
            <article
              key={b.id}
              data-barber={b.name}
              className="flex flex-wrap items-center gap-3 rounded-2xl border border-slate-200 bg-white p-3 shadow-sm"
            >
              <div className="w-32 shrink-0">
                <div className="font-bold text-slate-800">{b.name}</div>
                <div className="text-xs text-slate-500">
                  <bdi dir="ltr">{`${b.start_time ?? ""} - ${b.end_time ?? ""}`}</bdi>
                </div>
              </div>
              <div className="flex flex-wrap gap-1" role="group" aria-label={`حالة ${b.name}`}>
                {attendanceStatuses.map((status) => {
                  const chosen = entry.status === status;
                  return (
                    <ToggleChip key={status} look={statusLook(status)} chosen={chosen} onClick={() => edit(b.id, { status })}>
                      {attendanceStatusLabels[status]}
                    </ToggleChip>
                  );
                })}
              </div>
              {timed.has(entry.status) && (
                <div dir="ltr" className="flex items-center gap-2" data-testid="attendance-times">
                  <div role="group" aria-label="الحضور">
                    <TimePicker value={entry.check_in} onChange={(t) => edit(b.id, { check_in: t })} hint={false} minuteStep={5} />
                  </div>
                  <span className="font-bold text-slate-500">→</span>
                  <div role="group" aria-label="الانصراف">
                    <TimePicker value={entry.check_out} onChange={(t) => edit(b.id, { check_out: t })} hint={false} minuteStep={5} />
                  </div>
                </div>
              )}
              <input
                className={`${fieldClass} min-w-32 flex-1`}
                value={entry.notes}
                placeholder="ملاحظة"
                aria-label={`ملاحظة ${b.name}`}
                onChange={(e) => edit(b.id, { notes: e.target.value })}
              />
            </article>
          );
        })}
      </div>
    </section>
  );
}
