// The frame of every dialog: a layer over the window, a backdrop and a card with its title bar.
// The backdrop and "✕" call the close handler; no key closes a dialog. The card holds the keyboard
// while it is open (useDialogFocus), and Enter in a one-line field presses the form's main button
// (saveOnEnter).
import { useRef, type ReactNode } from "react";
import { saveOnEnter } from "../kit/enterSaves";
import { useDialogFocus } from "./dialogFocus";

export interface ModalShellProps {
  title: ReactNode;
  onClose: () => void;
  children: ReactNode;
  /** Up to 42 rem (48 rem on large windows) instead of 28 rem (32 rem). */
  wide?: boolean;
  /** Leaves the dialog on paper when the page prints (an isolated print inside it). */
  printable?: boolean;
}

export function ModalShell({ title, onClose, children, wide = false, printable = false }: ModalShellProps) {
  const card = useRef<HTMLDivElement>(null);
  const content = useRef<HTMLDivElement>(null);
  useDialogFocus(card, content);
  const width = wide ? "max-w-[42rem] lg:max-w-[48rem]" : "max-w-[28rem] sm:max-w-[32rem]";
  return (
    <div className={`modal-shell fixed inset-0 z-50 px-3 py-4 ${printable ? "" : "no-print"}`}>
      <div className="no-print fixed inset-0 bg-black/50" aria-hidden="true" onClick={onClose} />
      <div
        ref={card}
        role="dialog"
        aria-modal="true"
        aria-label={typeof title === "string" ? title : undefined}
        onKeyDown={saveOnEnter}
        className={`modal-card animate-fade-in relative w-full ${width} max-h-[90vh] overflow-y-auto rounded-2xl bg-white shadow-2xl`}
      >
        <div className="no-print flex items-center justify-between gap-3 border-b border-slate-100 px-5 py-3">
          <h2 className="text-lg font-bold text-primary-dark">{title}</h2>
          <button
            type="button"
            aria-label="إغلاق"
            className="rounded-full px-2 text-xl leading-none text-slate-400 hover:bg-slate-100 hover:text-slate-600"
            onClick={onClose}
          >
            ✕
          </button>
        </div>
        <div ref={content} className="px-5 py-4">
          {children}
        </div>
      </div>
    </div>
  );
}
