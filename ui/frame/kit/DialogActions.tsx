// The row of a dialog's buttons: the action (danger, primary or dark), which reads its busy text and
// is disabled while it runs, and "إلغاء" (or a step back), disabled then too so a running write is
// not left behind.
import { mainAction } from "./enterSaves";

const tones = {
  danger: "bg-red-600 text-white hover:bg-red-700",
  primary: "bg-primary text-white hover:bg-primary-dark",
  dark: "bg-slate-700 text-white hover:bg-slate-800",
} as const;

export interface DialogActionsProps {
  confirmLabel: string;
  onConfirm: () => void;
  onCancel: () => void;
  tone?: keyof typeof tones;
  /** While true both buttons are disabled and the action reads `busyLabel` (when given). */
  busy?: boolean;
  busyLabel?: string;
  /** The action is disabled while this holds too (a word not typed yet, nothing chosen). */
  confirmDisabled?: boolean;
  /** The other button's label (a step back instead of leaving). */
  cancelLabel?: string;
}

export function DialogActions({ confirmLabel, onConfirm, onCancel, tone = "danger", busy = false, busyLabel, confirmDisabled = false, cancelLabel = "إلغاء" }: DialogActionsProps) {
  return (
    <div className="flex flex-wrap gap-2">
      <button
        type="button"
        disabled={busy || confirmDisabled}
        aria-busy={busy}
        {...mainAction}
        onClick={onConfirm}
        className={`rounded-lg px-5 py-2 text-sm font-bold disabled:cursor-not-allowed disabled:opacity-50 ${tones[tone]}`}
      >
        {busy && busyLabel ? busyLabel : confirmLabel}
      </button>
      <CancelButton onClick={onCancel} disabled={busy} label={cancelLabel} />
    </div>
  );
}

/** "إلغاء" (or another way back) beside a form's own action button. */
export function CancelButton({ onClick, disabled = false, label = "إلغاء" }: { onClick: () => void; disabled?: boolean; label?: string }) {
  return (
    <button
      type="button"
      disabled={disabled}
      onClick={onClick}
      className="rounded-lg border border-slate-300 bg-white px-5 py-2 text-sm font-bold text-slate-700 hover:bg-slate-50 disabled:opacity-60"
    >
      {label}
    </button>
  );
}
