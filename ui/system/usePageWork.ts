// The settings page's shared busy flag and result line. Work that replaces data, writes a backup or
// reads a file runs one at a time: a second start while one runs is ignored, so a double click does
// the work once. Each message replaces the last and goes away after 8 s.
import { useCallback, useEffect, useRef, useState } from "react";
import { SaveGate, saveFailedText } from "../frame/kit";
import { failureText } from "./settingsRules";

export type PageMessage = { kind: "ok" | "error"; text: string };

export interface PageWork {
  busy: boolean;
  message: PageMessage | null;
  show(kind: PageMessage["kind"], text: string): void;
  /** Takes the line away now when it is this text (what it said has been mended). */
  dismiss(text: string): void;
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
  const dismiss = useCallback((text: string) => setMessage((shown) => (shown?.text === text ? null : shown)), []);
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
  return { busy, message, show, dismiss, run };
}

/**
 * A setting written at once from a field or a choice: one write at a time, and a failure shown in
 * the page's line behind the save-failure text. Answers the saving flag and the writer.
 */
export function useSettingWrite(work: PageWork): [boolean, (write: () => Promise<void>) => Promise<void>] {
  const [saving, setSaving] = useState(false);
  const running = useRef(false);
  const write = useCallback(
    async (step: () => Promise<void>) => {
      if (running.current) return;
      running.current = true;
      setSaving(true);
      try {
        await step();
      } catch (error) {
        work.show("error", `${saveFailedText}\n${failureText(error)}`);
      } finally {
        running.current = false;
        setSaving(false);
      }
    },
    [work],
  );
  return [saving, write];
}
