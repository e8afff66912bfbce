// The month pop-over of the day navigator, with a dot on each day that has appointments.
import { useState } from "react";
import { monthNames } from "../../core/time";
import { useAppStore } from "../appStore";
import { useChangeCount, useKeyedRead } from "../kit/useKeyedRead";
import { isoDate, monthCells, stepMonth, weekdayHeaders } from "./monthGrid";
import { daysInMonth } from "./dateText";

export interface MonthCalendarProps {
  selectedDate: string;
  today: string;
  onSelect: (date: string) => void;
  onClose: () => void;
}

function yearMonthOf(date: string): { year: number; month: number } {
  const [y = "1970", m = "1"] = date.split("-");
  return { year: Number(y), month: Number(m) };
}

export function MonthCalendar({ selectedDate, today, onSelect, onClose }: MonthCalendarProps) {
  const adapter = useAppStore((s) => s.adapter);
  const [shown, setShown] = useState(() => yearMonthOf(selectedDate));
  const from = isoDate(shown.year, shown.month, 1);
  const to = isoDate(shown.year, shown.month, daysInMonth(shown.year, shown.month));
  const read = useKeyedRead(() => adapter.getAppointmentDateCounts(from, to), `${from}|${to}|${useChangeCount(adapter)}`);
  // A failed read shows no dots; the month before's stay until the month shown answers.
  const counts: Record<string, number> = read.failed ? {} : (read.data ?? read.latest ?? {});

  return (
    <>
      <div className="fixed inset-0 z-40" aria-hidden="true" onClick={onClose} />
      <div
        role="dialog"
        aria-label="التقويم الشهري"
        className="animate-fade-in absolute top-full z-50 mt-2 w-80 rounded-2xl border border-slate-200 bg-white p-3 shadow-xl"
      >
        <div className="mb-2 flex items-center justify-between">
          <button
            type="button"
            title="الشهر التالي"
            className="rounded-lg px-2 py-1 text-lg hover:bg-slate-100"
            onClick={() => setShown(stepMonth(shown.year, shown.month, 1))}
          >
            ‹
          </button>
          <div className="font-bold text-primary-dark">
            {monthNames[shown.month - 1]} {shown.year}
          </div>
          <button
            type="button"
            title="الشهر السابق"
            className="rounded-lg px-2 py-1 text-lg hover:bg-slate-100"
            onClick={() => setShown(stepMonth(shown.year, shown.month, -1))}
          >
            ›
          </button>
        </div>
        <div className="grid grid-cols-7 gap-1 text-center text-[11px] text-slate-500">
          {weekdayHeaders.map((d) => (
            <div key={d}>{d}</div>
          ))}
        </div>
        <div className="mt-1 grid grid-cols-7 gap-1">
          {monthCells(shown.year, shown.month).map((day, index) => {
            if (day === null) return <div key={`empty-${index}`} />;
            const date = isoDate(shown.year, shown.month, day);
            const count = counts[date] ?? 0;
            const selected = date === selectedDate;
            const isToday = date === today && !selected;
            return (
              <button
                key={date}
                type="button"
                title={count > 0 ? `${count} موعداً في هذا اليوم` : "لا مواعيد"}
                onClick={() => onSelect(date)}
                className={`flex h-9 flex-col items-center justify-center rounded-lg text-sm ${
                  selected
                    ? "bg-primary font-bold text-white"
                    : isToday
                      ? "border border-[#E0A8B8] bg-[#FDF0F4] text-[#8E3F60]"
                      : "text-slate-700 hover:bg-slate-100"
                }`}
              >
                <span>{day}</span>
                {count > 0 && <span className={`h-1 w-1 rounded-full ${selected ? "bg-white" : "bg-primary-light"}`} />}
              </button>
            );
          })}
        </div>
        <div className="mt-3 flex items-center justify-between border-t border-slate-100 pt-2 text-xs text-slate-500">
          <span className="flex items-center gap-1">
            <span className="h-1.5 w-1.5 rounded-full bg-primary-light" /> يوم فيه مواعيد
          </span>
          <button type="button" className="font-bold text-primary hover:text-primary-dark" onClick={() => onSelect(today)}>
            الذهاب إلى اليوم
          </button>
        </div>
      </div>
    </>
  );
}
