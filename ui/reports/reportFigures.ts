// The period report's tables, from the period's totals: the barbers' performance, the most requested
// services, the expenses by category and the salon's payables of the period. Pure.
import { owedFigures } from "../core/debtFigures";
import { exact, sumAmounts as sum } from "../core/money";
import type { ExpenseGroup, ServiceGroup, VisitGroup } from "../core/profit";
import type { ExpenseCategoryRow, PayableRow, ServiceRow } from "../core/records";

export interface Named {
  id: string;
  name: string;
}

export interface BarberLine {
  /** Null: the visits performed by no barber and the service rows without one. */
  id: string | null;
  name: string;
  visits: number;
  /** What her service rows received (`lineReceived`), as her statement's «المقبوض» gives it. */
  revenue: number;
  commission: number;
  /** The line of what the visits brought in beyond what their rows received: no visits, no commission. */
  rest?: true;
}

export const noBarber = "بدون صانعة";
export const notSpread = "فرق رصيد الزبونات والتقريب";

/**
 * The barbers' table: each barber with a completed visit performed by her (`actual_barber_id`,
 * else `barber_id`) or a service row of hers on any of the period's completed visits, by revenue:
 * her visits' number, what her rows received and her rows' commissions; then, when there are any,
 * the visits performed by nobody and the rows without a barber under "بدون صانعة"; then, when it is
 * not 0, what the visits brought in beyond what their rows received (store credit spent less
 * credit granted, the lira a row's share was rounded by, a visit without rows) under its own line.
 * Every visit and row is on one line, so the lines add up to the period's tiles (`barberTotals`).
 */
export function barberPerformance(barbers: readonly Named[], visits: readonly VisitGroup[], services: readonly ServiceGroup[]): BarberLine[] {
  const lineOf = (id: string | null, name: string): BarberLine => {
    const theirs = visits.filter((g) => (g.actualBarberId ?? g.barberId ?? null) === id);
    const rows = services.filter((g) => (g.barberId ?? null) === id);
    return { id, name, visits: sum(theirs.map((g) => g.count)), revenue: sum(rows.map((g) => g.received)), commission: sum(rows.map((g) => g.commission)) };
  };
  const worked = (line: BarberLine, id: string | null) =>
    line.visits > 0 || services.some((g) => (g.barberId ?? null) === id && g.count > 0);
  const lines = barbers.map((b) => lineOf(b.id, b.name)).filter((line) => worked(line, line.id));
  lines.sort((a, b) => b.revenue - a.revenue);
  const none = lineOf(null, noBarber);
  if (worked(none, null)) lines.push(none);
  const rest = exact(sum(visits.map((g) => g.value))).minus(sum(services.map((g) => g.received))).toNumber();
  if (rest !== 0) lines.push({ id: null, name: notSpread, visits: 0, revenue: rest, commission: 0, rest: true });
  return lines;
}

/** The table's foot: the sums of its lines. */
export function barberTotals(lines: readonly BarberLine[]): Omit<BarberLine, "id" | "name"> {
  return { visits: sum(lines.map((l) => l.visits)), revenue: sum(lines.map((l) => l.revenue)), commission: sum(lines.map((l) => l.commission)) };
}

export interface ServiceLine {
  id: string;
  name: string;
  count: number;
  /** What its rows received (`lineReceived`). */
  revenue: number;
}

/** Active services done on the period's completed visits, by how often, with what their rows received. */
export function topServices(services: readonly Pick<ServiceRow, "id" | "name">[], groups: readonly ServiceGroup[]): ServiceLine[] {
  const lines: ServiceLine[] = [];
  for (const service of services) {
    const mine = groups.filter((g) => g.serviceId === service.id);
    const count = sum(mine.map((g) => g.count));
    if (count > 0) lines.push({ id: service.id, name: service.name, count, revenue: sum(mine.map((g) => g.received)) });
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
