// What the two statement pages share on screen: the mode buttons, the period's presets on the kit's
// picker, a barber's remainder, the cards around a section and the lines of figures in them.
import type { ReactNode } from "react";
import { settlementOf } from "../core/pay";
import { statementPresetRange, statementPresets, type DateRange, type StatementPreset } from "../core/period";
import { formatMoney } from "../frame/widgets/formatMoney";
import { rangeText } from "../frame/widgets/PaperHeader";
import { toneClass, ToggleChip, type FigureTone, type PeriodPickerProps } from "../frame/kit";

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

/**
 * The statements' period on the kit's picker: this month, last month or all time (pressed while the
 * typed days are its range), and the first and last day typed.
 */
export function statementPeriod(range: DateRange, onRange: (range: DateRange) => void, today: string): PeriodPickerProps<StatementPreset> {
  const same = (r: DateRange) => r.from === range.from && r.to === range.to;
  return {
    testId: "period-box",
    choices: statementPresets,
    chosen: statementPresets.find(([key]) => same(statementPresetRange(key, today)))?.[0] ?? null,
    onChoose: (key) => onRange(statementPresetRange(key, today)),
    dates: { range, onRange, labels: ["من تاريخ", "إلى تاريخ"] },
  };
}

/** "من {from} إلى {to}", dates in words. */
export function fromToText(range: DateRange): string {
  return rangeText(range, false);
}

/**
 * A barber's remainder after the period's payouts: due to her (orange), settled (green, "✓ مسدّد"),
 * or, paid beyond her net due, what she owes the salon (red); "…" while it is read. The payout
 * dialog shows a settled one without the mark.
 */
export function Remainder({ outstanding, testId, settledMark = true }: { outstanding: number | null; testId: string; settledMark?: boolean }) {
  if (outstanding === null) return <b data-testid={testId}>…</b>;
  const { state, amount } = settlementOf(outstanding);
  const tone: FigureTone = state === "due" ? "warn" : state === "owes" ? "bad" : "good";
  return (
    <b className={toneClass(tone)} data-testid={testId} data-state={state}>
      {state === "owes" ? `عليها للصالون ${formatMoney(amount)}` : formatMoney(amount)}
      {state === "settled" && settledMark && " ✓ مسدّد"}
    </b>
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
export function FigureLine({ label, value, tone = "neutral", bold = false }: { label: string; value: string; tone?: FigureTone; bold?: boolean }) {
  return (
    <div className={`flex items-center justify-between gap-3 border-b border-slate-100 py-1.5 text-sm ${bold ? "font-bold" : ""} ${toneClass(tone)}`}>
      <span>{label}</span>
      <span dir="rtl">{value}</span>
    </div>
  );
}
