// The home page's day: the store's state it shows, the day's drawer and expenses read for finance
// users (again when the day or its visits and payments change), the day's figures and tiles, its
// first visits, and the open debts by customer and the open payables.
import { useMemo } from "react";
import { canAccessPage, hasFinanceAccess, type PageId } from "../core/access";
import { computeDayFigures, type DayCash } from "../core/dayFigures";
import { appStore, useAppStore } from "../frame/appStore";
import { useKeyedRead } from "../frame/kit";
import { dashboardTiles, openDebtsByCustomer, openPayablesList } from "./dashboardFigures";
import { readDashboardDay, type DashboardDay } from "./dashboardReads";

const noCash: DayCash = { day: { in: 0, out: 0 }, upToDay: { in: 0, out: 0 }, ownClosing: [] };

/** What the home page shows of the selected working day, and which pages the user may open from it. */
export function useDashboard() {
  const s = useAppStore((st) => ({
    user: st.currentUser,
    date: st.selectedDate,
    visits: st.appointments,
    payments: st.dayPayments,
    services: st.dayServices,
    customers: st.customers,
    barbers: st.barbers,
    debts: st.openDebts,
    payables: st.openPayables,
  }));
  const finance = hasFinanceAccess(s.user);
  const may = (page: PageId) => canAccessPage(s.user, page);

  // The day's drawer and expenses, read again when the day or its visits and payments change.
  const dayKey = `${finance}|${s.date}|${s.visits.map((v) => `${v.id}:${v.status}`).join(",")}|${s.payments.map((p) => p.id).join(",")}`;
  const load = useKeyedRead<DashboardDay | null>(
    () => (finance ? readDashboardDay(appStore.getState().adapter, s.date) : Promise.resolve(null)),
    dayKey,
  );
  const day = load.state === "ready" ? load.data : null;

  const customers = useMemo(() => new Map(s.customers.map((c) => [c.id, c])), [s.customers]);
  const figures = useMemo(
    () =>
      computeDayFigures({
        date: s.date,
        cash: day?.cash ?? noCash,
        expenses: day?.expenses ?? [],
        payments: s.payments,
        visits: s.visits,
        services: s.services,
        customers: s.customers,
      }),
    [s.date, day, s.payments, s.visits, s.services, s.customers],
  );
  const debts = useMemo(() => openDebtsByCustomer(s.debts, customers), [s.debts, customers]);
  const payables = useMemo(() => openPayablesList(s.payables), [s.payables]);
  return {
    finance,
    may,
    /** The day's money could not be read. */
    failed: load.state === "failed",
    retry: load.reload,
    tiles: dashboardTiles({ figures, moneyRead: day !== null, openDebtsTotal: debts.total, openPayablesTotal: payables.total, finance }),
    customers,
    barbers: s.barbers,
    barberNames: new Map(s.barbers.map((b) => [b.id, b.name])),
    visits: s.visits,
    firstVisits: s.visits.filter((v) => v.date === s.date).slice(0, 10),
    debts,
    payables,
  };
}

export type DashboardView = ReturnType<typeof useDashboard>;
