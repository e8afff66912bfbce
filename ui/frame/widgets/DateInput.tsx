// A typed date field: the user writes day/month/year, the owner of the field gets YYYY-MM-DD; and the
// same field under its label, as the forms show it.
import { useEffect, useState } from "react";
import { dateEntry, isoToDisplayDate } from "./dateText";

export interface DateInputProps {
  value: string;
  onChange: (date: string) => void;
  className?: string;
  /** The line "التاريخ: يوم/شهر/سنة" under the field (default on). */
  hint?: boolean;
  /** A date that may be left unset (a birthday): emptying the field reports "". */
  clearable?: boolean;
  "aria-label"?: string;
}

export function DateInput({ value, onChange, className = "", hint = true, clearable = false, ...rest }: DateInputProps) {
  const [text, setText] = useState(() => isoToDisplayDate(value));
  const [invalid, setInvalid] = useState(false);

  useEffect(() => {
    setText(isoToDisplayDate(value));
    setInvalid(false);
  }, [value]);

  const onType = (next: string) => {
    setText(next);
    const entry = dateEntry(next, value, clearable);
    setInvalid(entry.invalid);
    if (entry.report !== undefined) onChange(entry.report);
  };

  return (
    <div className={className}>
      <input
        type="text"
        dir="ltr"
        inputMode="numeric"
        placeholder="31/12/2026"
        aria-label={rest["aria-label"]}
        aria-invalid={invalid || undefined}
        value={text}
        onChange={(e) => onType(e.target.value)}
        className={`w-full rounded-lg border px-2 py-1 text-center text-sm focus:outline-none focus:ring-2 focus:ring-primary-light ${
          invalid ? "border-red-400 bg-red-50" : "border-slate-300 bg-white"
        }`}
      />
      {hint && <p className="mt-1 text-xs text-slate-400">التاريخ: يوم/شهر/سنة</p>}
    </div>
  );
}

/** The date field under its label. */
export function DateField({ label, value, onChange, clearable }: { label: string; value: string; onChange: (date: string) => void; clearable?: boolean }) {
  return (
    <div className="flex flex-col gap-1">
      <span className="text-sm font-bold text-slate-700">{label}</span>
      <DateInput value={value} onChange={onChange} aria-label={label} clearable={clearable} />
    </div>
  );
}
