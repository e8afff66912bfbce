// A long list read from the database a page at a time: the first page comes with the page's own
// read, a page more on each request, and every row before the page prints. The screen draws what
// was asked for, the paper the whole list.
import { useState } from "react";
import { flushSync } from "react-dom";
import { maxRowsPerRead } from "../../core/readParts";
import { usePrinting } from "./usePrinting";
import { rowsPage } from "./useShownRows";

export interface PagedRows<T> {
  /** The rows to draw: those asked for, every row while printing. */
  rows: readonly T[];
  /** Rows of the list not drawn on screen. */
  left: number;
  busy: boolean;
  failed: boolean;
  more: () => void;
  /** Reads every row left, then calls `print` once they are drawn. */
  printWhole: (print: () => void) => void;
}

interface State<T> {
  first: readonly T[];
  /** Every row read so far, in the list's order. */
  read: readonly T[];
  /** How many of them the screen draws. */
  shown: number;
  busy: boolean;
  failed: boolean;
}

const fresh = <T>(first: readonly T[], page: number): State<T> => ({ first, read: first, shown: page, busy: false, failed: false });

/**
 * `first` is the list's first page (of `page` rows, `rowsPage` unless told) and `count` the rows of
 * the whole list; `read(offset, limit)` reads further rows in the same order. Another `first`
 * starts again from it.
 */
export function usePagedRows<T>(
  first: readonly T[],
  count: number,
  read: (offset: number, limit: number) => Promise<T[]>,
  page = rowsPage,
): PagedRows<T> {
  const printing = usePrinting();
  const [state, setState] = useState<State<T>>(() => fresh(first, page));
  let current = state;
  if (state.first !== first) {
    current = fresh(first, page);
    setState(current);
  }

  /**
   * Reads up to `upTo` rows in all, then shows `shown` of them; `print` is called once they are in
   * the page (drawn at once, outside React's own work, so the print finds them).
   */
  const readUpTo = (upTo: number, shown: number, print: (() => void) | null) => {
    if (current.busy) return;
    const start = current.read.length;
    const wanted = Math.min(upTo, count) - start;
    if (wanted <= 0) {
      setState((s) => ({ ...s, shown }));
      print?.();
      return;
    }
    setState((s) => ({ ...s, busy: true, failed: false }));
    void (async () => {
      const got: T[] = [];
      try {
        while (got.length < wanted) {
          const page = await read(start + got.length, Math.min(maxRowsPerRead, wanted - got.length));
          got.push(...page);
          if (page.length === 0) break;
        }
      } catch {
        setState((s) => (s.first === first ? { ...s, busy: false, failed: true } : s));
        return;
      }
      // A list replaced meanwhile (another period) takes none of these rows and prints nothing.
      let still = true;
      flushSync(() => setState((s) => ((still = s.first === first) ? { ...s, read: [...s.read, ...got], shown, busy: false } : s)));
      if (still) print?.();
    })();
  };

  const rows = printing ? current.read : current.read.slice(0, current.shown);
  return {
    rows,
    left: Math.max(0, count - rows.length),
    busy: current.busy,
    failed: current.failed,
    more: () => readUpTo(current.shown + page, current.shown + page, null),
    printWhole: (print) => readUpTo(count, current.shown, print),
  };
}
