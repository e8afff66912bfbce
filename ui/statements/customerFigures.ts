// The figures of the customers' statements: the period's revenue split between registered and
// casual customers with the ranking of the registered ones, and one customer's visits, store credit
// and debts. Pure; the rows are read by statementReads.ts.
import { isOpen, owedFigures, restSyp } from "../core/debtFigures";
import { appointmentPaidValue, walkInCustomerId } from "../core/domain";
import { buildCreditLedger, customerCreditSummary, sortCreditLedger, type CreditLedgerEntry, type CreditSummary } from "../core/creditLedger";
import { exact, sumAmounts } from "../core/money";
import type { AppointmentRow, AppointmentServiceRow, CustomerRow, DebtRow } from "../core/records";
import { displayDigits, openForeignBalances } from "../frame/widgets/formatMoney";

/** One customer's completed visits of the period, totalled by the database. */
export interface CustomerVisitTotal {
  customerId: string;
  visits: number;
  revenue: number;
}

export interface RankedCustomer {
  customer: CustomerRow;
  visits: number;
  revenue: number;
}

export interface CustomerSummary {
  total: number;
  visits: number;
  registered: number;
  casual: number;
  registeredVisits: number;
  casualVisits: number;
  registeredShare: number;
  casualShare: number;
  ranking: RankedCustomer[];
}

/** round(amount / total x 100) when the total is above 0, else 0. */
export function shareOf(amount: number, total: number): number {
  return total > 0 ? exact(amount).times(100).dividedBy(total).round() : 0;
}

/** The period's split by customer (the walk-in customer stands for the casual ones) and the ranking. */
export function customerSummary(totals: readonly CustomerVisitTotal[], customers: readonly CustomerRow[]): CustomerSummary {
  const byCustomer = new Map(totals.map((t) => [t.customerId, t]));
  const total = sumAmounts(totals.map((t) => t.revenue));
  const visits = totals.reduce((n, t) => n + t.visits, 0);
  const walkIn = byCustomer.get(walkInCustomerId);
  const casual = walkIn?.revenue ?? 0;
  const casualVisits = walkIn?.visits ?? 0;
  const registered = exact(total).minus(casual).toNumber();
  const ranking: RankedCustomer[] = [];
  for (const customer of customers) {
    if (customer.id === walkInCustomerId) continue;
    const own = byCustomer.get(customer.id);
    if (!own || own.visits === 0) continue;
    ranking.push({ customer, visits: own.visits, revenue: own.revenue });
  }
  ranking.sort((a, b) => b.revenue - a.revenue);
  return {
    total,
    visits,
    registered,
    casual,
    registeredVisits: visits - casualVisits,
    casualVisits,
    registeredShare: shareOf(registered, total),
    casualShare: shareOf(casual, total),
    ranking,
  };
}

export interface VisitLine {
  id: string;
  date: string;
  services: string;
  status: string;
  /** The visit's revenue when completed, else null. */
  received: number | null;
  /** The open balances of her open debts on this visit when completed, else null. */
  leftInDebt: number | null;
}

/** Her visits of the period as the statement lists them, with the names of their services. */
function groupBy<T>(rows: readonly T[], key: (row: T) => string): Map<string, T[]> {
  const groups = new Map<string, T[]>();
  for (const row of rows) {
    const k = key(row);
    const list = groups.get(k);
    if (list) list.push(row);
    else groups.set(k, [row]);
  }
  return groups;
}

export function visitLines(
  visits: readonly AppointmentRow[],
  serviceRows: readonly AppointmentServiceRow[],
  serviceName: (id: string) => string | undefined,
  debts: readonly DebtRow[],
): VisitLine[] {
  // Each visit's rows and open debts by visit id: one pass over each list, not one per visit.
  const rowsOf = groupBy(serviceRows, (r) => r.appointment_id);
  const openOf = groupBy(debts.filter((d) => isOpen(d) && d.appointment_id), (d) => d.appointment_id ?? "");
  return visits.map((visit) => {
    const names = (rowsOf.get(visit.id) ?? []).map((r) => serviceName(r.service_id) ?? "خدمة");
    const completed = visit.status === "completed";
    const open = openOf.get(visit.id) ?? [];
    return {
      id: visit.id,
      date: visit.date,
      services: names.length ? names.join("، ") : "—",
      status: visit.status,
      received: completed ? appointmentPaidValue(visit) : null,
      leftInDebt: completed ? sumAmounts(open.map(restSyp)) : null,
    };
  });
}

export interface CreditFigures {
  summary: CreditSummary;
  entries: CreditLedgerEntry[];
}

/** Her store credit of all time: granted, used, the balance (never below 0) and the ledger, newest first. */
export function creditFigures(visits: readonly AppointmentRow[], customerId: string): CreditFigures {
  const ledger = buildCreditLedger(visits);
  return { summary: customerCreditSummary(ledger, customerId), entries: sortCreditLedger(ledger.filter((e) => e.customerId === customerId)) };
}

export interface DebtLine {
  debt: DebtRow;
  label: string;
  paidSyp: number;
  restSyp: number;
  rest: number;
}

export interface DebtFigures {
  lines: DebtLine[];
  total: number;
  paid: number;
  open: number;
  foreign: string[];
}

/** Her debts of all time, newest first, with their totals; `visitDates` names the visits found. */
export function debtFigures(debts: readonly DebtRow[], visitDates: ReadonlyMap<string, string>): DebtFigures {
  const sorted = [...debts].sort((a, b) => (a.date < b.date ? 1 : a.date > b.date ? -1 : 0));
  const lines = sorted.map((debt) => {
    const figures = owedFigures(debt);
    const visitDate = debt.appointment_id ? visitDates.get(debt.appointment_id) : undefined;
    const label = (visitDate ? `باقي زيارة بتاريخ ${displayDigits(visitDate)}` : "دين مباشر") + (debt.notes ? ` — ${debt.notes}` : "");
    return { debt, label, paidSyp: figures.paidSyp, restSyp: figures.restSyp, rest: figures.rest };
  });
  return {
    lines,
    total: sumAmounts(debts.map((d) => d.amount_syp)),
    paid: sumAmounts(lines.map((l) => l.paidSyp)),
    open: sumAmounts(lines.filter((l) => isOpen(l.debt)).map((l) => l.restSyp)),
    foreign: openForeignBalances(debts),
  };
}
