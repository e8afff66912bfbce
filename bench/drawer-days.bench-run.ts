// The closing page, the cash box and the home page over every day of a data set's last month, read
// as each page reads them through the store (the day selected, the page's own reads). Three passes
// on a copy of the set: the days as stored; each day closed again through the store, in order, with
// a count 100 below the expected cash; the days read once more. Each pass compares the closing's
// figures and expected cash with the home page's, the drawer's balance at the end of a closed day
// with its count, and the day's stored closing with the figures now (and its warning of later
// movements). Prints the days that disagree and each pass's counts; asserts nothing.
//
//   bench/drawer-days [DATA_FOLDER ...]        (default: every set under bench/out)
import path from "node:path";
import { it } from "vitest";
import { drawerBalance } from "../ui/core/cashBox";
import { dayClosingFigures } from "../ui/core/closing";
import { computeDayFigures } from "../ui/core/dayFigures";
import type { AppStoreApi } from "../ui/core/store";
import { readDrawerTotals } from "../ui/core/drawerReads";
import { addDays } from "../ui/core/time";
import { readDashboardDay } from "../ui/dashboard/dashboardReads";
import { readClosingDay } from "../ui/money/moneyReads";
import { benchSets, openStoreSession, type StoreSession } from "./storeSession";

/** The month ending on `last`, day by day. */
function monthDays(last: string): string[] {
  const days: string[] = [];
  for (let day = `${last.slice(0, 8)}01`; day <= last; day = addDays(day, 1)) days.push(day);
  return days;
}

/** One day as the closing page, the home page and the cash box show it. */
async function readPages(session: StoreSession, day: string) {
  const s = () => session.store.getState();
  await s().setSelectedDate(day);
  const { appointments, dayPayments, dayServices, customers } = s();
  const [closingDay, homeDay, box] = await Promise.all([
    readClosingDay(session.adapter, day, { visits: appointments, payments: dayPayments }),
    readDashboardDay(session.adapter, day),
    readDrawerTotals(session.adapter, day),
  ]);
  return {
    closing: dayClosingFigures(day, appointments, dayPayments, closingDay.expenses, dayServices, closingDay.expected),
    home: computeDayFigures({ date: day, cash: homeDay.cash, expenses: homeDay.expenses, payments: dayPayments, visits: appointments, services: dayServices, customers }),
    boxAtDay: drawerBalance(box),
    stored: closingDay.closing,
    movedAfter: closingDay.change !== null,
  };
}

/** Reads every day and counts the agreements; the days that disagree go to `lines`. */
async function readMonth(session: StoreSession, days: readonly string[], lines: string[]): Promise<string> {
  const counts = { figures: 0, expected: 0, closed: 0, boxAtCount: 0, storedExpected: 0 };
  const warned: string[] = [];
  const month = { revenue: 0, cash: 0, expenses: 0 };
  for (const day of days) {
    const { closing, home, boxAtDay, stored, movedAfter } = await readPages(session, day);
    month.revenue += closing.total_revenue;
    month.cash += closing.total_cash;
    month.expenses += closing.total_expenses;
    const problems: string[] = [];
    const sameFigures =
      closing.total_revenue === home.revenue && closing.total_expenses === home.expensesToday &&
      closing.barber_dues === home.commissions && closing.completed_count === home.completed;
    if (sameFigures) counts.figures += 1;
    else problems.push(`figures closing ${closing.total_revenue}/${closing.total_expenses}/${closing.barber_dues}, home ${home.revenue}/${home.expensesToday}/${home.commissions}`);
    if (closing.cash_expected === home.expectedDrawer) counts.expected += 1;
    else problems.push(`expected closing ${closing.cash_expected}, home ${home.expectedDrawer}`);
    if (stored) {
      counts.closed += 1;
      if (movedAfter) warned.push(day.slice(8));
      // The closing booked the difference: the box at the end of the day is the count.
      if (boxAtDay === stored.cash_actual) counts.boxAtCount += 1;
      else problems.push(`box ${boxAtDay}, count ${stored.cash_actual}`);
      if (stored.cash_expected === closing.cash_expected) counts.storedExpected += 1;
      else problems.push(`closed at expected ${stored.cash_expected}, now ${closing.cash_expected}${movedAfter ? " (warned)" : " (no warning)"}`);
    }
    if (problems.length > 0) lines.push(`    ${day}: ${problems.join("; ")}`);
  }
  return (
    `closing = home page: figures ${counts.figures}/${days.length}, expected cash ${counts.expected}/${days.length}; ` +
    `closed ${counts.closed}: box at the end of the day = count ${counts.boxAtCount}, closed at the expected cash now ${counts.storedExpected}, ` +
    `warned of later movements ${warned.length}${warned.length > 0 ? ` (days ${warned.join(", ")})` : ""}; month: revenue ${month.revenue}, cash ${month.cash}, expenses ${month.expenses}`
  );
}

/** Closes each day again, in order, 100 short of its expected cash; answers the days whose box is not left at the count. */
async function closeMonthShort(store: AppStoreApi, session: StoreSession, days: readonly string[]): Promise<string[]> {
  const off: string[] = [];
  for (const day of days) {
    const { closing } = await readPages(session, day);
    const count = closing.cash_expected - 100;
    await store.getState().closeDay({ date: day, cash_actual: count });
    const after = await readPages(session, day);
    if (after.boxAtDay !== count || after.stored?.difference !== -100) off.push(`${day}: box ${after.boxAtDay}, count ${count}, difference ${after.stored?.difference}`);
  }
  return off;
}

it("the closing, the cash box and the home page agree on each day of the last month", async () => {
  const lines: string[] = [];
  for (const folder of benchSets()) {
    const last = process.env.BENCH_LAST_DAY ?? "2025-11-30";
    const days = monthDays(last);
    const session = await openStoreSession(folder, `${last}T09:00:00.000Z`);
    try {
      lines.push(`${path.basename(folder)}, ${days[0]} to ${last}:`);
      let started = performance.now();
      const asStored: string[] = [];
      const first = await readMonth(session, days, asStored);
      lines.push(`  as stored (${((performance.now() - started) / 1000).toFixed(1)} s): ${first}`, ...asStored);
      started = performance.now();
      const off = await closeMonthShort(session.store, session, days);
      lines.push(`  each day closed again 100 short (${((performance.now() - started) / 1000).toFixed(1)} s): box left at the count on ${days.length - off.length}/${days.length} days`, ...off.map((o) => `    ${o}`));
      const again: string[] = [];
      const second = await readMonth(session, days, again);
      lines.push(`  read again: ${second}`, ...again);
    } finally {
      session.close();
    }
  }
  console.log(["the closing, the cash box and the home page, day by day:", ...lines].join("\n"));
});
