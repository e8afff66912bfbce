// The frame of the maker's news and catalogue: a layer of its own above the other dialogs, with a
// title, a line under it, a scrolling body and a footer. The backdrop and "✕" close it.
import type { ReactNode } from "react";

export interface ContentOverlayProps {
  title: string;
  subtitle: string;
  onClose: () => void;
  children: ReactNode;
  footer: ReactNode;
}

export function ContentOverlay({ title, subtitle, onClose, children, footer }: ContentOverlayProps) {
  return (
    <div dir="rtl" className="modal-shell no-print fixed inset-0 z-[60] px-3 py-4">
      <div className="fixed inset-0 bg-black/50" aria-hidden="true" onClick={onClose} />
      <div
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
        <div className="min-h-0 flex-1 overflow-y-auto px-5 py-4">{children}</div>
        <div className="border-t border-slate-100 px-5 py-3">{footer}</div>
      </div>
    </div>
  );
}
