// The statements' reads: one customer's or one barber's rows of the period (and of all time where
// the statement shows a standing balance), the totals of the summaries as database sums, and the
// names of barbers and services no longer active. Every read of the statements goes through here.
import type { Condition, RowQuery, SumQuery, SumRow } from "../core/adapter";
import type { CollectionName } from "../core/collections";
import { inPeriod, type BarberWork, type PayBarber, type PayVisit } from "../core/pay";
import type { AdvanceRow, AppointmentRow, AppointmentServiceRow, BarberRow, DebtRow, PayAdjustmentRow, RowOf, ServiceRow } from "../core/records";
import { byIds, dated, inIdParts, type Reads } from "../reports/reportReads";
import type { DateRange } from "../reports/period";
import { settled, workLessLeftOut, workOfGroups, type BarberPeriodRows, type BarberPeriodTotals } from "./barberFigures";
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

/** The most groups one grouped sum may answer (the core refuses a longer answer). */
const groupCap = 20_000;
const hexDigits = "0123456789abcdef";

/**
 * A grouped sum that may have more groups than one answer allows: its rows are counted, and a part
 * with more than a cap's worth is split by the next character of the text column `split` (ids),
 * [lo, prefix+"1"), [prefix+"1", prefix+"2") ... [prefix+"f", hi), which together hold every text
 * of the part whatever its characters.
 */
async function groupedInParts<C extends CollectionName>(
  reads: Reads,
  collection: C,
  query: SumQuery<C>,
  split: keyof RowOf<C> & string,
  /** The rows of the whole query, where already counted. */
  counted?: number,
): Promise<SumRow[]> {
  const part = async (lo: string | null, hi: string | null, prefix: string, rows?: number, tryFirst = false): Promise<SumRow[]> => {
    const bounds: Condition<C>[] = [];
    if (lo !== null) bounds.push([split, ">=", lo] as Condition<C>);
    if (hi !== null) bounds.push([split, "<", hi] as Condition<C>);
    const where = [...(query.where ?? []), ...bounds];
    if (tryFirst) {
      // A sixteenth of a part that was not many times the cap: most likely within it.
      try {
        return await reads.sumRows(collection, { ...query, where });
      } catch {
        // Counted and split below.
      }
    }
    const n = rows ?? (await count(reads, collection, where));
    // Past a few characters a part this large is no set of ids; the core's refusal is the answer.
    if (n <= groupCap || prefix.length >= 6) return reads.sumRows(collection, { ...query, where });
    const starts = [...hexDigits].map((digit, i) => (i === 0 ? lo : prefix + digit));
    const parts = starts.map((start, i) =>
      part(start, i + 1 < starts.length ? prefix + hexDigits[i + 1] : hi, prefix + hexDigits[i], undefined, n <= 8 * groupCap),
    );
    return (await Promise.all(parts)).flat();
  };
  return part(null, null, "", counted);
}

const count = async <C extends CollectionName>(reads: Reads, collection: C, where: Condition<C>[]) =>
  Number((await reads.sumRows(collection, { where, count: true }))[0]?.count ?? 0);

/** The columns of a visit her statement's figures and lines use, read as the groups of a sum by id. */
const visitColumns = ["id", "date", "status", "customer_id", "paid_amount_syp", "final_amount", "total_amount"] as const;

function visitOf(row: SumRow): PayVisit {
  const amount = (value: unknown) => (typeof value === "number" ? value : null);
  return {
    id: String(row.id),
    date: String(row.date ?? ""),
    status: String(row.status ?? ""),
    customer_id: String(row.customer_id ?? ""),
    paid_amount_syp: amount(row.paid_amount_syp),
    final_amount: amount(row.final_amount),
    total_amount: amount(row.total_amount),
  };
}

/** The columns of a service row her figures and lines use; rows alike on one visit come back as one group with their count. */
const serviceColumns = ["appointment_id", "service_id", "price_at_time", "commission_rate", "commission_amount"] as const;

/** Her service rows again from their groups, one per row counted (the id only tells them apart). */
function serviceRowsOf(groups: readonly SumRow[], barberId: string): AppointmentServiceRow[] {
  const rows: AppointmentServiceRow[] = [];
  for (const g of groups) {
    for (let i = 0; i < Number(g.count ?? 0); i++) {
      rows.push({
        id: `${String(g.appointment_id)}/${String(g.service_id)}/${rows.length}`,
        appointment_id: String(g.appointment_id),
        service_id: String(g.service_id),
        barber_id: barberId,
        price_at_time: Number(g.price_at_time ?? 0),
        commission_rate: Number(g.commission_rate ?? 0),
        commission_amount: Number(g.commission_amount ?? 0),
        created_at: "",
      });
    }
  }
  return rows;
}

/**
 * Her service rows of the period's completed visits, and those visits. When the period holds fewer
 * visits than she has service rows of all time (a month), the period's visits are read and then her
 * rows of them; otherwise (a long period) her rows are read by barber (as groups of what her figures
 * use) and then their visits by id. Either way only her rows come back, and of a visit only what
 * her figures use.
 */
async function readHerWork(reads: Reads, range: DateRange, barberId: string) {
  const hers: Condition<"appointment_services"> = ["barber_id", "=", barberId];
  const [visitCount, rowCount] = await Promise.all([count(reads, "appointments", completedIn(range)), count(reads, "appointment_services", [hers])]);
  if (visitCount < rowCount) {
    const visits = await groupedInParts(reads, "appointments", { where: completedIn(range), group: [...visitColumns], count: true }, "id", visitCount);
    const appointments = visits.map(visitOf);
    const appointmentServices = await byIds(reads, "appointment_services", "appointment_id", appointments.map((a) => a.id), [hers]);
    return { appointments, appointmentServices };
  }
  const groups = await groupedInParts(reads, "appointment_services", { where: [hers], group: [...serviceColumns], count: true }, "appointment_id", rowCount);
  const rows = serviceRowsOf(groups, barberId);
  // By id alone, so the database looks each one up by its key; the period and status are kept here.
  const visits = await inIdParts([...new Set(rows.map((r) => r.appointment_id))], (ids) =>
    reads.sumRows("appointments", { where: [["id", "in", ids]], group: [...visitColumns], count: true }),
  );
  const appointments = visits.map(visitOf).filter((v) => v.status === "completed" && inPeriod(v.date, range.from, range.to));
  const kept = new Set(appointments.map((a) => a.id));
  return { appointments, appointmentServices: rows.filter((r) => kept.has(r.appointment_id)) };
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

/** The period's attendance and rewards or penalties (hers, or everyone's totals), and what was paid in it by barber. */
async function readPeriodPay(reads: Reads, range: DateRange, barberId: string | null) {
  const hers = <C extends CollectionName>(column = "barber_id"): Condition<C>[] =>
    barberId === null ? [] : ([[column, "=", barberId]] as Condition<C>[]);
  const [attendance, payAdjustments, payments] = await Promise.all([
    reads.selectRows("attendance", { where: [...hers<"attendance">(), ...dated<"attendance">(range)] }),
    barberId === null
      ? adjustmentTotals(reads, range)
      : reads.selectRows("pay_adjustments", { where: [...hers<"pay_adjustments">(), ...dated<"pay_adjustments">(range)] }),
    reads.sumRows("cash_transactions", {
      where: [["type", "=", "barber_payment"], ...hers<"cash_transactions">("ref_id"), ...dated<"cash_transactions">(range)],
      group: ["ref_id"],
      sum: ["amount_syp"],
    }),
  ]);
  return { attendance, payAdjustments, paid: new Map(payments.map((p) => [String(p.ref_id ?? ""), Number(p.sum_amount_syp ?? 0)])) };
}

/**
 * What one barber's statement is computed from: her service rows of the period's completed visits
 * with those visits, her attendance and rewards or penalties of the period, her advances of all
 * time, and what was paid to her in the period.
 */
export async function readBarberRows(reads: Reads, range: DateRange, barberId: string): Promise<BarberPeriodRows> {
  const [work, period, advances] = await Promise.all([
    readHerWork(reads, range, barberId),
    readPeriodPay(reads, range, barberId),
    reads.selectRows("advances", { where: [["barber_id", "=", barberId]] }),
  ]);
  return { ...work, ...period, advances };
}

const workSums = ["price_at_time", "commission_amount"] as const;

/**
 * Each barber's completed work of the period as database sums. A period with fewer completed
 * visits than the rest of the history (a month): its visits' ids and dates, and their service
 * rows summed by barber and visit. A longer one (all time): every barber's sums of all time less
 * those over the visits left out (not completed, or completed outside the period); a barber paid
 * by the day with no attendance in the period (`needDays`) then has the dates of her visits read.
 */
async function readWork(reads: Reads, range: DateRange, needDays: readonly string[]): Promise<Map<string, BarberWork>> {
  const completed: Condition<"appointments"> = ["status", "=", "completed"];
  // Grouped by their first column as well, so the database reads them from that column's index.
  const outside: [Condition<"appointments">[], "status" | "date"][] = [
    [[["status", "!=", "completed"]], "status"],
    [[completed, ["date", "<", range.from]], "date"],
    [[completed, ["date", ">", range.to]], "date"],
  ];
  const [inside, ...left] = await Promise.all([
    count(reads, "appointments", completedIn(range)),
    ...outside.map(([where]) => count(reads, "appointments", where)),
  ]);
  const byVisitAndBarber = (ids: string[]) =>
    reads.sumRows("appointment_services", { where: [["appointment_id", "in", ids]], group: ["barber_id", "appointment_id"], sum: [...workSums], count: true });

  if (inside <= left.reduce((a, b) => a + b, 0)) {
    const visits = await groupedInParts(reads, "appointments", { where: completedIn(range), group: ["id", "date"], count: true }, "id", inside);
    const dates = new Map(visits.map((v) => [String(v.id), String(v.date)]));
    return workOfGroups(await inIdParts([...dates.keys()], byVisitAndBarber), dates);
  }

  const [total, ...leftOut] = await Promise.all([
    reads.sumRows("appointment_services", { group: ["barber_id"], sum: [...workSums], count: true }),
    ...outside.map(([where, by], i) => groupedInParts(reads, "appointments", { where, group: [by, "id"], count: true }, "id", left[i])),
  ]);
  const leftIds = leftOut.flat().map((v) => String(v.id));
  const excluded = await inIdParts(leftIds, (ids) =>
    reads.sumRows("appointment_services", { where: [["appointment_id", "in", ids]], group: ["barber_id"], sum: [...workSums], count: true }),
  );
  const days = new Map<string, number>();
  await Promise.all(
    needDays.map(async (barberId) => {
      const visits = await groupedInParts(
        reads,
        "appointment_services",
        { where: [["barber_id", "=", barberId]], group: ["appointment_id"], count: true },
        "appointment_id",
      );
      const dated = await inIdParts(
        visits.map((v) => String(v.appointment_id)),
        (ids) => reads.sumRows("appointments", { where: [["id", "in", ids]], group: ["status", "date"], count: true }),
      );
      const worked = dated.filter((d) => d.status === "completed" && inPeriod(String(d.date ?? ""), range.from, range.to));
      days.set(barberId, new Set(worked.map((d) => String(d.date))).size);
    }),
  );
  return workLessLeftOut(total, excluded, days);
}

/**
 * What the summary of every barber's dues is computed from: each barber's completed work of the
 * period as sums, the period's attendance and rewards or penalties, the advances with something
 * left, and what was paid to each barber in the period.
 */
export async function readBarberTotals(
  reads: Reads,
  range: DateRange,
  barbers: readonly PayBarber[],
  openAdvances: readonly AdvanceRow[],
): Promise<BarberPeriodTotals> {
  const period = await readPeriodPay(reads, range, null);
  const attended = new Set(period.attendance.map((r) => r.barber_id));
  const needDays = barbers.filter((b) => b.pay_model === "daily" && !attended.has(b.id)).map((b) => b.id);
  const work = await readWork(reads, range, needDays);
  return { ...period, work, advances: [...openAdvances] };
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
