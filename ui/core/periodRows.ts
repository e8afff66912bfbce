// The totals of one date range that the period profit is computed from, summed by the database
// through the store's plain reads: never the range's rows, so a range of any length costs a few
// small answers. The period report and the partners' distribution both read them here, so both
// give one figure for a range.
import type { Condition, InRead, RowQuery, SumQuery, SumRow } from "./adapter";
import type { CollectionName } from "./collections";
import { appointmentPaidValue } from "./domain";
import { exact } from "./money";
import { countsOfStatuses, type AttendanceCounts, type PayBarber } from "./pay";
import type { PeriodSums, VisitGroup } from "./profit";
import type { PayableRow, RowOf } from "./records";
import { normalizeBarber } from "./store/normalize";

/** A range of local year-month-day dates, both ends included. */
export interface DateRange {
  from: string;
  to: string;
}

/** The store's plain reads (its state has them). */
export interface Reads {
  selectRows<C extends CollectionName>(collection: C, query: RowQuery<C>): Promise<RowOf<C>[]>;
  sumRows<C extends CollectionName>(collection: C, query: SumQuery<C>): Promise<SumRow[]>;
}

export function dated<C extends CollectionName>(range: DateRange, column = "date"): Condition<C>[] {
  return [
    [column, ">=", range.from],
    [column, "<=", range.to],
  ] as Condition<C>[];
}

/** Ids are sent in parts, so a long range stays within what one statement may bind. */
const idChunk = 2000;

/** One read over each part of `ids`, answered together. */
export async function inIdParts<T>(ids: readonly string[], read: (part: string[]) => Promise<T[]>): Promise<T[]> {
  const parts: Promise<T[]>[] = [];
  for (let i = 0; i < ids.length; i += idChunk) parts.push(read(ids.slice(i, i + idChunk)));
  return (await Promise.all(parts)).flat();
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
const completedIn = (range: DateRange) => [["status", "=", "completed"], ...dated<"appointments">(range)] as Condition<"appointments">[];
const completedRead = (range: DateRange): InRead => ({ collection: "appointments", where: completedIn(range) });

const visitKeys = ["is_walk_in", "barber_id", "actual_barber_id"] as const;
const visitKey = (walkIn: boolean, barberId: string | null, actualBarberId: string | null) => JSON.stringify([walkIn, barberId, actualBarberId]);

/** Every page of a read, 20,000 rows at a time, in storage order. */
async function everyPage<C extends CollectionName>(reads: Reads, collection: C, query: RowQuery<C>): Promise<RowOf<C>[]> {
  const page = 20000;
  const rows: RowOf<C>[] = [];
  for (let offset = 0; ; offset += page) {
    const part = await reads.selectRows(collection, { ...query, order: [["id", "asc"]] as RowQuery<C>["order"], limit: page, offset });
    rows.push(...part);
    if (part.length < page) return rows;
  }
}

/**
 * The paid value of the range's completed visits by walk-in flag and barbers, from the database's
 * sums: what was paid (the final amount where nothing was recorded as paid) plus credit used. The
 * few visits that granted credit are read one by one, so that each is valued by the visit's own
 * rule (credit granted taken off, never below 0) instead of the sum. `also` narrows the visits
 * (one customer's).
 */
export async function readVisitGroups(reads: Reads, range: DateRange, also: Condition<"appointments">[] = []): Promise<VisitGroup[]> {
  const where = [...completedIn(range), ...also];
  const [paid, unpaid, creditUsed, granting] = await Promise.all([
    reads.sumRows("appointments", { where: [...where, ["paid_amount_syp", "is not null"]], group: [...visitKeys], sum: ["paid_amount_syp"], count: true }),
    reads.sumRows("appointments", { where: [...where, ["paid_amount_syp", "is null"]], group: [...visitKeys], sum: ["final_amount"], count: true }),
    reads.sumRows("appointments", { where: [...where, ["credit_used_syp", ">", 0]], group: [...visitKeys], sum: ["credit_used_syp"] }),
    everyPage(reads, "appointments", {
      columns: ["id", ...visitKeys, "paid_amount_syp", "final_amount", "credit_used_syp", "credit_granted_syp"],
      where: [...where, ["credit_granted_syp", ">", 0]],
    }),
  ]);
  const groups = new Map<string, VisitGroup>();
  const add = (walkIn: boolean, barberId: string | null, actualBarberId: string | null, count: number, value: number) => {
    const key = visitKey(walkIn, barberId, actualBarberId);
    const group = groups.get(key) ?? { walkIn, barberId, actualBarberId, count: 0, value: 0 };
    group.count += count;
    group.value = exact(group.value).plus(value).toNumber();
    groups.set(key, group);
  };
  const fromSum = (rows: SumRow[], column: string, counted: boolean) => {
    for (const r of rows)
      add(r.is_walk_in === 1 || r.is_walk_in === true, textOrNull(r.barber_id), textOrNull(r.actual_barber_id), counted ? num(r.count) : 0, num(r[column]));
  };
  fromSum(paid, "sum_paid_amount_syp", true);
  fromSum(unpaid, "sum_final_amount", true);
  fromSum(creditUsed, "sum_credit_used_syp", false);
  for (const visit of granting) {
    const summed = exact(visit.paid_amount_syp ?? visit.final_amount ?? 0).plus(Math.max(0, visit.credit_used_syp ?? 0));
    add(visit.is_walk_in === true, visit.barber_id ?? null, visit.actual_barber_id ?? null, 0, exact(appointmentPaidValue(visit)).minus(summed).toNumber());
  }
  return [...groups.values()];
}

/** The range's completed visits, for a condition that matches a visit's id against them. */
export const completedVisits = completedRead;

const serviceSums = ["price_at_time", "commission_amount"] as const;

/**
 * The service rows of the range's completed visits, summed by `group` (price, commission, count).
 * A range holding fewer completed visits than the rest of the history (a month) is summed over its
 * visits; a longer one (a year, all time) as the sums of every row less those over the visits it
 * leaves out (not completed, or completed before or after it), so that no range costs more than
 * the history beside it.
 */
export async function readServiceSums(
  reads: Reads,
  range: DateRange,
  group: ("barber_id" | "service_id")[],
): Promise<SumRow[]> {
  const query: SumQuery<"appointment_services"> = { group, sum: [...serviceSums], count: true };
  const of = (where: Condition<"appointments">[]): Condition<"appointment_services"> => ["appointment_id", "in", { collection: "appointments", where }];
  const [inside, all] = await Promise.all([
    reads.sumRows("appointments", { where: completedIn(range), count: true }),
    reads.sumRows("appointments", { count: true }),
  ]);
  const insideCount = num(inside[0]?.count);
  if (insideCount <= num(all[0]?.count) - insideCount) return reads.sumRows("appointment_services", { ...query, where: [of(completedIn(range))] });
  const outside: Condition<"appointments">[][] = [
    [["status", "!=", "completed"]],
    [["status", "=", "completed"], ["date", "<", range.from]],
    [["status", "=", "completed"], ["date", ">", range.to]],
  ];
  const [total, ...left] = await Promise.all([
    reads.sumRows("appointment_services", query),
    ...outside.map((where) => reads.sumRows("appointment_services", { ...query, where: [of(where)] })),
  ]);
  const keyOf = (row: SumRow) => JSON.stringify(group.map((g) => row[g] ?? null));
  const groups = new Map(total.map((row) => [keyOf(row), { ...row }]));
  for (const row of left.flat()) {
    const kept = groups.get(keyOf(row));
    if (!kept) continue;
    for (const column of ["count", ...serviceSums.map((c) => `sum_${c}`)])
      kept[column] = exact(num(kept[column])).minus(num(row[column])).toNumber();
  }
  return [...groups.values()].filter((row) => num(row.count) > 0);
}

/** For each barber named, the days of the range on which she completed a service. */
export async function readWorkDays(reads: Reads, range: DateRange, barberIds: readonly string[]): Promise<Map<string, number>> {
  const days = await Promise.all(
    barberIds.map(async (id) => {
      const dates = await reads.sumRows("appointments", {
        where: [...completedIn(range), ["id", "in", { collection: "appointment_services", column: "appointment_id", where: [["barber_id", "=", id]] }]],
        group: ["date"],
        count: true,
      });
      return [id, dates.length] as const;
    }),
  );
  return new Map(days);
}

/**
 * The barbers a range's pay counts: the given (active) ones and every other who did a completed
 * visit or a service of one, or has attendance, in the range. A barber made inactive since still
 * earned her wage and commission there, and the profit must not hand them to the partners.
 */
async function withBarbersAtWork<B extends PayBarber>(reads: Reads, barbers: readonly B[], atWork: readonly (string | null)[]): Promise<B[]> {
  const known = new Set(barbers.map((b) => b.id));
  const others = [...new Set(atWork.filter((id): id is string => !!id && !known.has(id)))];
  if (others.length === 0) return [...barbers];
  const rows = await byIds(reads, "barbers", "id", others);
  return [...barbers, ...(rows.map(normalizeBarber) as unknown as B[])];
}

/**
 * The period's totals for its profit and its report, summed by the database: the range's completed
 * visits by walk-in flag and barbers, their service rows by barber and service, the expenses by
 * category, the exchange differences of the range's debts and payables, the attendance and the
 * working days the barbers' wages need, and the collections of checkouts' debts made in the range
 * with the rewards they paid. The partners' distribution reads the same.
 */
export async function readPeriodSums(reads: Reads, barbers: readonly PayBarber[], range: DateRange): Promise<PeriodSums> {
  const [visits, services, expenses, debtDiff, payables, attendance, collections, rewards] = await Promise.all([
    readVisitGroups(reads, range),
    readServiceSums(reads, range, ["barber_id", "service_id"]),
    reads.sumRows("expenses", { where: dated(range), group: ["category_id"], sum: ["amount_syp"], count: true }),
    reads.sumRows("debts", { where: dated(range), sum: ["exchange_diff_syp"] }),
    reads.sumRows("payables", { where: dated(range), sum: ["exchange_diff_syp"] }),
    reads.sumRows("attendance", { where: dated(range), group: ["barber_id", "status"], count: true }),
    reads.sumRows("cash_transactions", {
      where: [
        ["type", "=", "debt_collection"],
        ...dated<"cash_transactions">(range),
        ["ref_id", "in", { collection: "debts", where: [["appointment_id", "is not null"]] }],
      ],
      sum: ["amount_syp"],
    }),
    reads.sumRows("pay_adjustments", {
      where: [["kind", "=", "reward"], ["ref_type", "=", "debt"], ...dated<"pay_adjustments">(range)],
      group: ["barber_id"],
      sum: ["amount"],
    }),
  ]);
  const counted = await withBarbersAtWork(reads, barbers, [
    ...visits.flatMap((v) => [v.actualBarberId ?? v.barberId]),
    ...services.map((g) => textOrNull(g.barber_id)),
    ...attendance.map((g) => textOrNull(g.barber_id)),
  ]);
  const attendanceOf = new Map<string, AttendanceCounts>();
  for (const barber of counted)
    attendanceOf.set(barber.id, countsOfStatuses(attendance.filter((g) => g.barber_id === barber.id).map((g) => ({ status: textOrNull(g.status), count: num(g.count) }))));
  // A daily wage without attendance is paid for the days she completed a service.
  const workDays = await readWorkDays(
    reads,
    range,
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
    })),
    expenses: expenses.map((g) => ({ categoryId: textOrNull(g.category_id), count: num(g.count), total: num(g.sum_amount_syp) })),
    exchangeDiff: exact(num(debtDiff[0]?.sum_exchange_diff_syp)).plus(num(payables[0]?.sum_exchange_diff_syp)).toNumber(),
    barbers: counted,
    attendance: attendanceOf,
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
export async function readPeriodReport(reads: Reads, barbers: readonly PayBarber[], range: DateRange): Promise<PeriodReport> {
  const [sums, payables] = await Promise.all([readPeriodSums(reads, barbers, range), reads.selectRows("payables", { where: dated(range) })]);
  return { sums, payables };
}
