// A read keyed by its inputs: read again whenever the key changes (or on `reload`), the newest
// request wins. An earlier read that answers after a later one began is dropped, so a slow read of
// an old choice (a range, a barber, a day) never replaces the answer for the choice now made.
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

/** Where the newest read of a key stands. */
export type ReadLoad<T> =
  | { state: "loading"; data: null }
  | { state: "failed"; data: null; error: string }
  | { state: "ready"; data: T };

const loading = { state: "loading", data: null } as const;

/** A load kept with the key it was made for. */
export interface KeyedLoad<T> {
  key: string;
  load: ReadLoad<T>;
}

/**
 * What the page shows for `key`: the kept load if it was made for that key, else "loading". The
 * render that follows a change of key comes before the new load has begun, and would otherwise show
 * the previous key's figures (another barber's, another range's) under the new choice.
 */
export function loadFor<T>(kept: KeyedLoad<T>, key: string): ReadLoad<T> {
  return kept.key === key ? kept.load : loading;
}

interface Kept<T> extends KeyedLoad<T> {
  /** The key's newest answer, kept through a reload (and a reload's failure). */
  value: T | null;
  /** Whether the key's newest answered read failed. */
  failed: boolean;
  /** The newest answer of any key. */
  latest: T | null;
}

export type KeyedRead<T> = ReadLoad<T> & {
  /** The key's answer, kept while a reload of the same key runs and when that reload fails; null until the key's first answer. */
  value: T | null;
  /** The key's newest answered read failed (a reload that is still running keeps it). */
  failed: boolean;
  /** The newest answer whatever its key: what a page keeps on screen while the next key's rows are read. */
  latest: T | null;
  /** Reads the key again. */
  reload: () => void;
};

/**
 * Reads `read` whenever `key` changes or `reload` is called. `state`/`data` say where the newest read
 * of the key stands (a reload shows "loading" again); `value` and `failed` keep the key's last
 * answer through a reload; `latest` is kept across keys.
 */
export function useKeyedRead<T>(read: () => Promise<T>, key: string): KeyedRead<T> {
  const guard = useRef<LoadGuard>(createLoadGuard());
  const [kept, setKept] = useState<Kept<T>>({ key, load: loading, value: null, failed: false, latest: null });
  const [attempt, setAttempt] = useState(0);
  // `read` is rebuilt on every render; the key says when its answer can differ.
  const readRef = useRef(read);
  readRef.current = read;
  useEffect(() => {
    const ticket = guard.current.begin();
    const sameKey = (s: Kept<T>) => s.key === key;
    setKept((s) => ({ key, load: loading, value: sameKey(s) ? s.value : null, failed: sameKey(s) && s.failed, latest: s.latest }));
    readRef.current().then(
      (data) => {
        if (guard.current.isCurrent(ticket)) setKept({ key, load: { state: "ready", data }, value: data, failed: false, latest: data });
      },
      (error: unknown) => {
        if (!guard.current.isCurrent(ticket)) return;
        const failedLoad = { state: "failed", data: null, error: error instanceof Error ? error.message : String(error) } as const;
        setKept((s) => ({ key, load: failedLoad, value: sameKey(s) ? s.value : null, failed: true, latest: s.latest }));
      },
    );
  }, [key, attempt]);
  const reload = useCallback(() => setAttempt((n) => n + 1), []);
  const own = kept.key === key;
  return { ...loadFor(kept, key), value: own ? kept.value : null, failed: own && kept.failed, latest: kept.latest, reload };
}

/**
 * A number that grows each time `value` becomes another object: the key of a read whose input is a
 * value kept by identity (the store's customers, the adapter) rather than a text.
 */
export function useChangeCount(value: unknown): number {
  const seen = useRef({ value, count: 0 });
  if (seen.current.value !== value) seen.current = { value, count: seen.current.count + 1 };
  return seen.current.count;
}
