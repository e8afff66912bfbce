// What the two statement pages share on screen: the mode buttons, the period box with its presets
// and dates, the figure cards and the cards around a section.
import type { ReactNode } from "react";
import { settlementOf } from "../core/pay";
import { statementPresetRange, statementPresets, type DateRange, type StatementPreset } from "../core/period";
import { DateInput } from "../frame/widgets/DateInput";
import { formatMoney } from "../frame/widgets/formatMoney";
import { rangeText } from "../frame/widgets/PaperHeader";
import { ToggleChip } from "../frame/kit";

export function ModeButtons<M extends string>({ modes, mode, onMode }: { modes: readonly (readonly [M, string])[]; mode: M; onMode: (m: M) => void }) {
  return (
    <div className="no-print mb-3 flex flex-wrap gap-2" data-testid="modes">
      {modes.map(([key, label]) => (
        <ToggleChip key={key} look="section" chosen={mode === key} onClick={() => onMode(key)}>
          {label}
        </ToggleChip>
      ))}
    </div>
  );
}

export function StatementPeriodBox({ range, onRange, today, note }: { range: DateRange; onRange: (r: DateRange) => void; today: string; note: string }) {
  const active = (preset: StatementPreset) => {
    const r = statementPresetRange(preset, today);
    return r.from === range.from && r.to === range.to;
  };
  return (
    <div className="no-print mb-4 rounded-xl bg-white p-3 shadow-sm ring-1 ring-slate-200" data-testid="period-box">
      <div className="flex flex-wrap items-end gap-2">
        {statementPresets.map(([key, label]) => (
          <ToggleChip key={key} look="period" chosen={active(key)} onClick={() => onRange(statementPresetRange(key, today))}>
            {label}
          </ToggleChip>
        ))}
        <label className="flex flex-col gap-1 text-sm font-bold text-slate-700">
          من تاريخ
          <DateInput value={range.from} onChange={(from) => onRange({ ...range, from })} hint={false} aria-label="من تاريخ" />
        </label>
        <label className="flex flex-col gap-1 text-sm font-bold text-slate-700">
          إلى تاريخ
          <DateInput value={range.to} onChange={(to) => onRange({ ...range, to })} hint={false} aria-label="إلى تاريخ" />
        </label>
      </div>
      <p className="mt-2 text-xs text-slate-500">{note}</p>
    </div>
  );
}

/** "من {from} إلى {to}", dates in words. */
export function fromToText(range: DateRange): string {
  return rangeText(range, false);
}

export type FigureTone = "plain" | "green" | "orange" | "red";

const toneText: Record<FigureTone, string> = {
  plain: "text-slate-800",
  green: "text-green-700",
  orange: "text-orange-600",
  red: "text-red-600",
};

export function toneClass(tone: FigureTone): string {
  return toneText[tone];
}

/**
 * A barber's remainder after the period's payouts: due to her (orange), settled (green, "✓ مسدّد"),
 * or, paid beyond her net due, what she owes the salon (red); "…" while it is read. The payout
 * dialog shows a settled one without the mark.
 */
export function Remainder({ outstanding, testId, settledMark = true }: { outstanding: number | null; testId: string; settledMark?: boolean }) {
  if (outstanding === null) return <b data-testid={testId}>…</b>;
  const { state, amount } = settlementOf(outstanding);
  const tone: FigureTone = state === "due" ? "orange" : state === "owes" ? "red" : "green";
  return (
    <b className={toneClass(tone)} data-testid={testId} data-state={state}>
      {state === "owes" ? `عليها للصالون ${formatMoney(amount)}` : formatMoney(amount)}
      {state === "settled" && settledMark && " ✓ مسدّد"}
    </b>
  );
}

export function Figure({ label, value, tone = "plain", note }: { label: string; value: string; tone?: FigureTone; note?: ReactNode }) {
  return (
    <div className="rounded-xl bg-white p-4 shadow-sm ring-1 ring-slate-200" data-testid="figure">
      <div className="text-sm font-bold text-slate-600" data-testid="figure-label">
        {label}
      </div>
      <div className={`mt-1 text-lg font-bold ${toneText[tone]}`} data-testid="figure-value">
        {value}
      </div>
      {note && <div className="mt-1 text-xs text-slate-500">{note}</div>}
    </div>
  );
}

export function Section({ title, note, children, testId }: { title: string; note?: string; children: ReactNode; testId: string }) {
  return (
    <section className="statement-section mb-4 rounded-xl bg-white p-4 shadow-sm ring-1 ring-slate-200" data-testid={testId}>
      <h3 className="mb-2 text-lg font-bold text-slate-800">{title}</h3>
      {note && <p className="mb-3 text-xs text-slate-500">{note}</p>}
      {children}
    </section>
  );
}

/** A label and its figure on one line of a card. */
export function FigureLine({ label, value, tone = "plain", bold = false }: { label: string; value: string; tone?: FigureTone; bold?: boolean }) {
  return (
    <div className={`flex items-center justify-between gap-3 border-b border-slate-100 py-1.5 text-sm ${bold ? "font-bold" : ""} ${toneText[tone]}`}>
      <span>{label}</span>
      <span dir="rtl">{value}</span>
    </div>
  );
}
