// The home page's only reads beyond the store's state: the selected day's drawer as the database
// totals it (the day's rows, every row up to the day, the day's closing rows) and the day's
// expenses. Nothing of other days is read row by row.
import type { DataAdapter } from "../core/adapter";
import { drawerTotals } from "../core/cashBox";
import type { DayCash } from "../core/dayFigures";
import type { ExpenseRow } from "../core/records";
import { readClosingCash, readDrawerTotals } from "../core/store/cashRows";
import { readDayExpenses } from "../money";

export interface DashboardDay {
  cash: DayCash;
  expenses: ExpenseRow[];
}

export async function readDashboardDay(adapter: DataAdapter, date: string): Promise<DashboardDay> {
  const [dayGroups, upToDay, ownClosing, expenses] = await Promise.all([
    adapter.sumRows("cash_transactions", { where: [["date", "=", date]], group: ["direction"], sum: ["amount_syp"] }),
    readDrawerTotals(adapter, date),
    readClosingCash(adapter, date),
    readDayExpenses(adapter, date),
  ]);
  return { cash: { day: drawerTotals(dayGroups), upToDay, ownClosing }, expenses };
}
