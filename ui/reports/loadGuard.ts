// A report's load: the newest request wins. An earlier load that answers after a later one began
// is dropped, so a slow read of an old range never replaces the report of the range now chosen.
import { useCallback, useEffect, useRef, useState } from "react";

export interface LoadGuard {
  /** A new load begins: its ticket. */
  begin(): number;
  /** Whether the ticket's load is still the newest. */
  isCurrent(ticket: number): boolean;
}

export function createLoadGuard(): LoadGuard {
  let newest = 0;
  return {
    begin: () => ++newest,
    isCurrent: (ticket) => ticket === newest,
  };
}

export type ReportLoad<T> =
  | { state: "loading"; data: null }
  | { state: "failed"; data: null; error: string }
  | { state: "ready"; data: T };

const loading = { state: "loading", data: null } as const;

/** A load kept with the key it was made for. */
export interface KeyedLoad<T> {
  key: string;
  load: ReportLoad<T>;
}

/**
 * What the page shows for `key`: the kept load if it was made for that key, else "loading". The
 * render that follows a change of key comes before the new load has begun, and would otherwise show
 * the previous key's figures (another barber's, another range's) under the new choice.
 */
export function loadFor<T>(kept: KeyedLoad<T>, key: string): ReportLoad<T> {
  return kept.key === key ? kept.load : loading;
}

/** Loads `read` whenever `key` changes (or `retry` is called); a failure is kept to be shown with a retry. */
export function useReportLoad<T>(read: () => Promise<T>, key: string): ReportLoad<T> & { retry: () => void } {
  const guard = useRef<LoadGuard>(createLoadGuard());
  const [kept, setKept] = useState<KeyedLoad<T>>({ key, load: loading });
  const [attempt, setAttempt] = useState(0);
  const readRef = useRef(read);
  readRef.current = read;
  useEffect(() => {
    const ticket = guard.current.begin();
    setKept({ key, load: loading });
    readRef.current().then(
      (data) => {
        if (guard.current.isCurrent(ticket)) setKept({ key, load: { state: "ready", data } });
      },
      (error: unknown) => {
        if (guard.current.isCurrent(ticket))
          setKept({ key, load: { state: "failed", data: null, error: error instanceof Error ? error.message : String(error) } });
      },
    );
  }, [key, attempt]);
  const retry = useCallback(() => setAttempt((n) => n + 1), []);
  return { ...loadFor(kept, key), retry };
}
