// The financial statements' figures: the expenses and advances of a period, and the debts and
// payables over all history (their totals and groupings come from the database's sums by owner,
// status, currency and rate) with the period's own rows. Pure.
import { isOpen, owedFigures } from "../core/debtFigures";
import { exact, sumAmounts as sum } from "../core/money";
import type { AdvanceRow, ExpenseRow } from "../core/records";
import { openForeignBalances } from "../frame/widgets/formatMoney";
import type { BalanceGroup } from "./reportReads";
import { groupExpenses } from "../core/profit";
import { expensesByCategory, type CategoryLine } from "./reportFigures";

export type SectionKey = "expenses" | "advances" | "debts" | "payables";

export const financialSections: readonly { key: SectionKey; title: string; icon: string }[] = [
  { key: "expenses", title: "مصروفات الصالون", icon: "💸" },
  { key: "advances", title: "سلف الصانعات", icon: "💵" },
  { key: "debts", title: "ديون الزبونات", icon: "🧾" },
  { key: "payables", title: "التزامات الصالون", icon: "📤" },
];

export const expenseMethodLabels: Readonly<Record<string, string>> = { cash: "نقدي", transfer: "حوالة", card: "بطاقة" };

export function methodLabel(method: string): string {
  return expenseMethodLabels[method] ?? method;
}

/** round(part / whole x 100) followed by "%", or "—" when the whole is 0. */
export function percentText(part: number, whole: number): string {
  return whole === 0 ? "—" : `${exact(part).times(100).dividedBy(whole).round()}%`;
}

export interface ExpenseStatement {
  total: number;
  count: number;
  groups: (CategoryLine & { percent: string })[];
}

export function expenseStatement(categories: readonly { id: string; name: string }[], rows: readonly ExpenseRow[]): ExpenseStatement {
  const total = sum(rows.map((r) => r.amount_syp));
  const groups = expensesByCategory(categories, groupExpenses(rows), false).map((g) => ({ ...g, percent: percentText(g.total, total) }));
  return { total, count: rows.length, groups };
}

export interface AdvanceGroup {
  id: string;
  name: string;
  count: number;
  total: number;
  balance: number;
}

export interface AdvanceStatement {
  total: number;
  /** `remaining` over every advance of all time. */
  balance: number;
  groups: AdvanceGroup[];
}

export function advanceStatement(
  barbers: readonly { id: string; name: string }[],
  rows: readonly AdvanceRow[],
  balances: ReadonlyMap<string, number>,
): AdvanceStatement {
  const groups: AdvanceGroup[] = [];
  for (const barber of barbers) {
    const mine = rows.filter((r) => r.barber_id === barber.id);
    const balance = balances.get(barber.id) ?? 0;
    if (mine.length === 0 && balance === 0) continue;
    groups.push({ id: barber.id, name: barber.name, count: mine.length, total: sum(mine.map((r) => r.amount_syp)), balance });
  }
  return {
    total: sum(rows.map((r) => r.amount_syp)),
    balance: sum([...balances.values()]),
    groups: groups.sort((a, b) => b.total - a.total),
  };
}

export interface BalanceLine {
  owner: string;
  count: number;
  total: number;
  paid: number;
  open: number;
  foreign: string[];
}

export interface BalanceStatement {
  total: number;
  paid: number;
  open: number;
  foreign: string[];
  /** One line per owner, most still open first (equal ones in the order first met). */
  lines: BalanceLine[];
}

/** A group with its paid and open parts valued in SYP at its rate, once. */
interface ValuedGroup {
  group: BalanceGroup;
  paidSyp: number;
  openSyp: number;
}

function valued(g: BalanceGroup): ValuedGroup {
  const f = owedFigures({ amount: g.amount, paid_amount: g.paid, exchange_rate: g.rate });
  return { group: g, paidSyp: f.paidSyp, openSyp: isOpen(g) ? f.restSyp : 0 };
}

const asBalanceRows = (groups: readonly ValuedGroup[]) =>
  groups.map(({ group: g }) => ({ status: g.status, currency: g.currency, amount: g.amount, paid_amount: g.paid }));

/** Debts' or payables' totals and their lines by owner (customer id or party name, exact text). */
export function balanceStatement(groups: readonly BalanceGroup[]): BalanceStatement {
  const all = groups.map(valued);
  const byOwner = new Map<string, ValuedGroup[]>();
  for (const v of all) {
    const mine = byOwner.get(v.group.owner);
    if (mine) mine.push(v);
    else byOwner.set(v.group.owner, [v]);
  }
  const lines = [...byOwner.entries()].map(([owner, mine]) => ({
    owner,
    count: sum(mine.map((v) => v.group.count)),
    total: sum(mine.map((v) => v.group.amountSyp)),
    paid: sum(mine.map((v) => v.paidSyp)),
    open: sum(mine.map((v) => v.openSyp)),
    foreign: openForeignBalances(asBalanceRows(mine)),
  }));
  return {
    total: sum(all.map((v) => v.group.amountSyp)),
    paid: sum(all.map((v) => v.paidSyp)),
    open: sum(all.map((v) => v.openSyp)),
    foreign: openForeignBalances(asBalanceRows(all)),
    lines: lines.sort((a, b) => b.open - a.open),
  };
}
