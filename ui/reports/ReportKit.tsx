// What the report pages share on screen: the page's title row with its print button, the period
// buttons with the custom dates, the paper's header of a period, the tiles and the titled tables.
import { useState, type ReactNode } from "react";
import type { PageId } from "../core/access";
import { firstOfMonth, periodKeys, periodLabels, periodRange, type DateRange, type PeriodKey } from "../core/period";
import { PageTitle } from "../frame/pages/PageTitle";
import { DataTable, MoreRowsBar } from "../frame/widgets/DataTable";
import { DateInput } from "../frame/widgets/DateInput";
import { PaperHeader, rangeText } from "../frame/widgets/PaperHeader";
import { useShownRows } from "../frame/widgets/useShownRows";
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

export interface Column {
  label: string;
}

/**
 * A titled table of rows, or its empty text; a long one draws a page of rows at a time on screen.
 * With `paged`, the rows are those read so far of a list of `count` rows, and more are read on request.
 */
export function ReportTable({
  title,
  columns,
  rows,
  total,
  totalFirstSpan = 1,
  empty,
  testId,
  paged,
}: {
  title: string;
  columns: readonly string[];
  rows: readonly ReactNode[][];
  total?: ReactNode[];
  /** The columns the total row's first cell spans. */
  totalFirstSpan?: number;
  empty: string;
  testId: string;
  paged?: { count: number; onMore: () => void };
}) {
  const drawn = useShownRows(rows);
  const { shown: visible, more } = paged ? { shown: rows, more: paged.onMore } : drawn;
  const count = paged ? paged.count : rows.length;
  return (
    <section className="mb-6 rounded-xl bg-white p-4 shadow-sm ring-1 ring-slate-200" data-testid={testId}>
      <h3 className="mb-3 text-lg font-bold text-slate-800">{title}</h3>
      {rows.length === 0 ? (
        <p className="py-4 text-center text-slate-500" data-testid="empty">
          {empty}
        </p>
      ) : (
        <>
          {visible.length < count && (
            <MoreRowsBar
              testId="pager"
              text={`تُعرض ${visible.length} من ${count} — المجاميع تشمل كل الأسطر.`}
              more="عرض المزيد"
              onMore={more}
            />
          )}
          <DataTable columns={columns} rows={visible} total={total} totalFirstSpan={totalFirstSpan} />
        </>
      )}
    </section>
  );
}

/** A signed amount: "+" before a gain. */
export function signed(amount: number, text: string): string {
  return amount > 0 ? `+${text}` : text;
}
