// The hook behind every save button: one save at a time, its state and its failure kept for the form.
import { useState } from "react";
import { idleSave, SaveGate, type RefusalLines, type SaveState } from "./save";

export interface SaveHandle extends SaveState {
  /** Runs the save unless one is running; answers whether it ran to its end. */
  run: SaveGate["run"];
}

export function useSave(lines?: RefusalLines): SaveHandle {
  const [state, setState] = useState<SaveState>(idleSave);
  const [gate] = useState(() => new SaveGate(setState, lines));
  return { ...state, run: (step) => gate.run(step) };
}
