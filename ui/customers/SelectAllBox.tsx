// The header of a list of ticks that ticks or clears them all: ticked when every row is, half-ticked
// when some are. It stays at the top of the list's scrolling box.
import type { ReactNode } from "react";

export function SelectAllBox({ all, some, onToggle, children }: { all: boolean; some: boolean; onToggle: () => void; children: ReactNode }) {
  return (
    <label className="sticky top-0 flex items-center gap-2 border-b border-slate-200 bg-slate-50 px-3 py-2 font-bold">
      <input
        type="checkbox"
        checked={all}
        ref={(el) => {
          if (el) el.indeterminate = some && !all;
        }}
        onChange={onToggle}
      />
      {children}
    </label>
  );
}
