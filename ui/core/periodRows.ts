// The totals of one date range that the period profit is computed from, summed by the database
// through the store's plain reads: never the range's rows, so a range of any length costs a few
// small answers. The period report and the partners' distribution both read them here, so both
// give one figure for a range.
import type { Condition, RowQuery, SumQuery, SumRow } from "./adapter";
import { visitEarnedSql } from "./visitEarned";
import type { CollectionName } from "./collections";
import { exact } from "./money";
import { countsOfStatuses, paysFixedWage, wageSpan, type AttendanceCounts, type PayBarber, type WageSpan } from "./pay";
import type { PeriodSums, VisitGroup } from "./profit";
import { inIdParts } from "./readParts";
import type { PayableRow, RowOf } from "./records";
import { normalizeBarber } from "./store/normalize";
import type { DateRange } from "./time";

export type { DateRange } from "./time";

/** The store's plain reads (its state has them). */
export interface Reads {
  selectRows<C extends CollectionName>(collection: C, query: RowQuery<C>): Promise<RowOf<C>[]>;
  sumRows<C extends CollectionName>(collection: C, query: SumQuery<C>): Promise<SumRow[]>;
}

export { inIdParts };

export function dated<C extends CollectionName>(range: DateRange, column = "date"): Condition<C>[] {
  return [
    [column, ">=", range.from],
    [column, "<=", range.to],
  ] as Condition<C>[];
}

export function byIds<C extends CollectionName>(
  reads: Reads,
  collection: C,
  column: string,
  ids: readonly string[],
  extra: Condition<C>[] = [],
): Promise<RowOf<C>[]> {
  return inIdParts(ids, (part) => reads.selectRows(collection, { where: [[column, "in", part] as Condition<C>, ...extra] }));
}

/** A group's value from the database's answer, a number (0 when missing). */
const num = (v: unknown) => (typeof v === "number" ? v : 0);
const textOrNull = (v: unknown) => (typeof v === "string" ? v : null);

/** The completed visits of the range, as the sums and the read below ask for them. */
export const completedIn = (range: DateRange) => [["status", "=", "completed"], ...dated<"appointments">(range)] as Condition<"appointments">[];

const visitKeys = ["is_walk_in", "barber_id", "actual_barber_id"] as const;

const asVisitGroups = (groups: readonly SumRow[]): VisitGroup[] =>
  groups.map((r) => ({
    walkIn: r.is_walk_in === 1 || r.is_walk_in === true,
    barberId: textOrNull(r.barber_id),
    actualBarberId: textOrNull(r.actual_barber_id),
    count: num(r.count),
    value: num(r.sum_earned),
  }));

/**
 * The earned value of some of the range's completed visits (`also` narrows them: one customer's) by
 * walk-in flag and barbers, summed by the database visit by visit with the one rule of what a
 * visit earned.
 */
export async function readVisitGroupsWhere(reads: Reads, range: DateRange, also: Condition<"appointments">[]): Promise<VisitGroup[]> {
  const groups = await reads.sumRows("appointments", {
    where: [...completedIn(range), ...also],
    group: [...visitKeys],
    sum: [{ as: "earned", value: visitEarnedSql() }],
    count: true,
  });
  return asVisitGroups(groups);
}

/** The same of every completed visit of the range, as the database keeps them by day (`visitGroups`). */
export async function readVisitGroups(reads: WorkReads, range: DateRange): Promise<VisitGroup[]> {
  return asVisitGroups(await reads.visitGroups(range));
}

/**
 * The store's plain reads with what the database keeps by day: each barber's completed work of a
 * range (`barberWork`) and the range's completed visits by walk-in flag and barbers (`visitGroups`);
 * and by month: the completed visits' service rows by barber and service (`serviceSums`) and each
 * customer's completed visits (`customerSums`).
 */
export interface WorkReads extends Reads {
  barberWork(range: DateRange): Promise<SumRow[]>;
  visitGroups(range: DateRange): Promise<SumRow[]>;
  serviceSums(range: DateRange): Promise<SumRow[]>;
  customerSums(range: DateRange): Promise<SumRow[]>;
  /** What was collected of checkouts' debts (their `debt_collection` cash rows), kept by day. */
  debtCollections(range: DateRange): Promise<SumRow[]>;
}

/** For each barber named, the days on which she completed a service, from the range's work by barber. */
export function workDaysOf(work: readonly SumRow[], barberIds: readonly string[]): Map<string, number> {
  const days = new Map(work.map((w) => [w.barber_id, num(w.days)]));
  return new Map(barberIds.map((id) => [id, days.get(id) ?? 0]));
}

/**
 * The barbers a range's pay counts: the given (active) ones and every barber made inactive, whose
 * wage and commission of the days before it still cost the range; the partners must not be handed
 * them.
 */
async function withInactiveBarbers<B extends PayBarber>(reads: Reads, barbers: readonly B[]): Promise<B[]> {
  const known = new Set(barbers.map((b) => b.id));
  const inactive = await reads.selectRows("barbers", { where: [["is_active", "=", false]] });
  return [...barbers, ...(inactive.filter((row) => !known.has(row.id)).map(normalizeBarber) as unknown as B[])];
}

/** Her last day of completed work or of attendance, or null when she has none. */
export async function lastDayAtWork(reads: Pick<Reads, "selectRows">, barberId: string): Promise<string | null> {
  const [[attended], [worked]] = await Promise.all([
    reads.selectRows("attendance", { columns: ["date"], where: [["barber_id", "=", barberId]], order: [["date", "desc"]], limit: 1 }),
    reads.selectRows("appointment_services", {
      join: { collection: "appointments", on: "appointment_id" },
      columns: ["appointments.date"],
      where: [["barber_id", "=", barberId], ["appointments.status", "=", "completed"]],
      order: [["appointments.date", "desc"]],
      limit: 1,
    }),
  ]);
  const days = [attended?.date, (worked as Record<string, unknown> | undefined)?.["appointments.date"]].filter(
    (d): d is string => typeof d === "string" && d !== "",
  );
  return days.length ? days.reduce((a, b) => (a > b ? a : b)) : null;
}

/**
 * The days each barber's fixed wage is due for (`wageSpan`): for a barber made inactive before the
 * day was kept, up to her last day of work or attendance, read here.
 */
export async function readWageSpans(reads: Reads, barbers: readonly PayBarber[]): Promise<Map<string, WageSpan>> {
  const spans = await Promise.all(
    barbers.map(async (b) => {
      const unknownEnd = paysFixedWage(b) && b.is_active === false && !b.deactivated_on;
      return [b.id, wageSpan(b, unknownEnd ? await lastDayAtWork(reads, b.id) : null)] as const;
    }),
  );
  return new Map(spans);
}

/**
 * The period's totals for its profit and its report, summed by the database: the range's completed
 * visits by walk-in flag and barbers, their service rows by barber and service, the expenses by
 * category, the exchange differences of the range's debts and payables, the attendance and the
 * working days the barbers' wages need, and the collections of checkouts' debts made in the range
 * with the rewards they paid. The partners' distribution reads the same.
 */
/** `barbers`: the store's active barbers (those made inactive are read here). */
export async function readPeriodSums(reads: WorkReads, barbers: readonly PayBarber[], range: DateRange): Promise<PeriodSums> {
  // The barbers counted and their wages' days need none of the sums: read beside them.
  const paid = withInactiveBarbers(reads, barbers).then(async (counted) => ({ counted, spans: await readWageSpans(reads, counted) }));
  const [{ counted, spans }, visits, services, expenses, debtDiff, payables, attendance, collections, rewards, work] = await Promise.all([
    paid,
    readVisitGroups(reads, range),
    reads.serviceSums(range),
    reads.sumRows("expenses", { where: dated(range), group: ["category_id"], sum: ["amount_syp"], count: true }),
    reads.sumRows("debts", { where: dated(range), sum: ["exchange_diff_syp"] }),
    reads.sumRows("payables", { where: dated(range), sum: ["exchange_diff_syp"] }),
    reads.sumRows("attendance", { where: dated(range), group: ["barber_id", "status"], count: true }),
    reads.debtCollections(range),
    reads.sumRows("pay_adjustments", {
      where: [["kind", "=", "reward"], ["ref_type", "=", "debt"], ...dated<"pay_adjustments">(range)],
      group: ["barber_id"],
      sum: ["amount"],
    }),
    reads.barberWork(range),
  ]);
  const attendanceOf = new Map<string, AttendanceCounts>();
  for (const barber of counted)
    attendanceOf.set(barber.id, countsOfStatuses(attendance.filter((g) => g.barber_id === barber.id).map((g) => ({ status: textOrNull(g.status), count: num(g.count) }))));
  // A daily wage without attendance is paid for the days she completed a service.
  const workDays = workDaysOf(
    work,
    counted.filter((b) => b.pay_model === "daily" && !attendanceOf.get(b.id)?.any).map((b) => b.id),
  );
  return {
    visits,
    services: services.map((g) => ({
      barberId: textOrNull(g.barber_id),
      serviceId: textOrNull(g.service_id),
      count: num(g.count),
      price: num(g.sum_price_at_time),
      commission: num(g.sum_commission_amount),
      received: num(g.sum_received),
    })),
    expenses: expenses.map((g) => ({ categoryId: textOrNull(g.category_id), count: num(g.count), total: num(g.sum_amount_syp) })),
    exchangeDiff: exact(num(debtDiff[0]?.sum_exchange_diff_syp)).plus(num(payables[0]?.sum_exchange_diff_syp)).toNumber(),
    barbers: counted,
    attendance: attendanceOf,
    spans,
    workDays,
    debtCollections: num(collections[0]?.sum_amount_syp),
    collectionRewards: new Map(rewards.map((g) => [String(g.barber_id ?? ""), num(g.sum_amount)])),
    from: range.from,
    to: range.to,
  };
}

export interface PeriodReport {
  sums: PeriodSums;
  /** The range's payables, as the report lists them. */
  payables: PayableRow[];
}

/** The period report's reads: the period's totals and its payables. */
export async function readPeriodReport(reads: WorkReads, barbers: readonly PayBarber[], range: DateRange): Promise<PeriodReport> {
  const [sums, payables] = await Promise.all([readPeriodSums(reads, barbers, range), reads.selectRows("payables", { where: dated(range) })]);
  return { sums, payables };
}
