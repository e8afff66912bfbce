// The period report's tables, from the period's totals: the barbers' performance, the most requested
// services, the expenses by category and the salon's payables of the period. Pure.
import { owedFigures } from "../core/debtFigures";
import { sumAmounts as sum } from "../core/money";
import type { ExpenseGroup, ServiceGroup, VisitGroup } from "../core/profit";
import type { ExpenseCategoryRow, PayableRow, ServiceRow } from "../core/records";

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

/**
 * The barbers with at least one completed visit of theirs (as performed: `actual_barber_id`, else
 * `barber_id`), by revenue: the visits' number and paid value, and the commissions of her service
 * rows on all the period's completed visits.
 */
export function barberPerformance(barbers: readonly Named[], visits: readonly VisitGroup[], services: readonly ServiceGroup[]): BarberLine[] {
  const lines: BarberLine[] = [];
  for (const barber of barbers) {
    const theirs = visits.filter((g) => (g.actualBarberId ?? g.barberId) === barber.id);
    const count = sum(theirs.map((g) => g.count));
    if (count === 0) continue;
    const commission = sum(services.filter((g) => g.barberId === barber.id).map((g) => g.commission));
    lines.push({ id: barber.id, name: barber.name, visits: count, revenue: sum(theirs.map((g) => g.value)), commission });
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
export function topServices(services: readonly Pick<ServiceRow, "id" | "name">[], groups: readonly ServiceGroup[]): ServiceLine[] {
  const lines: ServiceLine[] = [];
  for (const service of services) {
    const mine = groups.filter((g) => g.serviceId === service.id);
    const count = sum(mine.map((g) => g.count));
    if (count > 0) lines.push({ id: service.id, name: service.name, count, revenue: sum(mine.map((g) => g.price)) });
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
  groups: readonly ExpenseGroup[],
  positiveOnly: boolean,
): CategoryLine[] {
  const known = new Set(categories.map((c) => c.id));
  const lines: CategoryLine[] = [];
  for (const category of categories) {
    const mine = groups.filter((g) => g.categoryId === category.id);
    const count = sum(mine.map((g) => g.count));
    const total = sum(mine.map((g) => g.total));
    if (positiveOnly ? total > 0 : count > 0) lines.push({ id: category.id, name: category.name, count, total });
  }
  lines.sort((a, b) => b.total - a.total);
  const rest = groups.filter((g) => !g.categoryId || !known.has(g.categoryId));
  const restCount = sum(rest.map((g) => g.count));
  const restTotal = sum(rest.map((g) => g.total));
  if (positiveOnly ? restTotal > 0 : restCount > 0) lines.push({ id: null, name: noCategory, count: restCount, total: restTotal });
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
