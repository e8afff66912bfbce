// The catalogue's cards (services, packages): each opens its item.
import type { KeyboardEvent, ReactNode } from "react";

/** A card that opens its item by a click, or by Enter or Space while it has the focus. */
export function OpenCard({ hint, onOpen, data, children }: { hint: string; onOpen: () => void; data: Record<string, string>; children: ReactNode }) {
  const onKey = (e: KeyboardEvent) => {
    if (e.target !== e.currentTarget || (e.key !== "Enter" && e.key !== " ")) return;
    e.preventDefault();
    onOpen();
  };
  return (
    <article
      {...data}
      role="button"
      tabIndex={0}
      title={hint}
      onClick={onOpen}
      onKeyDown={onKey}
      className="flex cursor-pointer flex-col gap-2 rounded-2xl border border-slate-200 bg-white p-4 shadow-sm hover:border-pink-300 focus:outline-none focus-visible:ring-2 focus-visible:ring-primary-light"
    >
      {children}
    </article>
  );
}
