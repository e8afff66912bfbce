// The hook behind every save button: one save at a time, its state and its failure kept for the form.
import { useEffect, useRef, useState } from "react";
import type { RefusalLines } from "./refusalLines";
import { idleSave, SaveGate, type SaveState } from "./save";

export interface SaveHandle extends SaveState {
  /** Runs the save unless one is running; answers whether it ran to its end. */
  run: SaveGate["run"];
}

function sameValues(a: readonly unknown[], b: readonly unknown[]): boolean {
  return a.length === b.length && a.every((value, i) => Object.is(value, b[i]));
}

/**
 * `fields` are the form's values (its state, as kept): the line of a check that stopped the save
 * goes as soon as one of them changes, since the form is then no longer what was checked.
 */
export function useSave(lines?: RefusalLines, fields: readonly unknown[] = []): SaveHandle {
  const [state, setState] = useState<SaveState>(idleSave);
  const current = useRef(fields);
  current.current = fields;
  // The fields as they stood when the check's line came.
  const checked = useRef<readonly unknown[] | null>(null);
  const [gate] = useState(
    () =>
      new SaveGate((next) => {
        checked.current = next.check ? current.current : null;
        setState(next);
      }, lines),
  );
  const stale = state.check !== null && checked.current !== null && !sameValues(checked.current, fields);
  useEffect(() => {
    if (!stale) return;
    checked.current = null;
    setState((s) => ({ ...s, check: null }));
  }, [stale]);
  return { ...state, check: stale ? null : state.check, run: (step) => gate.run(step) };
}
