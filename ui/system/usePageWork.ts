// The settings page's shared busy flag and result line. Work that replaces data, writes a backup or
// reads a file runs one at a time: a second start while one runs is ignored, so a double click does
// the work once. Each message replaces the last and goes away after 8 s.
import { useCallback, useEffect, useRef, useState } from "react";
import { SaveGate } from "../frame/kit";

export type PageMessage = { kind: "ok" | "error"; text: string };

export interface PageWork {
  busy: boolean;
  message: PageMessage | null;
  show(kind: PageMessage["kind"], text: string): void;
  /** Runs `work` unless other work runs; the work shows its own outcome. */
  run(work: () => Promise<void>): Promise<void>;
}

export const messageLifetimeMs = 8000;

export function usePageWork(): PageWork {
  const [busy, setBusy] = useState(false);
  const [message, setMessage] = useState<PageMessage | null>(null);
  const [gate] = useState(() => new SaveGate((state) => setBusy(state.saving)));
  const timer = useRef<ReturnType<typeof setTimeout> | null>(null);

  const show = useCallback((kind: PageMessage["kind"], text: string) => {
    if (timer.current !== null) clearTimeout(timer.current);
    setMessage({ kind, text });
    timer.current = setTimeout(() => setMessage(null), messageLifetimeMs);
  }, []);
  useEffect(
    () => () => {
      if (timer.current !== null) clearTimeout(timer.current);
    },
    [],
  );

  const run = useCallback(
    async (work: () => Promise<void>) => {
      await gate.run(work);
    },
    [gate],
  );
  return { busy, message, show, run };
}
