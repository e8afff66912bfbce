// The frame of the maker's news and catalogue: a layer of its own above the other dialogs, with a
// title, a line under it, a scrolling body and a footer. The backdrop and "✕" close it.
import { useCallback, useEffect, useRef, useState, type ReactNode } from "react";
import type { RefreshState } from "../../core/makerSite";
import { useDialogFocus } from "../../frame/widgets/dialogFocus";

export interface ContentOverlayProps {
  title: string;
  subtitle: string;
  onClose: () => void;
  children: ReactNode;
  footer: ReactNode;
}

export function ContentOverlay({ title, subtitle, onClose, children, footer }: ContentOverlayProps) {
  const card = useRef<HTMLDivElement>(null);
  const body = useRef<HTMLDivElement>(null);
  useDialogFocus(card, body);
  return (
    <div dir="rtl" className="modal-shell no-print fixed inset-0 z-[60] px-3 py-4">
      <div className="fixed inset-0 bg-black/50" aria-hidden="true" onClick={onClose} />
      <div
        ref={card}
        role="dialog"
        aria-modal="true"
        aria-label={title}
        className="modal-card animate-fade-in relative flex max-h-[90vh] w-full max-w-[44rem] flex-col overflow-hidden rounded-2xl bg-white shadow-2xl"
      >
        <div className="flex items-start justify-between gap-3 border-b border-slate-100 px-5 py-3">
          <div className="min-w-0">
            <h2 className="text-lg font-bold text-primary-dark">{title}</h2>
            <p className="mt-0.5 text-xs text-slate-500">{subtitle}</p>
          </div>
          <button
            type="button"
            aria-label="إغلاق"
            title="إغلاق"
            className="rounded-full px-2 text-xl leading-none text-slate-400 hover:bg-slate-100 hover:text-slate-600"
            onClick={onClose}
          >
            ✕
          </button>
        </div>
        <div ref={body} className="min-h-0 flex-1 overflow-y-auto px-5 py-4">
          {children}
        </div>
        <div className="border-t border-slate-100 px-5 py-3">{footer}</div>
      </div>
    </div>
  );
}

/** How long a refresh's outcome stays on screen. */
export const refreshNoteMs = 2500;

/**
 * A manual refresh: "busy" while `run` works, then its outcome ("ok" when it answered true, else
 * "failed") for a moment, then "idle". Nothing is set once the dialog has closed.
 */
export function useRefresh(run: () => Promise<boolean>): { state: RefreshState; start: () => Promise<void> } {
  const [state, setState] = useState<RefreshState>("idle");
  const live = useRef(true);
  const timer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);
  useEffect(() => {
    live.current = true;
    return () => {
      live.current = false;
      clearTimeout(timer.current);
    };
  }, []);
  const start = useCallback(async () => {
    setState("busy");
    const ok = await run();
    if (!live.current) return;
    setState(ok ? "ok" : "failed");
    clearTimeout(timer.current);
    timer.current = setTimeout(() => live.current && setState("idle"), refreshNoteMs);
  }, [run]);
  return { state, start };
}

export interface FooterButtonProps {
  onClick: () => void;
  children: ReactNode;
  primary?: boolean;
  disabled?: boolean;
}

export function FooterButton({ onClick, children, primary = false, disabled = false }: FooterButtonProps) {
  const look = primary
    ? "bg-primary text-white hover:bg-primary-dark"
    : "border border-slate-300 bg-white text-slate-700 hover:bg-slate-50";
  return (
    <button type="button" disabled={disabled} onClick={onClick} className={`rounded-lg px-4 py-2 font-bold disabled:opacity-60 ${look}`}>
      {children}
    </button>
  );
}
