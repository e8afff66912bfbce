// The drawer's reads, summed by the database: its totals, and one read of a day (its expected cash
// with the lines it is made of, its own closing rows, and its expenses) that the closing, its page
// and the home page all take, so their expected cash is one figure. Nothing of other days is read
// row by row.
import type { DataAdapter } from "./adapter";
import { drawerDay, drawerTotals, type DrawerDay, type DrawerTotals } from "./cashBox";
import { exact } from "./money";
import type { CashTransactionRow, ExpenseRow } from "./records";

/** The drawer's totals over every row, or over the rows dated up to and including `upTo` (before it with `before`). */
export async function readDrawerTotals(adapter: DataAdapter, upTo?: string, before = false): Promise<DrawerTotals> {
  const groups = await adapter.sumRows("cash_transactions", {
    where: upTo ? [["date", before ? "<" : "<=", upTo]] : [],
    group: ["direction"],
    sum: ["amount_syp"],
  });
  return drawerTotals(groups);
}

/** The day's own closing cash rows as stored. */
export function readClosingCash(adapter: DataAdapter, date: string): Promise<CashTransactionRow[]> {
  return adapter.query("cash_transactions", { type: "closing", ref_type: "daily_closing", ref_id: date });
}

/** The day's expenses, oldest first. */
export function readDayExpenses(adapter: DataAdapter, date: string): Promise<ExpenseRow[]> {
  return adapter.selectRows("expenses", { where: [["date", "=", date]], order: [["created_at", "asc"]] });
}

/** A day's drawer: its expected cash and lines (`drawerDay`), its totals, its own closing rows, and its expenses. */
export interface DayDrawer extends DrawerDay {
  /** The rows dated the day, by direction (its own closing rows included). */
  day: DrawerTotals;
  /** Every row dated up to and including the day. */
  upToDay: DrawerTotals;
  /** The day's own closing cash rows, which only book the last count. */
  ownClosing: CashTransactionRow[];
  expenses: ExpenseRow[];
}

export async function readDayDrawer(adapter: DataAdapter, date: string): Promise<DayDrawer> {
  const [before, dayGroups, ownClosing, expenses] = await Promise.all([
    readDrawerTotals(adapter, date, true),
    adapter.sumRows("cash_transactions", { where: [["date", "=", date]], group: ["type", "direction"], sum: ["amount_syp"] }),
    readClosingCash(adapter, date),
    readDayExpenses(adapter, date),
  ]);
  const day = drawerTotals(dayGroups);
  const upToDay = { in: exact(before.in).plus(day.in).toNumber(), out: exact(before.out).plus(day.out).toNumber() };
  return { ...drawerDay(before, dayGroups, ownClosing), day, upToDay, ownClosing, expenses };
}
