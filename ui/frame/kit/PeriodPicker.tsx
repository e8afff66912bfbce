// The period a report or a statement is read for: a button for each period the page offers, the
// first and last day as typed fields where the page shows them, and a line on what the period
// counts (the picker then stands in a card with it).
import type { DateRange } from "../../core/period";
import { DateInput } from "../widgets/DateInput";
import { ToggleChip } from "./ToggleChip";

export interface PeriodDates {
  range: DateRange;
  onRange: (range: DateRange) => void;
  /** The labels of the first and the last day's fields. */
  labels: readonly [string, string];
}

export interface PeriodPickerProps<K extends string> {
  /** The period buttons in order: a key and its label. */
  choices: readonly (readonly [K, string])[];
  /** The button pressed, or none when the typed days are no button's period. */
  chosen: K | null;
  onChoose: (key: K) => void;
  /** The typed days; no fields without them. */
  dates?: PeriodDates;
  note?: string;
  testId: string;
}

export function PeriodPicker<K extends string>({ choices, chosen, onChoose, dates, note, testId }: PeriodPickerProps<K>) {
  const card = note ? " rounded-xl bg-white p-3 shadow-sm ring-1 ring-slate-200" : "";
  return (
    <div className={`no-print mb-4${card}`} data-testid={testId}>
      <div className="flex flex-wrap items-end gap-2">
        {choices.map(([key, label]) => (
          <ToggleChip key={key} look="period" chosen={chosen === key} onClick={() => onChoose(key)}>
            {label}
          </ToggleChip>
        ))}
        {dates && <DayField label={dates.labels[0]} value={dates.range.from} onChange={(from) => dates.onRange({ ...dates.range, from })} />}
        {dates && <DayField label={dates.labels[1]} value={dates.range.to} onChange={(to) => dates.onRange({ ...dates.range, to })} />}
      </div>
      {note && <p className="mt-2 text-xs text-slate-500">{note}</p>}
    </div>
  );
}

function DayField({ label, value, onChange }: { label: string; value: string; onChange: (date: string) => void }) {
  return (
    <label className="flex flex-col gap-1 text-sm font-bold text-slate-700">
      {label}
      <DateInput value={value} onChange={onChange} hint={false} aria-label={label} />
    </label>
  );
}
