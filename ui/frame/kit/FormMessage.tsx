// The message line of a form: the line of a check that stopped the save or of a store refusal, or
// the save-failure line with its reason under it. The input stays as it was typed either way.
import { mainAction } from "./enterSaves";
import { saveFailedText, type SaveState } from "./save";

export interface FormMessageProps {
  state: Pick<SaveState, "failure" | "check" | "refused">;
  /** The failure line of an operation that is not a save (a deletion, a restore). */
  failedText?: string;
}

export function FormMessage({ state, failedText = saveFailedText }: FormMessageProps) {
  const reason = state.check || (state.refused ? state.failure : null);
  if (reason) {
    return (
      <div role="alert" className="rounded-lg border border-red-200 bg-red-50 px-3 py-2 text-sm text-red-700">
        {reason}
      </div>
    );
  }
  if (state.failure === null) return null;
  return (
    <div role="alert" className="rounded-lg border border-red-200 bg-red-50 px-3 py-2 text-sm text-red-700">
      <div className="font-bold">{failedText}</div>
      {state.failure !== "" && <div className="mt-0.5 text-xs">{state.failure}</div>}
    </div>
  );
}

export interface SaveButtonProps {
  save: { saving: boolean };
  onClick: () => void;
  label: string;
  /** Shown instead of the label while the save runs. */
  savingLabel?: string;
  disabled?: boolean;
  className?: string;
}

/** A button that writes: disabled while its save runs, so a double click writes once; a form's main button (Enter in its fields presses it). */
export function SaveButton({ save, onClick, label, savingLabel, disabled = false, className = "" }: SaveButtonProps) {
  return (
    <button
      type="button"
      disabled={save.saving || disabled}
      aria-busy={save.saving}
      {...mainAction}
      onClick={onClick}
      className={`rounded-lg bg-primary px-5 py-2 text-sm font-bold text-white hover:bg-primary-dark disabled:cursor-not-allowed disabled:opacity-60 ${className}`}
    >
      {save.saving && savingLabel ? savingLabel : label}
    </button>
  );
}
