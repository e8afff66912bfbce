// A titled table of a report page, or its empty line; a long one draws a page of rows at a time.
import type { ReactNode } from "react";
import { DataTable, MoreRowsBar } from "./DataTable";
import { EmptyLine } from "./EmptyLine";
import { useShownRows } from "./useShownRows";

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
        <EmptyLine text={empty} />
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
