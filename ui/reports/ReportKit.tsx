// What the report pages share on screen: the page's title row with its print button, the period
// buttons with the custom dates, the paper's header of a period and the tiles.
import { useState, type ReactNode } from "react";
import type { PageId } from "../core/access";
import { firstOfMonth, periodKeys, periodLabels, periodRange, type DateRange, type PeriodKey } from "../core/period";
import { PageTitle } from "../frame/pages/PageTitle";
import { DateInput } from "../frame/widgets/DateInput";
import { PaperHeader, rangeText } from "../frame/widgets/PaperHeader";
import { ToggleChip } from "../frame/kit";

export function ReportTitleRow({ page, printLabel, onPrint }: { page: PageId; printLabel: string; onPrint: () => void }) {
  return (
    <div className="no-print mb-4 flex flex-wrap items-start justify-between gap-3">
      <div className="[&>div]:mb-0">
        <PageTitle page={page} />
      </div>
      <button
        type="button"
        onClick={onPrint}
        className="rounded-xl bg-slate-800 px-4 py-2 text-sm font-bold text-white shadow-sm hover:bg-slate-900"
      >
        {printLabel}
      </button>
    </div>
  );
}

export interface PeriodPickerProps {
  period: PeriodKey;
  onPeriod: (key: PeriodKey) => void;
  customFrom: string;
  onCustomFrom: (date: string) => void;
  customTo: string;
  onCustomTo: (date: string) => void;
  offerAll: boolean;
}

/**
 * A report page's chosen period: the picker's state (the month by default, a custom range from the
 * first of `initialDay`'s month to that day) and the range it gives with `today` as the caller's day.
 */
export function usePeriodChoice(initialDay: string, today: string) {
  const [period, setPeriod] = useState<PeriodKey>("month");
  const [customFrom, setCustomFrom] = useState(() => firstOfMonth(initialDay));
  const [customTo, setCustomTo] = useState(initialDay);
  const picker = { period, onPeriod: setPeriod, customFrom, onCustomFrom: setCustomFrom, customTo, onCustomTo: setCustomTo };
  return { picker, period, range: periodRange(period, customFrom, customTo, today) };
}

export function PeriodPicker(props: PeriodPickerProps) {
  return (
    <div className="no-print mb-4 flex flex-wrap items-center gap-2" data-testid="period-picker">
      {periodKeys(props.offerAll).map((key) => (
        <ToggleChip key={key} look="period" chosen={props.period === key} onClick={() => props.onPeriod(key)}>
          {periodLabels[key]}
        </ToggleChip>
      ))}
      {props.period === "custom" && (
        <div className="flex flex-wrap items-start gap-2">
          <DateInput value={props.customFrom} onChange={props.onCustomFrom} hint={false} aria-label="من" />
          <span className="pt-2 text-sm text-slate-600">إلى</span>
          <DateInput value={props.customTo} onChange={props.onCustomTo} hint={false} aria-label="إلى" />
        </div>
      )}
    </div>
  );
}

export function PrintHeader({ title, range, all = false }: { title: string; range: DateRange; all?: boolean }) {
  return <PaperHeader lines={[title, rangeText(range, all)]} />;
}

export type Tone = "plain" | "green" | "red" | "pink";

const toneClass: Record<Tone, string> = {
  plain: "bg-white text-slate-800",
  green: "bg-green-50 text-green-700",
  red: "bg-red-50 text-red-700",
  pink: "bg-pink-50 text-primary-dark",
};

export function Tile({ label, value, icon, tone = "plain", note }: { label: string; value: string; icon: string; tone?: Tone; note?: ReactNode }) {
  return (
    <div className={`rounded-xl p-4 shadow-sm ring-1 ring-slate-200 ${toneClass[tone]}`} data-testid="tile">
      <div className="flex items-center justify-between gap-2">
        <span className="text-sm font-bold" data-testid="tile-label">
          {label}
        </span>
        <span className="text-xl" aria-hidden>
          {icon}
        </span>
      </div>
      <div className="mt-2 text-lg font-bold" data-testid="tile-value">
        {value}
      </div>
      {note && <div className="mt-1 text-xs">{note}</div>}
    </div>
  );
}

/** A signed amount: "+" before a gain. */
export function signed(amount: number, text: string): string {
  return amount > 0 ? `+${text}` : text;
}
