// A time on the twelve-hour dial: hour, minute and morning/evening, reported as 24-hour "HH:MM";
// the hours and minutes are shown in the display locale's digits.
import { displayDigits } from "./formatMoney";
import { minuteOptions, parseTime12, periodLabels, toTime24, type DayPeriod } from "./time12";

export interface TimePickerProps {
  value: string;
  onChange: (time: string) => void;
  className?: string;
  hint?: boolean;
  minuteStep?: number;
  fill?: boolean;
}

const hours = Array.from({ length: 12 }, (_, i) => i + 1);
const selectClass =
  "rounded-lg border border-slate-300 bg-white px-2 py-1.5 text-sm focus:outline-none focus:ring-2 focus:ring-primary-light";

export function TimePicker({ value, onChange, className = "", hint = true, minuteStep = 5, fill = false }: TimePickerProps) {
  const dial = parseTime12(value);
  const report = (hour: number, minute: number, period: DayPeriod) => {
    const next = toTime24(hour, minute, period);
    if (next !== value) onChange(next);
  };
  return (
    <div className={className}>
      <div dir="rtl" className={`flex items-center gap-1 ${fill ? "w-full [&>select]:flex-1" : ""}`}>
        <select
          aria-label="الساعة"
          className={selectClass}
          value={dial.hour}
          onChange={(e) => report(Number(e.target.value), dial.minute, dial.period)}
        >
          {hours.map((h) => (
            <option key={h} value={h}>
              {displayDigits(String(h))}
            </option>
          ))}
        </select>
        <span className="font-bold text-slate-500">:</span>
        <select
          aria-label="الدقيقة"
          className={selectClass}
          value={dial.minute}
          onChange={(e) => report(dial.hour, Number(e.target.value), dial.period)}
        >
          {minuteOptions(minuteStep, dial.minute).map((m) => (
            <option key={m} value={m}>
              {displayDigits(String(m).padStart(2, "0"))}
            </option>
          ))}
        </select>
        <select
          aria-label="الفترة"
          className={selectClass}
          value={dial.period}
          onChange={(e) => report(dial.hour, dial.minute, e.target.value as DayPeriod)}
        >
          <option value="am">{periodLabels.am}</option>
          <option value="pm">{periodLabels.pm}</option>
        </select>
      </div>
      {hint && <p className="mt-1 text-xs text-slate-400">الوقت: ساعة : دقيقة — صباحاً/مساءً</p>}
    </div>
  );
}
