// The catalogue's cards (services, packages): each opens its item.
import type { ReactNode } from "react";

/**
 * A card that opens its item by a click anywhere on it. It is no button itself, so that a screen
 * reader announces the buttons it holds; from the keyboard its own «تعديل» opens the item.
 */
export function OpenCard({ hint, onOpen, data, children }: { hint: string; onOpen: () => void; data: Record<string, string>; children: ReactNode }) {
  return (
    <article
      {...data}
      title={hint}
      onClick={onOpen}
      className="flex cursor-pointer flex-col gap-2 rounded-2xl border border-slate-200 bg-white p-4 shadow-sm hover:border-pink-300"
    >
      {children}
    </article>
  );
}
