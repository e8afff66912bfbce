// A toggle button (a period, a filter, a mode, a status, a service to include): pressed when chosen,
// and drawn in one of the looks below, or in a look of a screen's own ({ base, on, off }).
import type { ButtonHTMLAttributes, ReactNode } from "react";

export interface ToggleLook {
  /** Classes it always has. */
  base: string;
  /** Classes while chosen. */
  on: string;
  /** Classes while not chosen. */
  off: string;
}

const ringed = "bg-white text-slate-700 ring-1 ring-slate-200 hover:bg-slate-50";

export const toggleLooks = {
  /** A bordered chip (pay models, weekdays, the cash box's kinds). */
  chip: { base: "rounded-lg border px-3 py-1.5 text-sm font-bold", on: "border-primary bg-primary text-white", off: "border-slate-300 bg-white text-slate-700 hover:bg-slate-50" },
  /** A period of a report or statement. */
  period: { base: "rounded-xl px-3 py-1.5 text-sm font-bold", on: "bg-primary text-white", off: ringed },
  /** A section or mode of a report page. */
  section: { base: "rounded-xl px-3 py-2 text-sm font-bold", on: "bg-slate-800 text-white", off: ringed },
  /** A barber or customer to show. */
  pill: { base: "rounded-full px-3 py-1.5 text-sm font-bold", on: "bg-primary text-white", off: ringed },
  /** A small bordered filter of a list. */
  filter: { base: "rounded-full border px-3 py-1 text-xs font-bold", on: "border-primary bg-primary text-white", off: "border-slate-200 bg-white text-slate-700 hover:bg-slate-50" },
  /** A small filter on a grey ground. */
  soft: { base: "rounded-full px-3 py-1 text-xs font-bold", on: "bg-primary text-white", off: "bg-slate-100 text-slate-700 hover:bg-slate-200" },
  /** One part of a joined row of buttons. */
  segment: { base: "px-3 py-1.5 text-sm font-bold", on: "bg-primary text-white", off: "bg-white text-slate-700 hover:bg-slate-50" },
  /** A choice drawn as a card of a few lines. */
  card: { base: "rounded-xl border p-3 text-right", on: "border-primary bg-[#FDF0F4] ring-2 ring-primary-light", off: "border-slate-200 bg-white hover:bg-slate-50" },
} satisfies Record<string, ToggleLook>;

export type ToggleLookName = keyof typeof toggleLooks;

export type ToggleChipProps = Omit<ButtonHTMLAttributes<HTMLButtonElement>, "className" | "onClick" | "type" | "aria-pressed"> & {
  chosen: boolean;
  onClick: () => void;
  children: ReactNode;
  look?: ToggleLookName | ToggleLook;
};

export function toggleClass(look: ToggleLookName | ToggleLook, chosen: boolean): string {
  const { base, on, off } = typeof look === "string" ? toggleLooks[look] : look;
  const state = chosen ? on : off;
  return base === "" ? state : `${base} ${state}`;
}

export function ToggleChip({ chosen, onClick, children, look = "chip", ...rest }: ToggleChipProps) {
  return (
    <button {...rest} type="button" aria-pressed={chosen} onClick={onClick} className={toggleClass(look, chosen)}>
      {children}
    </button>
  );
}
