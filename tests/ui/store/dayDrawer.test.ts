// The home page's expected cash and the closing's, against the real core: both read a day's drawer
// through one read, so they agree on every day, closed or not, whatever its count found.
import { describe, expect, it } from "vitest";
import { DesktopAdapter } from "../../../ui/core/adapter";
import { computeDayFigures } from "../../../ui/core/dayFigures";
import { readDashboardDay } from "../../../ui/dashboard/dashboardReads";
import { readClosingDay } from "../../../ui/money/moneyReads";
import { bookVisit, checkout, openSalon, syp, today } from "../fixtures/salon";
import { useFreshStore } from "../fixtures/store";

const h = useFreshStore();
const yesterday = "2025-02-28";

describe("a day's expected cash", () => {
  // Yesterday: 5,000 opening cash and $10 at 130 taken in; today: a cash expense of 400 and one of
  // $5 at 130 by transfer, a withdrawal of 250, a visit paid 1,000 in cash and one by card, and an
  // entry dated tomorrow. Expected today: 5,000 + 1,300 + 1,000 - 400 - 250 = 6,650.
  it.each<[string, number | null, number]>([
    ["not closed", null, 6650],
    ["closed short", 6000, 6650],
    ["closed over", 7000, 6650],
    ["closed even", 6650, 6650],
  ])("is the closing's on the home page: %s", async (_name, counted, expected) => {
    const salon = await openSalon(h);
    const s = h.state;
    const adapter = new DesktopAdapter((cmd, args) => h.host.invoke(cmd, args));
    const cash = (type: string, amount: number, date: string, currency = "SYP", rate = 1) =>
      s().addCashTransaction({ type, amount, currency, exchange_rate: rate, date });
    await cash("opening_cash", 5000, yesterday);
    await cash("other_in", 10, yesterday, "USD", 130);
    const expense = (amount: number, currency: string, rate: number, method: string) =>
      s().addExpense({ amount, currency, exchange_rate: rate, date: today, method });
    await expense(400, "SYP", 1, "cash");
    await expense(5, "USD", 130, "transfer");
    await cash("owner_withdrawal", 250, today);
    for (const [start, method] of [["09:00", "cash"], ["11:00", "card"]] as const) {
      const visit = await bookVisit(h, salon, { start });
      await s().completeAppointment(checkout(visit.id, syp(1000, method)));
    }
    await cash("other_in", 99, "2025-03-02");
    if (counted !== null) await s().closeDay({ cash_actual: counted });

    const { appointments: visits, dayPayments: payments, dayServices: services, customers } = s();
    const closingPage = await readClosingDay(adapter, today, { visits, payments });
    const homeDay = await readDashboardDay(adapter, today);
    const home = computeDayFigures({ date: today, ...homeDay, payments, visits, services, customers });
    const closed = (await h.rows("daily_closings"))[0]?.cash_expected ?? null;
    expect({ home: home.expectedDrawer, closingPage: closingPage.expected, closed, expenses: home.expensesToday }).toEqual({
      home: expected,
      closingPage: expected,
      closed: counted === null ? null : expected,
      expenses: 1050,
    });
  });
});
