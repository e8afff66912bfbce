// The rows of one date range that the period profit is computed from: read through the store's
// plain reads, only the range's rows. The period report and the partners' distribution both read
// them here, so both give one figure for a range.
import type { Condition, RowQuery, SumQuery, SumRow } from "./adapter";
import type { CollectionName } from "./collections";
import type { PayBarber } from "./pay";
import type { PeriodProfitInput } from "./profit";
import { normalizeBarber } from "./store/normalize";
import type { AppointmentRow, AppointmentServiceRow, ExpenseRow, PayableRow, RowOf } from "./records";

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

/** A barber as pay needs her, with her name for the report's table. */
export type NamedBarber = PayBarber & { name: string };

export interface PeriodRows {
  profitInput: PeriodProfitInput;
  /** The barbers the profit counted (`withBarbersAtWork`). */
  barbers: NamedBarber[];
  appointments: AppointmentRow[];
  appointmentServices: AppointmentServiceRow[];
  expenses: ExpenseRow[];
  payables: PayableRow[];
}

/**
 * The barbers a range's pay counts: the given (active) ones and every other who did a completed
 * visit or a service of one, or has attendance, in the range. A barber made inactive since still
 * earned her wage and commission there, and the profit must not hand them to the partners.
 */
async function withBarbersAtWork(
  reads: Reads,
  barbers: readonly NamedBarber[],
  appointments: readonly AppointmentRow[],
  services: readonly AppointmentServiceRow[],
  attendance: readonly { barber_id: string }[],
): Promise<NamedBarber[]> {
  const known = new Set(barbers.map((b) => b.id));
  const atWork = new Set<string>();
  const add = (id: string | null | undefined) => {
    if (id && !known.has(id)) atWork.add(id);
  };
  for (const visit of appointments) if (visit.status === "completed") add(visit.actual_barber_id ?? visit.barber_id);
  for (const line of services) add(line.barber_id);
  for (const day of attendance) add(day.barber_id);
  if (atWork.size === 0) return [...barbers];
  const others = await byIds(reads, "barbers", "id", [...atWork]);
  return [...barbers, ...others.map(normalizeBarber)];
}

/**
 * What the period's profit needs: the range's visits with the service rows of its completed ones,
 * its expenses, debts, payables and attendance, the barbers whose pay it counts
 * (`withBarbersAtWork`), and the collections of checkouts' debts made in the range with the
 * rewards they paid. The partners' distribution reads the same.
 */
export async function readPeriodRows(reads: Reads, barbers: readonly NamedBarber[], range: DateRange): Promise<PeriodRows> {
  const [appointments, expenses, debts, payables, attendance, collections, collectionRewards] = await Promise.all([
    reads.selectRows("appointments", { where: dated(range) }),
    reads.selectRows("expenses", { where: dated(range) }),
    reads.selectRows("debts", { where: dated(range) }),
    reads.selectRows("payables", { where: dated(range) }),
    reads.selectRows("attendance", { where: dated(range) }),
    reads.selectRows("cash_transactions", { where: [["type", "=", "debt_collection"], ...dated<"cash_transactions">(range)] }),
    reads.selectRows("pay_adjustments", {
      where: [["kind", "=", "reward"], ["ref_type", "=", "debt"], ...dated<"pay_adjustments">(range)],
    }),
  ]);
  const completed = appointments.filter((a) => a.status === "completed").map((a) => a.id);
  const debtIds = [...new Set(collections.flatMap((c) => (c.ref_id ? [c.ref_id] : [])))];
  const [appointmentServices, checkoutDebts] = await Promise.all([
    byIds(reads, "appointment_services", "appointment_id", completed),
    byIds(reads, "debts", "id", debtIds, [["appointment_id", "is not null"]]),
  ]);
  const fromCheckout = new Set(checkoutDebts.map((d) => d.id));
  const counted = await withBarbersAtWork(reads, barbers, appointments, appointmentServices, attendance);
  return {
    profitInput: {
      appointments,
      appointmentServices,
      expenses,
      debts,
      payables,
      barbers: counted,
      attendance,
      debtCollections: collections.filter((c) => c.ref_id && fromCheckout.has(c.ref_id)),
      collectionRewards,
      from: range.from,
      to: range.to,
    },
    barbers: counted,
    appointments,
    appointmentServices,
    expenses,
    payables,
  };
}
