// The statements' reads: one customer's or one barber's rows of the period (and of all time where
// the statement shows a standing balance), the totals of the summaries as database sums, and the
// names of barbers and services no longer active. Every read of the statements goes through here.
import type { Condition, RowQuery } from "../core/adapter";
import type { CollectionName } from "../core/collections";
import type { AdvanceRow, AppointmentRow, AppointmentServiceRow, BarberRow, DebtRow, RowOf, ServiceRow } from "../core/records";
import { byIds, dated, type Reads } from "../reports/reportReads";
import type { DateRange } from "../reports/period";
import type { BarberPeriodRows } from "./barberFigures";
import type { CustomerVisitTotal } from "./customerFigures";

/** The most rows one read may answer; longer lists are read page by page. */
const pageSize = 20_000;

/** Every row of the query, page after page in a fixed order. */
async function allPages<C extends CollectionName>(reads: Reads, collection: C, query: RowQuery<C>): Promise<RowOf<C>[]> {
  const rows: RowOf<C>[] = [];
  for (let offset = 0; ; offset += pageSize) {
    const page = await reads.selectRows(collection, { ...query, limit: pageSize, offset });
    rows.push(...page);
    if (page.length < pageSize) return rows;
  }
}

const completedIn = (range: DateRange): Condition<"appointments">[] => [["status", "=", "completed"], ...dated<"appointments">(range)];

/**
 * Each customer's completed visits of the period and their revenue, summed by the database: the
 * paid SYP (the final amount where no payment was recorded) plus credit used, less credit granted.
 */
export async function readCustomerTotals(reads: Reads, range: DateRange): Promise<CustomerVisitTotal[]> {
  const sums = ["credit_used_syp", "credit_granted_syp"] as const;
  const [paid, unpaid] = await Promise.all([
    reads.sumRows("appointments", {
      where: [...completedIn(range), ["paid_amount_syp", "is not null"]],
      group: ["customer_id"],
      sum: ["paid_amount_syp", ...sums],
      count: true,
    }),
    reads.sumRows("appointments", {
      where: [...completedIn(range), ["paid_amount_syp", "is null"]],
      group: ["customer_id"],
      sum: ["final_amount", ...sums],
      count: true,
    }),
  ]);
  const totals = new Map<string, CustomerVisitTotal>();
  for (const row of [...paid, ...unpaid]) {
    const id = String(row.customer_id ?? "");
    const value = Number(row.sum_paid_amount_syp ?? row.sum_final_amount ?? 0) + Number(row.sum_credit_used_syp ?? 0) - Number(row.sum_credit_granted_syp ?? 0);
    const old = totals.get(id) ?? { customerId: id, visits: 0, revenue: 0 };
    totals.set(id, { customerId: id, visits: old.visits + Number(row.count ?? 0), revenue: old.revenue + value });
  }
  return [...totals.values()].map((t) => ({ ...t, revenue: Math.max(0, t.revenue) }));
}

export interface CustomerRows {
  /** Her visits of the period, every status, by date. */
  visits: AppointmentRow[];
  visitServices: AppointmentServiceRow[];
  /** Her completed visits of all time that granted or used store credit. */
  creditVisits: AppointmentRow[];
  /** Her debts of all time. */
  debts: DebtRow[];
  /** The dates of the visits her debts refer to, by visit id. */
  debtVisitDates: Map<string, string>;
}

export async function readCustomerRows(reads: Reads, customerId: string, range: DateRange): Promise<CustomerRows> {
  const hers: Condition<"appointments"> = ["customer_id", "=", customerId];
  const [visits, granted, used, debts] = await Promise.all([
    allPages(reads, "appointments", { where: [hers, ...dated<"appointments">(range)], order: [["date", "asc"], ["start_time", "asc"]] }),
    reads.selectRows("appointments", { where: [hers, ["status", "=", "completed"], ["credit_granted_syp", ">", 0]] }),
    reads.selectRows("appointments", { where: [hers, ["status", "=", "completed"], ["credit_used_syp", ">", 0]] }),
    reads.selectRows("debts", { where: [["customer_id", "=", customerId]] }),
  ]);
  const visitIds = visits.map((v) => v.id);
  const debtVisits = [...new Set(debts.flatMap((d) => (d.appointment_id ? [d.appointment_id] : [])))];
  const [visitServices, debtVisitRows] = await Promise.all([
    byIds(reads, "appointment_services", "appointment_id", visitIds),
    byIds(reads, "appointments", "id", debtVisits),
  ]);
  const creditVisits = [...new Map([...granted, ...used].map((v) => [v.id, v])).values()];
  return { visits, visitServices, creditVisits, debts, debtVisitDates: new Map(debtVisitRows.map((v) => [v.id, v.date])) };
}

/**
 * What the barbers' pay of the period is computed from: the completed visits of the period with
 * their service rows (hers only when `barberId` is given), the period's attendance and rewards or
 * penalties, the advances given, and what was paid to each barber in the period.
 */
export async function readBarberRows(
  reads: Reads,
  range: DateRange,
  barberId: string | null,
  openAdvances: readonly AdvanceRow[],
): Promise<BarberPeriodRows> {
  const hers = <C extends CollectionName>(column = "barber_id"): Condition<C>[] =>
    barberId === null ? [] : ([[column, "=", barberId]] as Condition<C>[]);
  const [appointments, attendance, payAdjustments, advances, payments] = await Promise.all([
    allPages(reads, "appointments", { where: completedIn(range), order: [["date", "asc"]] }),
    reads.selectRows("attendance", { where: [...hers<"attendance">(), ...dated<"attendance">(range)] }),
    reads.selectRows("pay_adjustments", { where: [...hers<"pay_adjustments">(), ...dated<"pay_adjustments">(range)] }),
    // Her advances of all time for her statement; for every barber, those with something left.
    barberId === null ? Promise.resolve([...openAdvances]) : reads.selectRows("advances", { where: hers<"advances">() }),
    reads.sumRows("cash_transactions", {
      where: [["type", "=", "barber_payment"], ...hers<"cash_transactions">("ref_id"), ...dated<"cash_transactions">(range)],
      group: ["ref_id"],
      sum: ["amount_syp"],
    }),
  ]);
  const appointmentServices = await byIds(
    reads,
    "appointment_services",
    "appointment_id",
    appointments.map((a) => a.id),
    hers<"appointment_services">(),
  );
  return {
    appointments,
    appointmentServices,
    attendance,
    payAdjustments,
    advances,
    paid: new Map(payments.map((p) => [String(p.ref_id ?? ""), Number(p.sum_amount_syp ?? 0)])),
  };
}

/** What was paid to her in the period, read again from the database (after a payout that failed). */
export async function readPaidToBarber(reads: Reads, barberId: string, range: DateRange): Promise<number> {
  const [row] = await reads.sumRows("cash_transactions", {
    where: [["type", "=", "barber_payment"], ["ref_id", "=", barberId], ...dated<"cash_transactions">(range)],
    sum: ["amount_syp"],
  });
  return Number(row?.sum_amount_syp ?? 0);
}

/** Barbers and services by id, for those the store no longer holds as active (their names stay in the lines). */
export async function readInactive(
  reads: Reads,
  barberIds: readonly string[],
  serviceIds: readonly string[],
): Promise<{ barbers: BarberRow[]; services: ServiceRow[] }> {
  const [barbers, services] = await Promise.all([
    barberIds.length ? byIds(reads, "barbers", "id", [...barberIds]) : [],
    serviceIds.length ? byIds(reads, "services", "id", [...serviceIds]) : [],
  ]);
  return { barbers, services };
}

/** Whether the payout's row was written after all (its answer lost on the way). */
export async function payoutRecorded(reads: Reads, id: string): Promise<boolean> {
  return (await reads.selectRows("cash_transactions", { where: [["id", "=", id]] })).length > 0;
}
