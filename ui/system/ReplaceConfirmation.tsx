// The two steps before restore, demo data or wipe: a warning that says what goes and what stays,
// then the fixed word typed, with the recommended run that saves a backup first.
import { useState, type ReactNode } from "react";
import { fieldClass, typedWordMatches } from "../frame/kit";
import { ModalShell } from "../frame/widgets/ModalShell";
import { buttonClass, PageMessageLine } from "./SettingsCard";
import type { PageWork } from "./usePageWork";

export interface ReplaceConfirmationProps {
  step: 1 | 2;
  work: PageWork;
  warningTitle: string;
  warning: ReactNode;
  finalTitle: string;
  word: string;
  withBackupLabel: string;
  withoutBackupLabel: string;
  backLabel: string;
  /** From the final step's back button: to the warning (restore) or closed (demo, wipe). */
  onBack: () => void;
  onContinue: () => void;
  onClose: () => void;
  onRun: (backupFirst: boolean) => void;
  /** Shown while the operation runs: its progress bar. */
  progress?: ReactNode;
}

export function ReplaceConfirmation(props: ReplaceConfirmationProps) {
  const { step, work, word } = props;
  const [typed, setTyped] = useState("");
  if (step === 1) {
    return (
      <ModalShell title={props.warningTitle} onClose={props.onClose} wide>
        <div className="flex flex-col gap-3 text-sm text-slate-700">
          {props.warning}
          <div className="flex gap-2">
            <button type="button" className={buttonClass.danger} onClick={props.onContinue}>
              فهمت المخاطر — متابعة
            </button>
            <button type="button" className={buttonClass.plain} onClick={props.onClose}>
              إلغاء
            </button>
          </div>
        </div>
      </ModalShell>
    );
  }
  const ready = typedWordMatches(typed, word) && !work.busy;
  return (
    <ModalShell title={props.finalTitle} onClose={() => !work.busy && props.onClose()}>
      <div className="flex flex-col gap-3 text-sm text-slate-700">
        <p className="leading-relaxed">
          للتأكد من أنك تقصد هذه العملية فعلاً، اكتب كلمة <b className="text-red-700">{word}</b> في الحقل أدناه:
        </p>
        <input
          aria-label="كلمة التأكيد"
          className={`${fieldClass} text-center`}
          placeholder={`اكتب: ${word}`}
          value={typed}
          autoFocus
          onChange={(e) => setTyped(e.target.value)}
        />
        {work.message?.kind === "error" && <PageMessageLine message={work.message} />}
        {work.busy && props.progress}
        <div className="flex flex-col gap-2">
          <button type="button" className={buttonClass.green} disabled={!ready} onClick={() => props.onRun(true)}>
            {work.busy ? "جارٍ المعالجة..." : props.withBackupLabel}
          </button>
          <button type="button" className={buttonClass.danger} disabled={!ready} onClick={() => props.onRun(false)}>
            {props.withoutBackupLabel}
          </button>
          <button type="button" className={buttonClass.plain} disabled={work.busy} onClick={props.onBack}>
            {props.backLabel}
          </button>
        </div>
      </div>
    </ModalShell>
  );
}

/** The red box of what goes, and the box of what stays or of the advice. */
export function WarningBoxes({ sentence, goneHeading, gone, stays, staysTone = "green" }: { sentence: string; goneHeading: string; gone: ReactNode; stays: ReactNode; staysTone?: "green" | "slate" }) {
  return (
    <>
      <p className="font-bold text-red-700">{sentence}</p>
      <div className="rounded-lg border border-red-200 bg-red-50 px-3 py-2 text-red-800">
        <div className="mb-1 font-bold">{goneHeading}</div>
        <div className="leading-relaxed">{gone}</div>
      </div>
      <div className={`rounded-lg border px-3 py-2 leading-relaxed ${staysTone === "green" ? "border-green-200 bg-green-50 text-green-800" : "border-slate-200 bg-slate-50"}`}>{stays}</div>
    </>
  );
}
