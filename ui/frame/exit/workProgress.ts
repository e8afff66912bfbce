// Progress of long work as the native side reports it: a restore in bytes of rows written, a backup
// written by the native side in rows of every table, and (over a bare read) the reads table by table. Pure rules first, then the hook that listens while work runs.
import { useCallback, useRef, useState } from "react";
import { listen, workProgressEvent, type WorkProgressEvent } from "../../core/platform";

export interface WorkProgress {
  work: "restore" | "read" | "backup";
  /** 0..1 of the whole work. */
  fraction: number;
  /** Rows read or written so far, over every table (reads and backups). */
  rows: number;
}

interface Tally {
  work: "restore" | "read" | "backup" | null;
  fraction: number;
  /** A backup's rows written. */
  rows?: number;
  /** Per table read: rows done of its total. */
  tables: Map<string, { done: number; total: number }>;
}

export const emptyTally = (): Tally => ({ work: null, fraction: 0, tables: new Map() });

/**
 * Folds one event into the tally. A read's whole is `tableCount` tables, each weighing the same;
 * a table of no rows counts as read. A backup's reads may come before a restore, never after it.
 * Events that are not progress are ignored.
 */
export function addProgress(tally: Tally, event: unknown, tableCount: number): Tally {
  const e = event as Partial<WorkProgressEvent> | null;
  if (!e || typeof e.done !== "number" || typeof e.total !== "number" || e.done < 0 || e.total < 0) return tally;
  if (e.work === "restore") {
    return { work: "restore", fraction: e.total === 0 ? 1 : Math.min(1, e.done / e.total), tables: tally.tables };
  }
  // A backup comes before a restore (the backup-first button), never after it.
  if (e.work === "backup" && tally.work !== "restore") {
    return { work: "backup", fraction: e.total === 0 ? 1 : Math.min(1, e.done / e.total), tables: tally.tables, rows: e.done };
  }
  // Once a restore runs, reads are the reload after it, not a backup's.
  if (e.work !== "read" || typeof e.collection !== "string" || tally.work === "restore") return tally;
  const tables = new Map(tally.tables);
  tables.set(e.collection, { done: e.done, total: e.total });
  let read = 0;
  for (const t of tables.values()) read += t.total === 0 ? 1 : Math.min(1, t.done / t.total);
  return { work: "read", fraction: Math.min(1, read / Math.max(1, tableCount)), tables };
}

export function progressOf(tally: Tally): WorkProgress | null {
  if (tally.work === null) return null;
  if (tally.work === "backup") return { work: "backup", fraction: tally.fraction, rows: tally.rows ?? 0 };
  let rows = 0;
  for (const t of tally.tables.values()) rows += t.done;
  return { work: tally.work, fraction: tally.fraction, rows };
}

/** The line under the bar: what is being done, and how far. */
export function progressText(progress: WorkProgress): string {
  const percent = `${Math.floor(progress.fraction * 100)}%`;
  if (progress.work === "restore") return `جارٍ استعادة البيانات… ${percent}`;
  return `جارٍ قراءة البيانات للنسخة الاحتياطية… ${percent} (${progress.rows.toLocaleString("en-US")} سجلاً)`;
}

/**
 * Listens for progress while `track` runs its work; `progress` is null when nothing was reported.
 * The listener is in place before the work starts, so no early event is missed.
 */
export function useWorkProgress(tableCount: number): {
  progress: WorkProgress | null;
  track: <T>(work: () => Promise<T>) => Promise<T>;
} {
  const [progress, setProgress] = useState<WorkProgress | null>(null);
  const tally = useRef(emptyTally());
  const track = useCallback(
    async <T,>(work: () => Promise<T>): Promise<T> => {
      tally.current = emptyTally();
      setProgress(null);
      let stop: (() => void) | null = null;
      try {
        stop = await listen(workProgressEvent, (event) => {
          tally.current = addProgress(tally.current, event, tableCount);
          setProgress(progressOf(tally.current));
        });
      } catch {
        // No event channel: the work still runs, without a bar.
      }
      try {
        return await work();
      } finally {
        stop?.();
        setProgress(null);
      }
    },
    [tableCount],
  );
  return { progress, track };
}
