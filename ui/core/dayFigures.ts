// The figures of one working day as the home page shows them: the day's visits counted by status,
// its new customers, and its money. The money figures are the closing's own (`dayClosingFigures`)
// and the drawer's expected cash is the drawer's rule (`expectedDrawer`), so the home page and the
// daily closing never disagree about a day.
import { drawerBalance, expectedDrawer, type CashMovement, type DrawerTotals } from "./cashBox";
import { dayClosingFigures } from "./closing";
import { walkInCustomerId } from "./domain";
import type { AppointmentRow, AppointmentServiceRow, CustomerRow, ExpenseRow, PaymentRow } from "./records";
import { toLocalIsoDate } from "./time";

/** The day's drawer as the database totals it. */
export interface DayCash {
  /** The rows dated the day, by direction. */
  day: DrawerTotals;
  /** Every row dated up to and including the day, by direction. */
  upToDay: DrawerTotals;
  /** The day's own closing rows. */
  ownClosing: readonly CashMovement[];
}

export interface DayFiguresInput {
  date: string;
  cash: DayCash;
  /** The day's expenses (rows of other days are left out). */
  expenses: readonly ExpenseRow[];
  /** The payments of the day's visits. */
  payments: readonly PaymentRow[];
  /** The day's visits. */
  visits: readonly AppointmentRow[];
  /** The service rows of the day's visits. */
  services: readonly AppointmentServiceRow[];
  customers: readonly Pick<CustomerRow, "id" | "is_archived" | "created_at">[];
}

export interface DayFigures {
  appointments: number;
  completed: number;
  inProgress: number;
  /** Arrived or confirmed, not yet served. */
  waiting: number;
  cancelledOrNoShow: number;
  newCustomersToday: number;
  /** What the completed visits brought in. */
  revenue: number;
  commissions: number;
  /** The day's drawer rows in less those out. */
  netOfDay: number;
  /** Every expense of the day, whatever its method. */
  expensesToday: number;
  /** The drawer's balance at the end of the day, its own closing row left out. */
  expectedDrawer: number;
}

/** Whether an ISO time falls on `date` by the local clock; a text that is no time never does. */
function onLocalDay(at: string | null | undefined, date: string): boolean {
  if (typeof at !== "string" || at === "") return false;
  const moment = new Date(at);
  return !Number.isNaN(moment.getTime()) && toLocalIsoDate(moment) === date;
}

export function computeDayFigures(input: DayFiguresInput): DayFigures {
  const { date, cash } = input;
  const visits = input.visits.filter((v) => v.date === date);
  const count = (...statuses: string[]) => visits.filter((v) => statuses.includes(v.status)).length;
  const closing = dayClosingFigures(date, visits, input.payments, input.expenses, input.services, expectedDrawer(cash.upToDay, cash.ownClosing));
  return {
    appointments: closing.appointments_count,
    completed: closing.completed_count,
    inProgress: count("in_progress"),
    waiting: count("arrived", "confirmed"),
    cancelledOrNoShow: count("cancelled", "no_show"),
    newCustomersToday: input.customers.filter((c) => c.id !== walkInCustomerId && !c.is_archived && onLocalDay(c.created_at, date)).length,
    revenue: closing.total_revenue,
    commissions: closing.barber_dues,
    netOfDay: drawerBalance(cash.day),
    expensesToday: closing.total_expenses,
    expectedDrawer: closing.cash_expected,
  };
}
