// The drawer's reads, summed by the database: its totals, and one read of a day (its expected cash
// with the lines it is made of, its own closing rows, and its expenses) that the closing, its page
// and the home page all take, so their expected cash is one figure. Nothing of other days is read
// row by row.
import type { DataAdapter } from "./adapter";
import { drawerDay, drawerTotals, type DrawerDay, type DrawerTotals } from "./cashBox";
import { exact } from "./money";
import type { CashTransactionRow, ExpenseRow } from "./records";

/** Above every date as stored: the upper end of a range of all time. */
const afterEveryDate = "\u{10FFFF}";

/**
 * The drawer's totals over every row, or over the rows dated up to and including `upTo`, from what
 * the database keeps by day: a sum over the days, whatever the rows behind them.
 */
export function readDrawerTotals(adapter: DataAdapter, upTo?: string): Promise<DrawerTotals> {
  return adapter.drawerSums({ from: "", to: upTo ?? afterEveryDate });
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
  const [upToDay, dayGroups, ownClosing, expenses] = await Promise.all([
    readDrawerTotals(adapter, date),
    adapter.sumRows("cash_transactions", { where: [["date", "=", date]], group: ["type", "direction"], sum: ["amount_syp"] }),
    readClosingCash(adapter, date),
    readDayExpenses(adapter, date),
  ]);
  const day = drawerTotals(dayGroups);
  const before = { in: exact(upToDay.in).minus(day.in).toNumber(), out: exact(upToDay.out).minus(day.out).toNumber() };
  return { ...drawerDay(before, dayGroups, ownClosing), day, upToDay, ownClosing, expenses };
}
