// The cash box ledger's arithmetic: the SYP value of a movement and the drawer's balance.
import { cashTypes } from "./domain";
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

/**
 * Whether a visit's payment is money in hand: cash, or the part paid now of a partial checkout
 * (the rest is her debt). Card, transfer and a deferred checkout never reach the drawer.
 */
export function paymentInDrawer(method: string | null | undefined): boolean {
  return method === "cash" || method === "partial";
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

/** The drawer's rows of one type and direction on a day. */
export interface DrawerLine {
  type: string;
  direction: "in" | "out";
  amount: number;
}

/** What a day's expected cash is made of: the balance carried over, then the day's rows by kind. */
export interface DrawerDay {
  /** Every row dated before the day. */
  carried: number;
  /** The day's rows by type and direction, those in first, each in the ledger's order of types; its own closing row left out. */
  lines: DrawerLine[];
  /** carried + the lines in - the lines out: `expectedDrawer` of the day. */
  expected: number;
}

const typeOrder = (type: string) => {
  const at = (cashTypes as readonly string[]).indexOf(type);
  return at < 0 ? cashTypes.length : at;
};

/**
 * The lines of a day's expected cash from the database's sums: `before`, the totals of every row
 * dated before the day; `dayGroups`, the day's sums by type and direction (`sum_amount_syp`); and
 * the day's own closing rows, which only book the last count and are left out of its lines.
 */
export function drawerDay(before: DrawerTotals, dayGroups: readonly Record<string, unknown>[], ownClosing: readonly CashMovement[]): DrawerDay {
  const sums = new Map<string, DrawerLine>();
  const add = (type: string, direction: "in" | "out", amount: number) => {
    const key = `${type}|${direction}`;
    const line = sums.get(key) ?? { type, direction, amount: 0 };
    line.amount = exact(line.amount).plus(amount).toNumber();
    sums.set(key, line);
  };
  const day = { in: exact(before.in), out: exact(before.out) };
  for (const group of dayGroups) {
    const { type, direction } = group;
    const amount = typeof group.sum_amount_syp === "number" ? group.sum_amount_syp : 0;
    if (typeof type !== "string" || (direction !== "in" && direction !== "out")) continue;
    add(type, direction, amount);
    day[direction] = day[direction].plus(amount);
  }
  for (const own of ownClosing) if (own.direction === "in" || own.direction === "out") add("closing", own.direction, -own.amount_syp);
  const lines = [...sums.values()]
    .filter((line) => line.amount !== 0)
    .sort((a, b) => (a.direction === b.direction ? typeOrder(a.type) - typeOrder(b.type) : a.direction === "in" ? -1 : 1));
  return {
    carried: drawerBalance(before),
    lines,
    expected: expectedDrawer({ in: day.in.toNumber(), out: day.out.toNumber() }, ownClosing),
  };
}
