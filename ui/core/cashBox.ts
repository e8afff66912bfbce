// The cash box ledger's arithmetic: the SYP value of a movement and the drawer's balance.
import { exact, sypValue } from "./money";

export interface CashMovement {
  direction: string;
  amount_syp: number;
}

/** The sum of the rows in minus the sum of the rows out. */
export function cashBalance(rows: readonly CashMovement[]): number {
  return rows
    .reduce((sum, row) => (row.direction === "in" ? sum.plus(row.amount_syp) : row.direction === "out" ? sum.minus(row.amount_syp) : sum), exact(0))
    .toNumber();
}

/** A cash row's unsigned amount and SYP value. */
export function unsignedAmounts(amount: number, currency: string, rate: number): { amount: number; amount_syp: number } {
  return { amount: Math.abs(amount), amount_syp: Math.abs(sypValue(amount, currency, rate)) };
}

/** Only cash passes through the drawer; a card or transfer payment is recorded without a drawer row. */
export function movesDrawer(method: string | null | undefined): boolean {
  return method === undefined || method === null || method === "" || method === "cash";
}

/** The money in and out of the drawer, as the database totals its rows by direction. */
export interface DrawerTotals {
  in: number;
  out: number;
}

/** The database's totals grouped by direction (`sum_amount_syp`), as money in and out. */
export function drawerTotals(groups: readonly Record<string, unknown>[]): DrawerTotals {
  const total = (direction: string) =>
    groups
      .filter((g) => g.direction === direction)
      .reduce((sum, g) => sum.plus(typeof g.sum_amount_syp === "number" ? g.sum_amount_syp : 0), exact(0))
      .toNumber();
  return { in: total("in"), out: total("out") };
}

/** What the drawer holds: the money in minus the money out. */
export function drawerBalance(totals: DrawerTotals): number {
  return exact(totals.in).minus(totals.out).toNumber();
}

/**
 * The cash the drawer should hold at the end of a day: every drawer row dated up to and including
 * that day (`upToDay`), less that day's own closing row, which only books what the last count found.
 * Booking the counted difference then leaves the box at exactly the counted cash.
 */
export function expectedDrawer(upToDay: DrawerTotals, ownClosing: readonly CashMovement[]): number {
  return exact(drawerBalance(upToDay)).minus(cashBalance(ownClosing)).toNumber();
}
