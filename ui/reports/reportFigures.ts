// The period report's tables, from the period's rows: the barbers' performance, the most requested
// services, the expenses by category and the salon's payables of the period. Pure.
import { appointmentPaidValue } from "../core/domain";
import { sumAmounts as sum } from "../core/money";
import { owedFigures } from "../money/debtFigures";
import type {
  AppointmentRow,
  AppointmentServiceRow,
  ExpenseCategoryRow,
  ExpenseRow,
  PayableRow,
  ServiceRow,
} from "../core/records";

export interface Named {
  id: string;
  name: string;
}

export interface BarberLine {
  id: string;
  name: string;
  visits: number;
  revenue: number;
  commission: number;
}

/** The barbers with at least one completed visit of theirs (as performed), by revenue. */
export function barberPerformance(
  barbers: readonly Named[],
  completed: readonly AppointmentRow[],
  services: readonly AppointmentServiceRow[],
): BarberLine[] {
  const ids = new Set(completed.map((a) => a.id));
  const lines: BarberLine[] = [];
  for (const barber of barbers) {
    const theirs = completed.filter((a) => (a.actual_barber_id ?? a.barber_id) === barber.id);
    if (theirs.length === 0) continue;
    const commission = sum(services.filter((r) => ids.has(r.appointment_id) && r.barber_id === barber.id).map((r) => r.commission_amount));
    lines.push({ id: barber.id, name: barber.name, visits: theirs.length, revenue: sum(theirs.map(appointmentPaidValue)), commission });
  }
  return lines.sort((a, b) => b.revenue - a.revenue);
}

export interface ServiceLine {
  id: string;
  name: string;
  count: number;
  revenue: number;
}

/** Active services done on the period's completed visits, by how often. */
export function topServices(
  services: readonly Pick<ServiceRow, "id" | "name">[],
  completed: readonly AppointmentRow[],
  rows: readonly AppointmentServiceRow[],
): ServiceLine[] {
  const ids = new Set(completed.map((a) => a.id));
  const done = rows.filter((r) => ids.has(r.appointment_id));
  const lines: ServiceLine[] = [];
  for (const service of services) {
    const mine = done.filter((r) => r.service_id === service.id);
    if (mine.length > 0) lines.push({ id: service.id, name: service.name, count: mine.length, revenue: sum(mine.map((r) => r.price_at_time)) });
  }
  return lines.sort((a, b) => b.count - a.count);
}

export interface CategoryLine {
  /** Null: the expenses without a category. */
  id: string | null;
  name: string;
  count: number;
  total: number;
}

export const noCategory = "بدون تصنيف";

/**
 * Expenses by category: the categories in their order with at least one expense (or, with
 * `positiveOnly`, a sum above 0), by sum, highest first; then those without a category (or whose
 * category is gone) under "بدون تصنيف".
 */
export function expensesByCategory(
  categories: readonly Pick<ExpenseCategoryRow, "id" | "name">[],
  expenses: readonly Pick<ExpenseRow, "category_id" | "amount_syp">[],
  positiveOnly: boolean,
): CategoryLine[] {
  const known = new Set(categories.map((c) => c.id));
  const lines: CategoryLine[] = [];
  for (const category of categories) {
    const mine = expenses.filter((e) => e.category_id === category.id);
    const total = sum(mine.map((e) => e.amount_syp));
    if (positiveOnly ? total > 0 : mine.length > 0) lines.push({ id: category.id, name: category.name, count: mine.length, total });
  }
  lines.sort((a, b) => b.total - a.total);
  const rest = expenses.filter((e) => !e.category_id || !known.has(e.category_id));
  const restTotal = sum(rest.map((e) => e.amount_syp));
  if (positiveOnly ? restTotal > 0 : rest.length > 0) lines.push({ id: null, name: noCategory, count: rest.length, total: restTotal });
  return lines;
}

export interface PayableLine {
  row: PayableRow;
  currency: string;
  own: number;
  paidSyp: number;
  restOwn: number;
  restSyp: number;
  diff: number;
}

export interface PayablesTable {
  lines: PayableLine[];
  totalSyp: number;
  paidSyp: number;
  restSyp: number;
  diff: number;
}

export function payablesOfPeriod(rows: readonly PayableRow[]): PayablesTable {
  const lines = rows.map((row) => {
    const f = owedFigures(row);
    return { row, currency: f.currency, own: f.amount, paidSyp: f.paidSyp, restOwn: f.rest, restSyp: f.restSyp, diff: row.exchange_diff_syp ?? 0 };
  });
  return {
    lines,
    totalSyp: sum(rows.map((r) => r.amount_syp)),
    paidSyp: sum(lines.map((l) => l.paidSyp)),
    restSyp: sum(lines.map((l) => l.restSyp)),
    diff: sum(lines.map((l) => l.diff)),
  };
}

/** The net tile's label. */
export function netLabel(net: number): string {
  return net > 0 ? "صافي الربح" : net < 0 ? "صافي الخسارة" : "التعادل المالي";
}
