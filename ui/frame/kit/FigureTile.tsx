// A figure on a tile (a report's, a statement's, the cash box's): its label, with an icon beside it
// where the page gives one, the figure in the tone of what it means, and a line under it.

/**
 * What a figure means: a gain or money in (good), a loss or money out (bad), an amount still due
 * (warn), or none of these (neutral). Each tone reads at 4.5:1 at least on a tile, light and dark.
 */
export type FigureTone = "neutral" | "good" | "bad" | "warn";

const toneText: Record<FigureTone, string> = {
  neutral: "text-slate-800",
  good: "text-green-700",
  bad: "text-red-600",
  warn: "text-orange-600",
};

/** The text colour of a tone, for a figure drawn outside a tile (a line, a table's cell). */
export function toneClass(tone: FigureTone): string {
  return toneText[tone];
}

/** A net or a difference: good above zero, bad below it, neutral at zero. */
export function signTone(amount: number): FigureTone {
  return amount > 0 ? "good" : amount < 0 ? "bad" : "neutral";
}

export interface FigureTileProps {
  label: string;
  value: string;
  icon?: string;
  tone?: FigureTone;
  note?: string;
  /** The tile's test id; its label and figure are `<id>-label` and `<id>-value`. */
  testId?: string;
}

export function FigureTile({ label, value, icon, tone = "neutral", note, testId = "tile" }: FigureTileProps) {
  return (
    <div className="rounded-xl bg-white p-4 shadow-sm ring-1 ring-slate-200" data-testid={testId}>
      <p className="flex items-center justify-between gap-2 text-sm font-bold text-slate-600">
        <span data-testid={`${testId}-label`}>{label}</span>
        {icon && (
          <span className="text-xl leading-none" aria-hidden>
            {icon}
          </span>
        )}
      </p>
      <div className={`mt-2 text-lg font-bold ${toneText[tone]}`} data-testid={`${testId}-value`}>
        {value}
      </div>
      {note && <p className="mt-1 text-xs text-slate-500">{note}</p>}
    </div>
  );
}
