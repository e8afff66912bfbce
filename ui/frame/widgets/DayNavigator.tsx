// The header's control of the working day: previous, today, next, a typed date and the month calendar.
import { useState } from "react";
import { addDays, formatDateLabel, localToday } from "../../core/time";
import { appStore, useAppStore } from "../appStore";
import { DateInput } from "./DateInput";
import { MonthCalendar } from "./MonthCalendar";

const navButton = "rounded-lg border border-slate-200 bg-white px-2 py-1 text-sm text-slate-700 hover:bg-slate-50";

export function DayNavigator() {
  const selectedDate = useAppStore((s) => s.selectedDate);
  const [calendarOpen, setCalendarOpen] = useState(false);
  const clock = useAppStore((s) => s.clock);
  const today = localToday(clock);
  const select = (date: string) => void appStore.getState().setSelectedDate(date);

  return (
    <div className="relative flex flex-wrap items-center gap-1.5" data-testid="day-navigator">
      <button type="button" className={navButton} title="اليوم السابق" onClick={() => select(addDays(selectedDate, -1))}>
        › اليوم السابق
      </button>
      <button
        type="button"
        title="العودة إلى اليوم"
        onClick={() => select(today)}
        className={
          selectedDate === today
            ? navButton
            : "rounded-lg border border-primary bg-primary px-2 py-1 text-sm font-bold text-white hover:bg-primary-dark"
        }
      >
        اليوم
      </button>
      <button type="button" className={navButton} title="اليوم التالي" onClick={() => select(addDays(selectedDate, 1))}>
        اليوم التالي ‹
      </button>
      <DateInput value={selectedDate} onChange={select} hint={false} className="w-28" aria-label="اليوم المختار" />
      <button
        type="button"
        className={`${navButton} whitespace-nowrap`}
        title="فتح التقويم الشهري"
        onClick={() => setCalendarOpen(true)}
      >
        🗓️ {formatDateLabel(selectedDate)}
      </button>
      {calendarOpen && (
        <MonthCalendar
          selectedDate={selectedDate}
          today={today}
          onSelect={(date) => {
            setCalendarOpen(false);
            select(date);
          }}
          onClose={() => setCalendarOpen(false)}
        />
      )}
    </div>
  );
}
