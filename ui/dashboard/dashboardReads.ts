// The home page's only read beyond the store's state: the selected day's drawer and expenses, the
// closing's own read of them (`readDayDrawer`), so the home page's expected cash is the closing's.
import type { DataAdapter } from "../core/adapter";
import type { DayCash } from "../core/dayFigures";
import { readDayDrawer } from "../core/drawerReads";
import type { ExpenseRow } from "../core/records";

export interface DashboardDay {
  cash: DayCash;
  expenses: ExpenseRow[];
}

export async function readDashboardDay(adapter: DataAdapter, date: string): Promise<DashboardDay> {
  const { day, upToDay, ownClosing, expenses } = await readDayDrawer(adapter, date);
  return { cash: { day, upToDay, ownClosing }, expenses };
}
