// A plain table of rows with its header and total rows, and the bar above a table that shows only
// part of its rows.
import type { ReactNode } from "react";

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
