// The last step of an operation that replaces or destroys data: its button works only while the
// fixed word is typed (blanks around it allowed), and only once at a time.
import { useState } from "react";
import { ModalShell } from "../widgets/ModalShell";
import { FormMessage } from "./FormMessage";
import { fieldClass } from "./NumberField";
import { typedWordMatches, type RefusalLines } from "./save";
import { useSave } from "./useSave";

export interface TypedWordDialogProps {
  title: string;
  /** What will happen, said before the word is asked for. */
  message: string;
  word: string;
  confirmLabel: string;
  onConfirm: () => Promise<void>;
  onClose: () => void;
  refusalLines?: RefusalLines;
  /** The line shown above the reason when the operation fails. */
  failedText?: string;
}

export function TypedWordDialog({ title, message, word, confirmLabel, onConfirm, onClose, refusalLines, failedText }: TypedWordDialogProps) {
  const [typed, setTyped] = useState("");
  const save = useSave(refusalLines);
  const matches = typedWordMatches(typed, word);
  return (
    <ModalShell title={title} onClose={() => !save.saving && onClose()}>
      <div className="flex flex-col gap-3 text-sm">
        <p className="leading-relaxed text-slate-700">{message}</p>
        <label className="flex flex-col gap-1">
          <span className="font-bold text-slate-700">
            اكتبي كلمة «<span className="text-red-700">{word}</span>» للتأكيد
          </span>
          <input className={fieldClass} value={typed} autoFocus disabled={save.saving} onChange={(e) => setTyped(e.target.value)} />
        </label>
        <FormMessage state={save} failedText={failedText} />
        <div className="flex gap-2">
          <button
            type="button"
            disabled={!matches || save.saving}
            aria-busy={save.saving}
            onClick={() => void save.run(onConfirm)}
            className="rounded-lg bg-red-600 px-5 py-2 font-bold text-white hover:bg-red-700 disabled:cursor-not-allowed disabled:opacity-50"
          >
            {confirmLabel}
          </button>
          <button
            type="button"
            disabled={save.saving}
            onClick={onClose}
            className="rounded-lg border border-slate-300 bg-white px-5 py-2 font-bold text-slate-700 hover:bg-slate-50"
          >
            إلغاء
          </button>
        </div>
      </div>
    </ModalShell>
  );
}
