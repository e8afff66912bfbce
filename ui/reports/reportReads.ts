// The report pages' reads: only the rows of the chosen period, and totals over all history from the
// database's sums. Every read of the reports goes through here.
import type { Condition, SumQuery, SumRow } from "../core/adapter";
import type { CollectionName } from "../core/collections";
import type { PayBarber } from "../core/pay";
import type { PeriodProfitInput } from "../core/profit";
import type {
  AdvanceRow,
  AppointmentRow,
  AppointmentServiceRow,
  AttendanceRow,
  DebtRow,
  ExpenseRow,
  LeaveRow,
  PayableRow,
  PayAdjustmentRow,
  RowOf,
} from "../core/records";
import type { RowQuery } from "../core/adapter";
import type { DateRange } from "./period";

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

export async function byIds<C extends CollectionName>(
  reads: Reads,
  collection: C,
  column: string,
  ids: readonly string[],
  extra: Condition<C>[] = [],
): Promise<RowOf<C>[]> {
  const parts: Promise<RowOf<C>[]>[] = [];
  for (let i = 0; i < ids.length; i += idChunk) {
    const where = [[column, "in", ids.slice(i, i + idChunk)] as Condition<C>, ...extra];
    parts.push(reads.selectRows(collection, { where }));
  }
  return (await Promise.all(parts)).flat();
}

export interface PeriodRows {
  profitInput: PeriodProfitInput;
  appointments: AppointmentRow[];
  appointmentServices: AppointmentServiceRow[];
  expenses: ExpenseRow[];
  payables: PayableRow[];
}

/**
 * What the period's profit needs: the range's visits with the service rows of its completed ones,
 * its expenses, debts, payables and attendance, and the collections of checkouts' debts made in the
 * range with the rewards they paid. The partners' distribution reads the same.
 */
export async function readPeriodRows(reads: Reads, barbers: readonly PayBarber[], range: DateRange): Promise<PeriodRows> {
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
  return {
    profitInput: {
      appointments,
      appointmentServices,
      expenses,
      debts,
      payables,
      barbers,
      attendance,
      debtCollections: collections.filter((c) => c.ref_id && fromCheckout.has(c.ref_id)),
      collectionRewards,
      from: range.from,
      to: range.to,
    },
    appointments,
    appointmentServices,
    expenses,
    payables,
  };
}

const newestFirst = <T extends { date: string }>(rows: T[]): T[] =>
  rows.sort((a, b) => (a.date < b.date ? 1 : a.date > b.date ? -1 : 0));

export function readExpenses(reads: Reads, range: DateRange): Promise<ExpenseRow[]> {
  return reads.selectRows("expenses", { where: dated(range), order: [["date", "desc"]] });
}

export function readAdvances(reads: Reads, range: DateRange): Promise<AdvanceRow[]> {
  return reads.selectRows("advances", { where: dated(range), order: [["date", "desc"]] });
}

/** Each barber's `remaining` over all her advances of all time. */
export async function readAdvanceBalances(reads: Reads): Promise<Map<string, number>> {
  const rows = await reads.sumRows("advances", { group: ["barber_id"], sum: ["remaining"] });
  return new Map(rows.map((r) => [String(r.barber_id), Number(r.sum_remaining ?? 0)]));
}

/** Totals of debts or payables of all time, one row per owner (customer or party), status, currency and rate. */
export interface BalanceGroup {
  owner: string;
  status: string;
  currency: string;
  rate: number;
  count: number;
  amount: number;
  amountSyp: number;
  paid: number;
}

function balanceGroups(rows: SumRow[], ownerColumn: string): BalanceGroup[] {
  return rows.map((r) => ({
    owner: String(r[ownerColumn] ?? ""),
    status: String(r.status ?? ""),
    currency: String(r.currency ?? "SYP"),
    rate: Number(r.exchange_rate ?? 1),
    count: Number(r.count ?? 0),
    amount: Number(r.sum_amount ?? 0),
    amountSyp: Number(r.sum_amount_syp ?? 0),
    paid: Number(r.sum_paid_amount ?? 0),
  }));
}

export async function readDebtGroups(reads: Reads): Promise<BalanceGroup[]> {
  const rows = await reads.sumRows("debts", {
    group: ["customer_id", "status", "currency", "exchange_rate"],
    sum: ["amount", "amount_syp", "paid_amount"],
    count: true,
  });
  return balanceGroups(rows, "customer_id");
}

export async function readPayableGroups(reads: Reads): Promise<BalanceGroup[]> {
  const rows = await reads.sumRows("payables", {
    group: ["party_name", "status", "currency", "exchange_rate"],
    sum: ["amount", "amount_syp", "paid_amount"],
    count: true,
  });
  return balanceGroups(rows, "party_name");
}

export function readDebts(reads: Reads, range: DateRange): Promise<DebtRow[]> {
  return reads.selectRows("debts", { where: dated(range), order: [["date", "desc"]] });
}

export function readPayables(reads: Reads, range: DateRange): Promise<PayableRow[]> {
  return reads.selectRows("payables", { where: dated(range), order: [["date", "desc"]] });
}

export interface HrRows {
  attendance: AttendanceRow[];
  adjustments: PayAdjustmentRow[];
  leaves: LeaveRow[];
}

/** The period's attendance and rewards or penalties (newest first) and the leaves that overlap it. */
export async function readHrRows(reads: Reads, range: DateRange): Promise<HrRows> {
  const [attendance, adjustments, leaves] = await Promise.all([
    reads.selectRows("attendance", { where: dated(range), order: [["date", "desc"]] }),
    reads.selectRows("pay_adjustments", { where: dated(range), order: [["date", "desc"]] }),
    reads.selectRows("leaves", {
      where: [
        ["to_date", ">=", range.from],
        ["from_date", "<=", range.to],
      ],
      order: [["from_date", "desc"]],
    }),
  ]);
  return { attendance: newestFirst(attendance), adjustments: newestFirst(adjustments), leaves };
}
