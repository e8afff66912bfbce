// What a long table draws on screen: a page of rows at first and a page more on each request, every
// row while the page prints. Drawing thousands of rows makes a page slow to open and to leave.
import { useState } from "react";
import { usePrinting } from "./usePrinting";

export const rowsPage = 200;

/**
 * The rows to draw of `rows`: its first (or, with `keep` "last", its last) `rowsPage`, and
 * `rowsPage` more at each `more()`; all of them while printing. A list of another length starts
 * again at one page.
 */
export function useShownRows<T>(rows: readonly T[], keep: "first" | "last" = "first"): { shown: readonly T[]; more: () => void } {
  const printing = usePrinting();
  const [pager, setPager] = useState({ of: rows.length, count: rowsPage });
  let count = pager.count;
  if (pager.of !== rows.length) {
    count = rowsPage;
    setPager({ of: rows.length, count });
  }
  const shown = printing || rows.length <= count ? rows : keep === "first" ? rows.slice(0, count) : rows.slice(rows.length - count);
  return { shown, more: () => setPager((p) => ({ ...p, count: p.count + rowsPage })) };
}
