// The last step of an operation that replaces or destroys data: its button works only while the
// fixed word is typed (blanks around it allowed), and only once at a time.
import { useState } from "react";
import { ModalShell } from "../widgets/ModalShell";
import { DialogActions } from "./DialogActions";
import { FormMessage } from "./FormMessage";
import { fieldClass } from "./NumberField";
import { type RefusalLines } from "./refusalLines";
import { typedWordMatches } from "./save";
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
        <DialogActions
          confirmLabel={confirmLabel}
          onConfirm={() => void save.run(onConfirm)}
          onCancel={onClose}
          busy={save.saving}
          confirmDisabled={!matches}
        />
      </div>
    </ModalShell>
  );
}
