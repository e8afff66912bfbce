// The header only the printed paper shows above a report or a statement, a range as it says it and
// a date of its rows.
import type { DateRange } from "../../core/period";
import { formatDateLabel } from "../../core/time";
import { displayDigits } from "./formatMoney";

/** A date in words ("الخميس ١٧ كانون الأول ٢٠٢٦") in the digits the report's money is written in. */
export function displayDate(iso: string): string {
  return displayDigits(formatDateLabel(iso));
}

/** The range as the paper's header says it. */
export function rangeText(range: DateRange, all: boolean): string {
  return all ? "كل الفترات" : `من ${displayDate(range.from)} إلى ${displayDate(range.to)}`;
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
