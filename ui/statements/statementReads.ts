// The statements' reads: one customer's or one barber's rows of the period (and of all time where
// the statement shows a standing balance), the totals of the summaries as database sums, and the
// names of barbers and services no longer active. Every read of the statements goes through here.
import type { Condition, SumRow } from "../core/adapter";
import type { CollectionName } from "../core/collections";
import { settled } from "../core/money";
import { countAttendance, countsOfStatuses, hasPayInPeriod, visitsOwingHer, type BarberWork, type PayBarber, type PayVisit } from "../core/pay";
import type { DateRange } from "../core/period";
import type { AdvanceRow, AppointmentRow, AppointmentServiceRow, BarberRow, DebtRow, PayAdjustmentRow, RowOf, ServiceRow } from "../core/records";
import { sumAmounts } from "../core/money";
import { byIds, dated, inIdParts, readVisitGroupsWhere, readWageSpans, workDaysOf, type Reads, type WorkReads } from "../core/periodRows";
import { rowsPage } from "../frame/widgets/useShownRows";
import type { Barber } from "../core/store";
import { normalizeBarber } from "../core/store/normalize";
import { payOfTotals, workOfGroups, type BarberPeriodRows, type BarberPeriodTotals, type HerLineRows } from "./barberFigures";
import type { CustomerVisitTotal } from "./customerFigures";

/**
 * Each customer's completed visits of the period and their revenue, summed with the one rule of
 * what a visit earned, as the database keeps them by month.
 */
export async function readCustomerTotals(reads: WorkReads, range: DateRange): Promise<CustomerVisitTotal[]> {
  const sums = await reads.customerSums(range);
  return sums.map((row) => ({ customerId: String(row.customer_id ?? ""), visits: Number(row.count ?? 0), revenue: settled(row.sum_earned) }));
}

export interface CustomerVisits {
  /** Her visits (every status) by date, only the columns her lines use. */
  visits: AppointmentRow[];
  visitServices: AppointmentServiceRow[];
}

export interface CustomerRows extends CustomerVisits {
  /** How many visits (every status) she has in the period; `visits` holds the first of them. */
  visitCount: number;
  /** Her completed visits of the period, counted and valued by the database. */
  completed: { count: number; revenue: number };
  /** Her completed visits of all time that granted or used store credit. */
  creditVisits: AppointmentRow[];
  /** Her debts of all time. */
  debts: DebtRow[];
  /** The dates of the visits her debts refer to, by visit id. */
  debtVisitDates: Map<string, string>;
}

/** The columns of a visit her lines use. */
const visitLineColumns = ["id", "date", "status", "paid_amount_syp", "final_amount", "credit_used_syp", "credit_granted_syp"] as const;

/** `limit` of her visits of the period from `offset`, by date and time, with their service rows. */
export async function readCustomerVisits(reads: Reads, customerId: string, range: DateRange, offset: number, limit: number): Promise<CustomerVisits> {
  const visits = (await reads.selectRows("appointments", {
    columns: [...visitLineColumns],
    where: [["customer_id", "=", customerId], ...dated<"appointments">(range)],
    order: [["date", "asc"], ["start_time", "asc"]],
    offset,
    limit,
  })) as AppointmentRow[];
  // Their service rows, with only what her lines name, in the order they were entered.
  const visitServices = (await inIdParts(
    visits.map((v) => v.id),
    (part) =>
      reads.selectRows("appointment_services", {
        columns: ["id", "appointment_id", "service_id"],
        where: [["appointment_id", "in", part]],
        order: [["created_at", "asc"]],
      }),
  )) as AppointmentServiceRow[];
  return { visits, visitServices };
}

/**
 * One customer's statement: the first `limit` of her visits of the period with her number of
 * visits and her completed visits' count and value as sums, and what stands over all time (store
 * credit, debts).
 */
export async function readCustomerRows(reads: Reads, customerId: string, range: DateRange, limit: number): Promise<CustomerRows> {
  const hers: Condition<"appointments"> = ["customer_id", "=", customerId];
  const [first, [counted], groups, granted, used, debts] = await Promise.all([
    readCustomerVisits(reads, customerId, range, 0, limit),
    reads.sumRows("appointments", { where: [hers, ...dated<"appointments">(range)], count: true }),
    readVisitGroupsWhere(reads, range, [hers]),
    reads.selectRows("appointments", { where: [hers, ["status", "=", "completed"], ["credit_granted_syp", ">", 0]] }),
    reads.selectRows("appointments", { where: [hers, ["status", "=", "completed"], ["credit_used_syp", ">", 0]] }),
    reads.selectRows("debts", { where: [["customer_id", "=", customerId]] }),
  ]);
  const debtVisits = [...new Set(debts.flatMap((d) => (d.appointment_id ? [d.appointment_id] : [])))];
  const debtVisitRows = await byIds(reads, "appointments", "id", debtVisits);
  const creditVisits = [...new Map([...granted, ...used].map((v) => [v.id, v])).values()];
  return {
    ...first,
    visitCount: Number(counted?.count ?? 0),
    completed: { count: groups.reduce((n, g) => n + g.count, 0), revenue: sumAmounts(groups.map((g) => g.value)) },
    creditVisits,
    debts,
    debtVisitDates: new Map(debtVisitRows.map((v) => [v.id, v.date])),
  };
}

/** Each of her service rows with its visit, as her lines read them. */
const herLine = { collection: "appointments", on: "appointment_id" } as const;

/** Her service rows of the period's completed visits, joined to those visits. */
const herLinesIn = (range: DateRange, barberId: string): Condition<"appointment_services">[] => [
  ["barber_id", "=", barberId],
  ["appointments.status", "=", "completed"],
  ["appointments.date", ">=", range.from],
  ["appointments.date", "<=", range.to],
];

/** The columns of a line: her service row's, then its visit's. */
const lineColumns = [
  "id", "appointment_id", "service_id", "price_at_time", "commission_rate", "commission_amount",
  "appointments.date", "appointments.status", "appointments.customer_id", "appointments.paid_amount_syp",
  "appointments.final_amount", "appointments.total_amount",
] as const;

/** Joined rows as her service rows and their visits, each visit once. */
function asLineRows(rows: readonly Record<string, unknown>[], barberId: string): HerLineRows {
  const visits = new Map<string, PayVisit>();
  const appointmentServices = rows.map((r) => {
    const id = String(r.appointment_id);
    if (!visits.has(id))
      visits.set(id, {
        id,
        date: r["appointments.date"],
        status: r["appointments.status"],
        customer_id: r["appointments.customer_id"],
        paid_amount_syp: r["appointments.paid_amount_syp"],
        final_amount: r["appointments.final_amount"],
        total_amount: r["appointments.total_amount"],
      } as PayVisit);
    return {
      id: r.id, appointment_id: id, service_id: r.service_id, barber_id: barberId,
      price_at_time: r.price_at_time, commission_rate: r.commission_rate, commission_amount: r.commission_amount,
    } as AppointmentServiceRow;
  });
  return { appointments: [...visits.values()], appointmentServices };
}

/** How many of her lines one page reads. */
export const linesPage = rowsPage;

/**
 * A page of her lines of the period, newest first (`offset` lines skipped): her service rows with
 * their visits, in the order her statement lists them from its end.
 */
export async function readHerLines(reads: Reads, range: DateRange, barberId: string, offset: number, limit = linesPage): Promise<HerLineRows> {
  const rows = await reads.selectRows("appointment_services", {
    join: herLine,
    columns: [...lineColumns],
    where: herLinesIn(range, barberId),
    order: [["appointments.date", "desc"], ["created_at", "desc"]],
    limit,
    offset,
  });
  return asLineRows(rows as unknown as Record<string, unknown>[], barberId);
}

/**
 * Her completed work of the period and what her lines received, each line rounded as its own rule
 * rounds it, from the range's work by barber as the database keeps it by day; the days she worked
 * when a daily wage needs them.
 */
function herWork(groups: readonly SumRow[], barber: PayBarber, needDays: boolean): { work: BarberWork; received: number } {
  const row = groups.find((g) => g.barber_id === barber.id) ?? {};
  return {
    work: { count: Number(row.count ?? 0), revenue: settled(row.sum_price_at_time), commission: settled(row.sum_commission_amount), workDays: needDays ? Number(row.days ?? 0) : 0 },
    received: settled(row.sum_received),
  };
}

/** Her lines of the visits given (those of her open debts), whole, for the deferred figures. */
async function readLinesOfVisits(reads: Reads, range: DateRange, barberId: string, visitIds: readonly string[]): Promise<HerLineRows> {
  const rows = await inIdParts(visitIds, (part) =>
    reads.selectRows("appointment_services", {
      join: herLine,
      columns: [...lineColumns],
      where: [...herLinesIn(range, barberId), ["appointment_id", "in", part]],
      order: [["appointments.date", "asc"], ["created_at", "asc"]],
    }),
  );
  return asLineRows(rows as unknown as Record<string, unknown>[], barberId);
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

/** Her rewards and penalties as her statement lists them (the columns it uses). */
const adjustmentColumns = ["id", "barber_id", "kind", "amount", "reason", "date", "ref_type"] as const;

/**
 * The period's rewards or penalties (hers, or everyone's totals), and what was paid in it by barber
 * (to every barber: her statement and the barbers' list of one period ask for the same sum).
 */
async function readPeriodPay(reads: Reads, range: DateRange, barberId: string | null) {
  const [payAdjustments, payments] = await Promise.all([
    barberId === null
      ? adjustmentTotals(reads, range)
      : (reads.selectRows("pay_adjustments", {
          columns: [...adjustmentColumns],
          where: [["barber_id", "=", barberId], ...dated<"pay_adjustments">(range)],
        }) as Promise<PayAdjustmentRow[]>),
    reads.sumRows("cash_transactions", {
      where: [["type", "=", "barber_payment"], ...dated<"cash_transactions">(range)],
      group: ["ref_id"],
      sum: ["amount_syp"],
    }),
  ]);
  const paid = payments.filter((p) => barberId === null || p.ref_id === barberId);
  return { payAdjustments, paid: new Map(paid.map((p) => [String(p.ref_id ?? ""), Number(p.sum_amount_syp ?? 0)])) };
}

/**
 * What one barber's statement is computed from: her completed work of the period and her lines'
 * received as sums, her lines of the visits whose open debts hold her share (`debts`, the open
 * debts), her attendance and rewards or penalties of the period, her advances of all time, and
 * what was paid to her in the period. Her lines themselves come a page at a time (readHerLines).
 */
export async function readBarberRows(reads: WorkReads, range: DateRange, barber: PayBarber, debts: readonly DebtRow[]): Promise<BarberPeriodRows> {
  const [attendance, groups, debtLines, period, advances, spans] = await Promise.all([
    reads.selectRows("attendance", { where: [["barber_id", "=", barber.id], ...dated<"attendance">(range)] }),
    reads.barberWork(range),
    readLinesOfVisits(reads, range, barber.id, visitsOwingHer(debts, barber.id)),
    readPeriodPay(reads, range, barber.id),
    reads.selectRows("advances", { where: [["barber_id", "=", barber.id]] }),
    readWageSpans(reads, [barber]),
  ]);
  const needDays = barber.pay_model === "daily" && !countAttendance(attendance, barber.id, range.from, range.to).any;
  return { ...herWork(groups, barber, needDays), debtLines, ...period, attendance, advances, span: spans.get(barber.id) ?? { from: "", to: null } };
}

/**
 * What the summary of every barber's dues is computed from: each barber's completed work of the
 * period as sums, the period's attendance counted by barber and status and rewards or penalties, the advances with something
 * left, and what was paid to each barber in the period.
 */
export async function readBarberTotals(
  reads: WorkReads,
  range: DateRange,
  barbers: readonly PayBarber[],
  openAdvances: readonly AdvanceRow[],
): Promise<BarberPeriodTotals> {
  return totalsOf(reads, await rangeTotals(reads, range), barbers, openAdvances);
}

/** What the summary of every barber's dues sums over the range, whoever the barbers are. */
async function rangeTotals(reads: WorkReads, range: DateRange) {
  const [period, days, work] = await Promise.all([
    readPeriodPay(reads, range, null),
    reads.sumRows("attendance", { where: dated<"attendance">(range), group: ["barber_id", "status"], count: true }),
    reads.barberWork(range),
  ]);
  return { period, days, work };
}

async function totalsOf(
  reads: WorkReads,
  { period, days, work }: Awaited<ReturnType<typeof rangeTotals>>,
  barbers: readonly PayBarber[],
  openAdvances: readonly AdvanceRow[],
): Promise<BarberPeriodTotals> {
  const spans = await readWageSpans(reads, barbers);
  const attendance = new Map(
    barbers.map((b) => [b.id, countsOfStatuses(days.filter((g) => g.barber_id === b.id).map((g) => ({ status: String(g.status ?? ""), count: Number(g.count ?? 0) })))]),
  );
  // A barber paid by the day with no attendance in the period is paid for the days she completed a service.
  const needDays = barbers.filter((b) => b.pay_model === "daily" && !attendance.get(b.id)?.any).map((b) => b.id);
  return { ...period, attendance, spans, work: workOfGroups(work, workDaysOf(work, needDays)), advances: [...openAdvances] };
}

/** The barbers the statements list for a period, and the summary's totals over them. */
export interface ListedBarbers {
  /** The active barbers in the store's order, then those made inactive with pay in the period. */
  barbers: Barber[];
  totals: BarberPeriodTotals;
}

/**
 * The barbers of a period's statements: every active one, and every one made inactive who has work,
 * attendance, a wage due, rewards or penalties, a payout or advances to repay in it (`hasPayInPeriod`),
 * so that her dues are listed and can be paid out.
 */
export async function readListedBarbers(
  reads: WorkReads,
  range: DateRange,
  active: readonly Barber[],
  openAdvances: readonly AdvanceRow[],
): Promise<ListedBarbers> {
  const known = new Set(active.map((b) => b.id));
  // The range's sums are read with the barbers made inactive: they do not depend on who is listed.
  const [stopped, sums] = await Promise.all([reads.selectRows("barbers", { where: [["is_active", "=", false]] }), rangeTotals(reads, range)]);
  const inactive = stopped.filter((b) => !known.has(b.id)).map(normalizeBarber);
  const totals = await totalsOf(reads, sums, [...active, ...inactive], openAdvances);
  const withPay = inactive.filter((b) => hasPayInPeriod(payOfTotals(b, range, totals)));
  return { barbers: [...active, ...withPay], totals };
}

/**
 * `reads` answering a sum asked again while it is on its way with that one read: a barber's
 * statement and the barbers' list of its period ask for the range's work and payouts at once, and
 * the database would sum them twice. Nothing is kept once answered. `source` gives the reads at
 * each call (the store's).
 */
export function sharingSums(source: () => WorkReads): WorkReads {
  const onTheWay = new Map<string, Promise<SumRow[]>>();
  const shared = (key: string, read: () => Promise<SumRow[]>) => {
    const pending = onTheWay.get(key);
    if (pending) return pending;
    const answer = read().finally(() => onTheWay.delete(key));
    onTheWay.set(key, answer);
    return answer;
  };
  return {
    selectRows: (collection, query) => source().selectRows(collection, query),
    sumRows: (collection, query) => shared(`sum_rows ${collection} ${JSON.stringify(query)}`, () => source().sumRows(collection, query)),
    barberWork: (range) => shared(`barber_work ${range.from} ${range.to}`, () => source().barberWork(range)),
    visitGroups: (range) => source().visitGroups(range),
    serviceSums: (range) => source().serviceSums(range),
    customerSums: (range) => source().customerSums(range),
    debtCollections: (range) => source().debtCollections(range),
  };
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
