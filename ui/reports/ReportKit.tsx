// What the report pages share on screen: the page's title row with its print button, the period
// buttons with the custom dates, the header that only the paper shows, the loading and failure
// lines, the tiles, the tables and the badges.
import { useState, type ReactNode } from "react";
import type { PageId } from "../core/access";
import { firstOfMonth, periodKeys, periodLabels, periodRange, type DateRange, type PeriodKey } from "../core/period";
import { formatDateLabel } from "../core/time";
import { PageTitle } from "../frame/pages/PageTitle";
import { DateInput } from "../frame/widgets/DateInput";
import { useShownRows } from "../frame/widgets/useShownRows";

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
        <button
          key={key}
          type="button"
          aria-pressed={props.period === key}
          onClick={() => props.onPeriod(key)}
          className={`rounded-xl px-3 py-1.5 text-sm font-bold ${
            props.period === key ? "bg-primary text-white" : "bg-white text-slate-700 ring-1 ring-slate-200 hover:bg-slate-50"
          }`}
        >
          {periodLabels[key]}
        </button>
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

/** The range as the paper's header says it. */
export function rangeText(range: DateRange, all: boolean): string {
  return all ? "كل الفترات" : `من ${formatDateLabel(range.from)} إلى ${formatDateLabel(range.to)}`;
}

/** The lines only the paper shows above a report or a statement: a title and what follows it. */
export function PaperHeader({ lines }: { lines: readonly string[] }) {
  const [title, ...rest] = lines;
  return (
    <div className="mb-4 hidden border-b border-slate-300 pb-2 text-center print:block" data-testid="paper-header">
      <h2 className="text-xl font-bold">{title}</h2>
      {rest.map((line, i) => (
        <p key={i} className="text-sm">
          {line}
        </p>
      ))}
    </div>
  );
}

export function PrintHeader({ title, range, all = false }: { title: string; range: DateRange; all?: boolean }) {
  return <PaperHeader lines={[title, rangeText(range, all)]} />;
}

export function LoadingLine({ text }: { text: string }) {
  return <p className="py-10 text-center text-slate-500">{text}</p>;
}

export function FailedLine({ onRetry, text = "تعذّر تحميل التقرير" }: { onRetry: () => void; text?: string }) {
  return (
    <div role="alert" className="rounded-2xl border border-red-200 bg-red-50 px-4 py-6 text-center text-red-700">
      <p className="mb-3 font-bold">{text}</p>
      <button type="button" onClick={onRetry} className="rounded-xl bg-red-600 px-4 py-2 text-sm font-bold text-white hover:bg-red-700">
        إعادة المحاولة
      </button>
    </div>
  );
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

/** A titled table of rows, or its empty text; a long one draws a page of rows at a time on screen. */
export function ReportTable({
  title,
  columns,
  rows,
  total,
  totalFirstSpan = 1,
  empty,
  testId,
}: {
  title: string;
  columns: readonly string[];
  rows: readonly ReactNode[][];
  total?: ReactNode[];
  /** The columns the total row's first cell spans. */
  totalFirstSpan?: number;
  empty: string;
  testId: string;
}) {
  const { shown: visible, more } = useShownRows(rows);
  return (
    <section className="mb-6 rounded-xl bg-white p-4 shadow-sm ring-1 ring-slate-200" data-testid={testId}>
      <h3 className="mb-3 text-lg font-bold text-slate-800">{title}</h3>
      {rows.length === 0 ? (
        <p className="py-4 text-center text-slate-500" data-testid="empty">
          {empty}
        </p>
      ) : (
        <>
          {visible.length < rows.length && (
            <MoreRowsBar
              testId="pager"
              text={`تُعرض ${visible.length} من ${rows.length} — المجاميع تشمل كل الأسطر.`}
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

/** The line above a table that draws only part of its rows on screen, with the button for more. */
export function MoreRowsBar({ text, more, onMore, testId }: { text: string; more: string; onMore: () => void; testId: string }) {
  return (
    <div className="no-print mb-2 flex flex-wrap items-center gap-3 text-sm text-slate-600" data-testid={testId}>
      <span>{text}</span>
      <button
        type="button"
        onClick={onMore}
        className="rounded-lg bg-white px-3 py-1 font-bold text-slate-700 ring-1 ring-slate-200 hover:bg-slate-50"
      >
        {more}
      </button>
    </div>
  );
}

/** A table with its header row and an optional total row whose first cell spans `totalFirstSpan` columns. */
export function DataTable({
  columns,
  rows,
  total,
  totalFirstSpan = 1,
}: {
  columns: readonly string[];
  rows: readonly ReactNode[][];
  total?: ReactNode[];
  totalFirstSpan?: number;
}) {
  return (
    <div className="overflow-x-auto">
      <table className="w-full text-right text-sm">
        <thead>
          <tr className="border-b border-slate-200 text-slate-600">
            {columns.map((c, i) => (
              <th key={i} className="px-2 py-2 font-bold">
                {c}
              </th>
            ))}
          </tr>
        </thead>
        <tbody>
          {rows.map((cells, r) => (
            <tr key={r} className="border-b border-slate-100">
              {cells.map((cell, i) => (
                <td key={i} className="px-2 py-2">
                  {cell}
                </td>
              ))}
            </tr>
          ))}
          {total && (
            <tr className="font-bold" data-testid="total-row">
              {total.map((cell, i) => (
                <td key={i} className="px-2 py-2" colSpan={i === 0 ? totalFirstSpan : undefined}>
                  {cell}
                </td>
              ))}
            </tr>
          )}
        </tbody>
      </table>
    </div>
  );
}

const badgeClass: Record<string, string> = {
  green: "bg-green-100 text-green-700",
  red: "bg-red-100 text-red-700",
  yellow: "bg-yellow-100 text-yellow-800",
  pink: "bg-pink-100 text-pink-700",
  grey: "bg-slate-100 text-slate-600",
};

export function Badge({ text, colour }: { text: string; colour: keyof typeof badgeClass }) {
  return <span className={`rounded-full px-2 py-0.5 text-xs font-bold ${badgeClass[colour]}`}>{text}</span>;
}

export function paidBadge(status: string) {
  return status === "paid" ? <Badge text="مسدد" colour="green" /> : <Badge text="مفتوح" colour="yellow" />;
}

/** A signed amount: "+" before a gain. */
export function signed(amount: number, text: string): string {
  return amount > 0 ? `+${text}` : text;
}
