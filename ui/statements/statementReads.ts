// The statements' reads: one customer's or one barber's rows of the period (and of all time where
// the statement shows a standing balance), the totals of the summaries as database sums, and the
// names of barbers and services no longer active. Every read of the statements goes through here.
import type { Condition, RowQuery } from "../core/adapter";
import type { CollectionName } from "../core/collections";
import { settled } from "../core/money";
import { countsOfStatuses, type BarberWork, type PayBarber, type PayVisit } from "../core/pay";
import type { DateRange } from "../core/period";
import type { AdvanceRow, AppointmentRow, AppointmentServiceRow, BarberRow, DebtRow, PayAdjustmentRow, RowOf, ServiceRow } from "../core/records";
import { completedVisits, readServiceSums, readWorkDays } from "../core/periodRows";
import { byIds, dated, type Reads } from "../core/periodRows";
import { workLessLeftOut, type BarberPeriodRows, type BarberPeriodTotals } from "./barberFigures";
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
  const debtVisits = [...new Set(debts.flatMap((d) => (d.appointment_id ? [d.appointment_id] : [])))];
  // Her visits' service rows, matched in the database, with only what her lines name.
  const [visitServices, debtVisitRows] = await Promise.all([
    visits.length === 0
      ? []
      : (allPages(reads, "appointment_services", {
          columns: ["id", "appointment_id", "service_id"],
          where: [["appointment_id", "in", { collection: "appointments", where: [hers, ...dated<"appointments">(range)] }]],
          order: [["created_at", "asc"]],
        }) as Promise<AppointmentServiceRow[]>),
    byIds(reads, "appointments", "id", debtVisits),
  ]);
  const creditVisits = [...new Map([...granted, ...used].map((v) => [v.id, v])).values()];
  return { visits, visitServices, creditVisits, debts, debtVisitDates: new Map(debtVisitRows.map((v) => [v.id, v.date])) };
}

/** The columns of a visit her statement's figures and lines use. */
const visitColumns = ["id", "date", "status", "customer_id", "paid_amount_syp", "final_amount", "total_amount"] as const;

/** The columns of a service row her figures and lines use (the barber is hers). */
const serviceColumns = ["id", "appointment_id", "service_id", "price_at_time", "commission_rate", "commission_amount"] as const;

/**
 * Her service rows of the period's completed visits, and those visits, only the columns her figures
 * and lines use. The visits are matched in the database against her rows; her rows of a short
 * period against its completed visits, of a long one (where those are most of the history) read
 * whole and kept here by the visits read.
 */
async function readHerWork(reads: Reads, range: DateRange, barberId: string) {
  const hers: Condition<"appointment_services"> = ["barber_id", "=", barberId];
  const [inside, all] = await Promise.all([
    reads.sumRows("appointments", { where: completedIn(range), count: true }),
    reads.sumRows("appointments", { count: true }),
  ]);
  const insideCount = Number(inside[0]?.count ?? 0);
  const short = insideCount <= Number(all[0]?.count ?? 0) - insideCount;
  const [appointments, rows] = await Promise.all([
    allPages(reads, "appointments", {
      columns: [...visitColumns],
      where: [...completedIn(range), ["id", "in", { collection: "appointment_services", column: "appointment_id", where: [hers] }]],
      order: [["date", "asc"]],
    }) as Promise<PayVisit[]>,
    allPages(reads, "appointment_services", {
      columns: [...serviceColumns],
      where: short ? [hers, ["appointment_id", "in", completedVisits(range)]] : [hers],
      order: [["created_at", "asc"]],
    }),
  ]);
  const kept = new Set(appointments.map((a) => a.id));
  const appointmentServices = rows.filter((r) => kept.has(r.appointment_id)).map((r) => ({ ...r, barber_id: barberId }));
  return { appointments, appointmentServices };
}

/** Every barber's rewards and penalties of the period, one row of each kind holding their sum (all the summary uses). */
async function adjustmentTotals(reads: Reads, range: DateRange): Promise<PayAdjustmentRow[]> {
  const groups = await reads.sumRows("pay_adjustments", { where: dated<"pay_adjustments">(range), group: ["barber_id", "kind"], sum: ["amount"] });
  return groups.map((g) => ({
    id: `${String(g.barber_id)}/${String(g.kind)}`,
    barber_id: String(g.barber_id),
    kind: String(g.kind),
    amount: settled(g.sum_amount),
    date: range.from,
    created_at: "",
  }) as PayAdjustmentRow);
}

/** The period's rewards or penalties (hers, or everyone's totals), and what was paid in it by barber. */
async function readPeriodPay(reads: Reads, range: DateRange, barberId: string | null) {
  const hers = <C extends CollectionName>(column = "barber_id"): Condition<C>[] =>
    barberId === null ? [] : ([[column, "=", barberId]] as Condition<C>[]);
  const [payAdjustments, payments] = await Promise.all([
    barberId === null
      ? adjustmentTotals(reads, range)
      : reads.selectRows("pay_adjustments", { where: [...hers<"pay_adjustments">(), ...dated<"pay_adjustments">(range)] }),
    reads.sumRows("cash_transactions", {
      where: [["type", "=", "barber_payment"], ...hers<"cash_transactions">("ref_id"), ...dated<"cash_transactions">(range)],
      group: ["ref_id"],
      sum: ["amount_syp"],
    }),
  ]);
  return { payAdjustments, paid: new Map(payments.map((p) => [String(p.ref_id ?? ""), Number(p.sum_amount_syp ?? 0)])) };
}

/**
 * What one barber's statement is computed from: her service rows of the period's completed visits
 * with those visits, her attendance and rewards or penalties of the period, her advances of all
 * time, and what was paid to her in the period.
 */
export async function readBarberRows(reads: Reads, range: DateRange, barberId: string): Promise<BarberPeriodRows> {
  const [work, period, attendance, advances] = await Promise.all([
    readHerWork(reads, range, barberId),
    readPeriodPay(reads, range, barberId),
    reads.selectRows("attendance", { where: [["barber_id", "=", barberId], ...dated<"attendance">(range)] }),
    reads.selectRows("advances", { where: [["barber_id", "=", barberId]] }),
  ]);
  return { ...work, ...period, attendance, advances };
}


/**
 * Each barber's completed work of the period as database sums: her service rows of the period's
 * completed visits, by barber; a barber paid by the day with no attendance in the period
 * (`needDays`) also has the days she completed a service counted.
 */
async function readWork(reads: Reads, range: DateRange, needDays: readonly string[]): Promise<Map<string, BarberWork>> {
  const [total, days] = await Promise.all([
    readServiceSums(reads, range, ["barber_id"]),
    readWorkDays(reads, range, needDays),
  ]);
  return workLessLeftOut(total, [], days);
}

/**
 * What the summary of every barber's dues is computed from: each barber's completed work of the
 * period as sums, the period's attendance counted by barber and status and rewards or penalties, the advances with something
 * left, and what was paid to each barber in the period.
 */
export async function readBarberTotals(
  reads: Reads,
  range: DateRange,
  barbers: readonly PayBarber[],
  openAdvances: readonly AdvanceRow[],
): Promise<BarberPeriodTotals> {
  const [period, days] = await Promise.all([
    readPeriodPay(reads, range, null),
    reads.sumRows("attendance", { where: dated<"attendance">(range), group: ["barber_id", "status"], count: true }),
  ]);
  const attendance = new Map(
    barbers.map((b) => [b.id, countsOfStatuses(days.filter((g) => g.barber_id === b.id).map((g) => ({ status: String(g.status ?? ""), count: Number(g.count ?? 0) })))]),
  );
  const needDays = barbers.filter((b) => b.pay_model === "daily" && !attendance.get(b.id)?.any).map((b) => b.id);
  const work = await readWork(reads, range, needDays);
  return { ...period, attendance, work, advances: [...openAdvances] };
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
