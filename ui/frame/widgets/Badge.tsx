// A small coloured label beside a row (a debt's or a payable's state, a leave's kind).
import { isSettled } from "../../core/debtFigures";

const badgeClass: Record<string, string> = {
  green: "bg-green-100 text-green-700",
  red: "bg-red-100 text-red-700",
  orange: "bg-orange-100 text-orange-700",
  emerald: "bg-emerald-100 text-emerald-700",
  yellow: "bg-yellow-100 text-yellow-800",
  pink: "bg-pink-100 text-pink-700",
  grey: "bg-slate-100 text-slate-600",
};

export function Badge({ text, colour }: { text: string; colour: keyof typeof badgeClass }) {
  return <span className={`rounded-full px-2 py-0.5 text-xs font-bold ${badgeClass[colour]}`}>{text}</span>;
}

/** A debt's or a payable's state: settled, else open. */
export function paidBadge(status: string) {
  return isSettled({ status }) ? <Badge text="مسدد" colour="green" /> : <Badge text="مفتوح" colour="yellow" />;
}
