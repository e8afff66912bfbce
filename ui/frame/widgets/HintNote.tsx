// A small grey hint under a field or a card.
import type { ReactNode } from "react";

export function HintNote({ children }: { children: ReactNode }) {
  return <p className="mt-1 text-xs leading-relaxed text-slate-500">💡 {children}</p>;
}
