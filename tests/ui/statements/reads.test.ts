// The statements read sums and one barber's or one customer's rows instead of every visit of the period: on
// a small salon held in memory (answered as the core answers, sums in floating point, and a grouped
// answer refused past 20,000 groups), the figures come out as they do from every row. What the
// database keeps by its own rules (each barber's work and the visits by group kept by day, a visit's
// value by name) is asked of a real native core holding the same rows, never worked out here.
import { beforeAll, describe, expect, it } from "vitest";
import { DesktopAdapter, type Join, type RowQuery, type SqlValue, type SumQuery, type SumRow } from "../../../ui/core/adapter";
import type { CollectionName } from "../../../ui/core/collections";
import { barberServiceLines, computeBarberPay, countAttendance, completedWork, wageSpan, type PayBarber } from "../../../ui/core/pay";
import type { Reads, WorkReads } from "../../../ui/core/periodRows";
import type { AppointmentRow, AppointmentServiceRow, AttendanceRow, DebtRow, PayAdjustmentRow, RowOf } from "../../../ui/core/records";
import { barberPay, herLines, netDueLines, type BarberPeriodTotals, type HerLineRows } from "../../../ui/statements/barberFigures";
import { readBarberRows, readBarberTotals, readCustomerRows, readCustomerVisits, readHerLines, sharingSums } from "../../../ui/statements/statementReads";
import { appointmentPaidValue } from "../../../ui/core/domain";
import { roundHalfUp } from "../../../ui/core/money";
import { visitLines } from "../../../ui/statements/customerFigures";
import { useDevhost } from "../fixtures/devhost";

useDevhost();
const core = new DesktopAdapter();
beforeAll(() => core.initialize());

// The rows the core holds: those of the last salon that asked it something.
let held: { tables: object; ready: Promise<void> } | undefined;
function holding(tables: Partial<Record<CollectionName, readonly object[]>>): Promise<void> {
  if (held?.tables !== tables) {
    held = { tables, ready: core.restore({ appointments: tables.appointments ?? [], appointment_services: tables.appointment_services ?? [] }) };
  }
  return held.ready;
}

/** Each visit's value by a rule the core works out by name (as `["visit_earned"]`), by visit id. */
async function ruleOfVisits(tables: Partial<Record<CollectionName, readonly object[]>>, rule: SqlValue): Promise<Map<unknown, number>> {
  await holding(tables);
  const ids = ((tables.appointments ?? []) as Row[]).map((v) => v.id as string);
  const values = new Map<unknown, number>();
  for (let i = 0; i < ids.length; i += 10_000) {
    const rows = await core.sumRows("appointments", { where: [["id", "in", ids.slice(i, i + 10_000)]], group: ["id"], sum: [{ as: "value", value: rule }] });
    for (const row of rows) values.set(row.id, Number(row.sum_value));
  }
  return values;
}

const rules = new Set(["visit_earned"]);

type Row = Record<string, any>;
type Where = [string, string, unknown?][];

const holds = (row: Row, [column, op, value]: [string, string, unknown?], list?: Set<unknown>) => {
  const v = row[column] as string | number | null | undefined;
  if (op === "is null") return v === null || v === undefined;
  if (op === "is not null") return v !== null && v !== undefined;
  if (v === null || v === undefined) return false;
  const w = value as string | number;
  switch (op) {
    case "=": return v === w;
    case "!=": return v !== w;
    case "<": return v < w;
    case "<=": return v <= w;
    case ">": return v > w;
    case ">=": return v >= w;
    case "in": return list!.has(v);
  }
  throw new Error(`operator ${op}`);
};

/**
 * A value worked out per row as SQLite works it out: NULL in, NULL out; "round" halves up at the
 * value's 15 significant digits; a rule by name as the core gave it for the row's visit (`ruled`).
 */
function valueOf(row: Row, v: SqlValue, ruled: Map<string, Map<unknown, number>>): number | null {
  if (typeof v === "string") return (row[v] ?? null) as number | null;
  if (typeof v === "number") return v;
  const [op, ...args] = v as [string, ...SqlValue[]];
  if (rules.has(op)) return ruled.get(op)?.get(row["appointments.id"] ?? row.id) ?? null;
  const inner = (r: Row, a: SqlValue) => valueOf(r, a, ruled);
  if (op === "coalesce") return args.map((a) => inner(row, a)).find((x) => x !== null) ?? null;
  if (op === "if") {
    const [[a, cmp, b], then, otherwise] = args as unknown as [[SqlValue, string, SqlValue], SqlValue, SqlValue];
    return holds({ x: inner(row, a) }, ["x", cmp, inner(row, b)]) ? inner(row, then) : inner(row, otherwise);
  }
  const [x, y] = args.map((a) => inner(row, a));
  if (x === null || x === undefined || (args.length > 1 && (y === null || y === undefined))) return null;
  switch (op) {
    case "+": return x + y!;
    case "-": return x - y!;
    case "*": return x * y!;
    case "/": return x / y!;
    case "max": return Math.max(x, y!);
    case "min": return Math.min(x, y!);
    case "round": return roundHalfUp(Number(x.toPrecision(15)));
  }
  throw new Error(`operation ${op}`);
}

/** The core's select_rows and sum_rows over tables in memory, with what each answer held. */
function memoryReads(tables: Partial<Record<CollectionName, readonly object[]>>) {
  const answered: { collection: string; rows: Row[] }[] = [];
  const joined = (collection: string, join?: Join<CollectionName>): Row[] => {
    const rows = (tables[collection as CollectionName] ?? []) as Row[];
    if (!join) return rows;
    const other = new Map(((tables[join.collection] ?? []) as Row[]).map((r) => [r.id, r]));
    return rows.flatMap((row) => {
      const match = other.get(row[join.on]);
      return match ? [{ ...row, ...Object.fromEntries(Object.entries(match).map(([k, v]) => [`${join.collection}.${k}`, v])) }] : [];
    });
  };
  const matching = (collection: string, where: Where = [], join?: Join<CollectionName>): Row[] => {
    // An "in" takes a list, or a read of another table whose column's values it matches.
    const lists = where.map(([, op, value]) => {
      if (op !== "in") return undefined;
      if (Array.isArray(value)) return new Set(value);
      const read = value as { collection: string; column?: string; where?: Where };
      return new Set(matching(read.collection, read.where).map((row) => row[read.column ?? "id"]));
    });
    return joined(collection, join).filter((row) => where.every((c, i) => holds(row, c, lists[i])));
  };
  const reads: WorkReads = {
    async selectRows<C extends CollectionName>(collection: C, query: RowQuery<C>) {
      let rows = matching(collection, query.where as Where, query.join as Join<CollectionName> | undefined);
      // Ties end in storage order, in the direction of the order's last term.
      const order = query.order ?? [];
      const last = order.length && order[order.length - 1]?.[1] === "desc" ? -1 : 1;
      if (order.length) rows = rows.map((row, i) => ({ row, i })).sort((a, b) => {
        for (const [column, direction] of order) {
          const [x, y] = [String(a.row[column]), String(b.row[column])];
          if (x !== y) return (x < y ? -1 : 1) * (direction === "asc" ? 1 : -1);
        }
        return (a.i - b.i) * last;
      }).map((r) => r.row);
      const offset = query.offset ?? 0;
      rows = rows.slice(offset, query.limit === undefined ? undefined : offset + query.limit);
      const columns = query.columns;
      if (columns) rows = rows.map((row) => Object.fromEntries(columns.map((c) => [c, row[c]])));
      answered.push({ collection, rows });
      return rows as unknown as RowOf<C>[];
    },
    async sumRows<C extends CollectionName>(collection: C, query: SumQuery<C>) {
      const groups = new Map<string, SumRow>();
      const ruled = new Map<string, Map<unknown, number>>();
      for (const rule of rules) {
        if (JSON.stringify(query.sum ?? []).includes(JSON.stringify(rule))) ruled.set(rule, await ruleOfVisits(tables, [rule] as SqlValue));
      }
      for (const row of matching(collection, query.where as Where, query.join as Join<CollectionName> | undefined)) {
        const by = (query.group ?? []).map((g) => row[g] ?? null);
        const key = JSON.stringify(by);
        const group = groups.get(key) ?? (Object.fromEntries((query.group ?? []).map((g, i) => [g, by[i]])) as SumRow);
        // Floating point, as SQLite sums REAL columns.
        for (const s of query.sum ?? []) {
          const [name, value] = typeof s === "string" ? [s, Number(row[s] ?? 0)] : [s.as, valueOf(row, s.value, ruled) ?? 0];
          group[`sum_${name}`] = Number(group[`sum_${name}`] ?? 0) + value;
        }
        if (query.count) group.count = (group.count ?? 0) + 1;
        groups.set(key, group);
      }
      if ((query.group ?? []).length === 0 && groups.size === 0) groups.set("", { ...(query.count ? { count: 0 } : {}) });
      if (groups.size > 20_000) throw new Error("more than 20000 groups");
      const rows = [...groups.values()];
      answered.push({ collection, rows });
      return rows;
    },
    // Each barber's completed work of the range and the completed visits by group, as the core keeps them by day, and the
    // service rows and customers' visits, as it keeps them by month.
    async barberWork(range) {
      await holding(tables);
      return core.barberWork(range);
    },
    async visitGroups(range) {
      await holding(tables);
      return core.visitGroups(range);
    },
    async serviceSums(range) {
      await holding(tables);
      return core.serviceSums(range);
    },
    async customerSums(range) {
      await holding(tables);
      return core.customerSums(range);
    },
    async debtCollections(range) {
      await holding(tables);
      return core.debtCollections(range);
    },
  };
  return { reads, answered };
}

const march = { from: "2025-03-01", to: "2025-03-31" };
const allTime = { from: "2000-01-01", to: "2025-03-31" };

const hiba: PayBarber & { name: string } = { id: "b1", name: "هبة", pay_model: "commission", commission_rate: 40 };
const lama: PayBarber & { name: string } = { id: "b2", name: "لمى", pay_model: "monthly", fixed_wage: 300000 };
const rana: PayBarber & { name: string } = { id: "b3", name: "رنا", pay_model: "daily", fixed_wage: 20000, commission_rate: 10 };
const barbers = [hiba, lama, rana];

const visit = (id: string, date: string, status = "completed", paid: number | null = null): AppointmentRow => ({
  id, customer_id: "c1", date, start_time: "10:00", duration_minutes: 30, status, total_amount: 30000, final_amount: 30000, paid_amount_syp: paid, is_walk_in: false, created_at: "t",
});
const service = (id: string, visitId: string, barber: string, price: number, commission: number): AppointmentServiceRow => ({
  id, appointment_id: visitId, service_id: "s1", barber_id: barber, price_at_time: price, commission_rate: 10, commission_amount: commission, created_at: "t",
});

// Three barbers over February to April; رنا is paid by the day with no attendance (her days are
// the dates she worked), لمى by the month with two absences. Her commissions of 0.1 and 0.2 on one
// visit sum in floating point to 0.30000000000000004.
const appointments = [
  visit("v1", "2025-03-03", "completed", 27000),
  visit("v2", "2025-03-03"),
  visit("v3", "2025-03-20"),
  visit("v4", "2025-02-27"),
  visit("v5", "2025-03-21", "cancelled"),
  visit("v6", "2025-04-02"),
  visit("v7", "2025-03-22", "no_show"),
];
const appointmentServices = [
  service("s1", "v1", "b1", 20000, 8000.1),
  service("s2", "v1", "b3", 10000, 0),
  service("s3", "v2", "b3", 5000, 0.1),
  service("s10", "v2", "b3", 3000, 0.2),
  service("s4", "v3", "b1", 10000, 4000.2),
  service("s5", "v3", "b3", 7000, 0),
  service("s6", "v4", "b1", 5000, 2000),
  service("s7", "v5", "b1", 5000, 2000),
  service("s8", "v6", "b3", 9000, 0),
  service("s9", "v7", "b3", 9000, 0),
];
const attendance = [
  { id: "d1", barber_id: "b2", date: "2025-03-04", status: "absent", created_at: "t" },
  { id: "d2", barber_id: "b2", date: "2025-03-11", status: "absent", created_at: "t" },
] as AttendanceRow[];
const payAdjustments = [
  { id: "p1", barber_id: "b1", kind: "reward", amount: 2000.1, date: "2025-03-10", created_at: "t" },
  { id: "p2", barber_id: "b1", kind: "reward", amount: 0.2, date: "2025-03-12", created_at: "t" },
  { id: "p3", barber_id: "b1", kind: "penalty", amount: 500, date: "2025-03-12", created_at: "t" },
  { id: "p4", barber_id: "b3", kind: "reward", amount: 900, date: "2025-04-01", created_at: "t" },
] as PayAdjustmentRow[];
const salon = { appointments, appointment_services: appointmentServices, attendance, pay_adjustments: payAdjustments };

/** The summary's figures from every row of the salon. */
function everyRow(range: { from: string; to: string }): BarberPeriodTotals {
  return {
    payAdjustments, advances: [], paid: new Map(),
    work: new Map(barbers.map((b) => [b.id, completedWork(b.id, range.from, range.to, appointmentServices, appointments).work])),
    attendance: new Map(barbers.map((b) => [b.id, countAttendance(attendance, b.id, range.from, range.to)])),
        spans: new Map(barbers.map((b) => [b.id, wageSpan(b)])),
  };
}

/** Every line of hers, read page after page from her newest, oldest first. */
async function allLines(reads: Reads, range: { from: string; to: string }, barberId: string, pageSize: number): Promise<HerLineRows> {
  const pages: HerLineRows[] = [];
  for (let offset = 0; ; offset += pageSize) {
    const page = await readHerLines(reads, range, barberId, offset, pageSize);
    if (page.appointmentServices.length === 0) break;
    pages.push(page);
  }
  pages.reverse();
  return { appointments: pages.flatMap((p) => p.appointments), appointmentServices: pages.flatMap((p) => [...p.appointmentServices].reverse()) };
}

describe("the barbers' summary from sums", () => {
  it.each([
    ["a month", march],
    ["all time", allTime],
  ])("%s gives the net dues of every row", async (_name, range) => {
    const { reads, answered } = memoryReads(salon);
    const totals = await readBarberTotals(reads, range, barbers, []);
    expect(netDueLines(barbers, range, totals)).toEqual(netDueLines(barbers, range, everyRow(range)));
    // No service row comes back, only sums.
    expect(answered.filter((a) => a.collection === "appointment_services").flatMap((a) => a.rows).some((r) => "id" in r)).toBe(false);
  });

  it("keeps her days worked and her commission exact", async () => {
    const { reads } = memoryReads(salon);
    for (const range of [march, allTime]) {
      const totals = await readBarberTotals(reads, range, barbers, []);
      expect(totals.work.get("b3")).toMatchObject({ workDays: 2, commission: 0.3, count: 4 });
    }
  });

  it("reads a period with more visits, or a barber with more rows, than one grouped answer holds in parts", async () => {
    // 25,000 completed visits of March for هبة, ids spread as the store's random ids are.
    const many = Array.from({ length: 25_000 }, (_, i) => visit(((i * 2654435761) >>> 0).toString(16).padStart(8, "0"), "2025-03-10"));
    const rows = many.map((v, i) => service(`m${i}`, v.id, "b1", 1000, 100));
    // As many visits outside the period, so the period's own visits are read.
    const old = many.map((v) => ({ ...v, id: `${v.id}-old`, date: "2024-01-01" }));
    const { reads } = memoryReads({ appointments: [...many, ...old], appointment_services: rows, attendance: [] });
    const totals = await readBarberTotals(reads, march, [hiba], []);
    expect(totals.work.get("b1")).toMatchObject({ count: 25_000, commission: 2_500_000 });
    // Her statement of all time: her 25,000 rows summed, not read.
    const hers = barberPay(hiba, allTime, await readBarberRows(reads, allTime, hiba, []));
    expect([hers.completedCount, hers.commissionDues]).toEqual([25_000, 2_500_000]);
  });
});

describe("one barber's statement from her sums and pages of her lines", () => {
  // An open debt of v3 holds 1,000 of هبة's commission, half of it still unpaid.
  const debts = [
    { id: "d1", customer_id: "c1", appointment_id: "v3", amount: 10000, currency: "SYP", exchange_rate: 1, amount_syp: 10000, paid_amount: 5000, status: "partial",
      barber_shares: [{ barber_id: "b1", amount: 1000 }], date: "2025-03-20", created_at: "t" },
  ] as unknown as DebtRow[];

  it.each([
    ["a month", march],
    ["all time", allTime],
  ])("%s gives the figures and lines of every row", async (_name, range) => {
    const { reads } = memoryReads(salon);
    for (const barber of barbers) {
      const rows = await readBarberRows(reads, range, barber, debts);
      const byRule = computeBarberPay({ barber, ...range, appointmentServices, appointments, attendance, payAdjustments, advances: [], paidToBarber: 0 });
      expect({ ...barberPay(barber, range, rows), completedServices: [] }).toEqual({ ...byRule, completedServices: [] });
      const whole = barberServiceLines({ barber, completedServices: byRule.completedServices, appointments, customers: [], services: [], debts });
      // Pages of two lines, so that a visit's lines fall on two pages.
      const paged = herLines(barber, await allLines(reads, range, barber.id, 2), rows.debtLines, { customers: [], services: [], debts });
      expect(paged).toEqual(whole);
      expect(rows.received).toBe(whole.reduce((n, l) => n + l.received, 0));
      const deferred = herLines(barber, rows.debtLines, rows.debtLines, { customers: [], services: [], debts });
      expect(deferred.reduce((n, l) => n + l.deferredInDebt, 0)).toBe(whole.reduce((n, l) => n + l.deferredInDebt, 0));
    }
  });

  it("reads no other barber's service rows", async () => {
    for (const range of [march, allTime]) {
      const { reads, answered } = memoryReads(salon);
      await readBarberRows(reads, range, hiba, debts);
      await readHerLines(reads, range, "b1", 0);
      const rows = answered.filter((a) => a.collection === "appointment_services").flatMap((a) => a.rows).filter((r) => "service_id" in r);
      expect(rows.length).toBeGreaterThan(0);
      expect(rows.every((r) => !("barber_id" in r) || r.barber_id === "b1")).toBe(true);
    }
  });
});

describe("the sums a barber's statement and the barbers' list ask for at once", () => {
  it("are read once while on their way, and anew once answered (a payout between is never missed)", async () => {
    const asked: string[] = [];
    let answer = 1;
    const reads = {
      barberWork: async (range: { from: string }) => (asked.push(`work ${range.from}`), [{ count: answer }]),
      sumRows: async (collection: string) => (asked.push(`sum ${collection}`), [{ count: answer }]),
      selectRows: async (collection: string) => (asked.push(`select ${collection}`), []),
    } as unknown as WorkReads;
    const shared = sharingSums(() => reads);
    const sum = () => shared.sumRows("cash_transactions", { where: [["type", "=", "barber_payment"]], group: ["ref_id"], sum: ["amount_syp"] });
    const [w1, w2, w3, s1, s2, s3] = await Promise.all([
      shared.barberWork(allTime), shared.barberWork(allTime), shared.barberWork(march),
      sum(), sum(), shared.sumRows("cash_transactions", { where: [["type", "=", "expense_payment"]], group: ["ref_id"], sum: ["amount_syp"] }),
      shared.selectRows("advances", {}), shared.selectRows("advances", {}),
    ]);
    expect([w1, w2, w3, s1, s2, s3].map((rows) => rows[0]?.count)).toEqual([1, 1, 1, 1, 1, 1]);
    expect(asked.sort()).toEqual([`work ${allTime.from}`, `work ${march.from}`, "select advances", "select advances", "sum cash_transactions", "sum cash_transactions"].sort());
    answer = 2;
    expect((await shared.barberWork(allTime))[0]?.count).toBe(2);
    expect((await sum())[0]?.count).toBe(2);
  });
});

describe("one customer's statement from her pages and sums", () => {
  // Her visits of the salon above, one more that used credit and one that granted more than was
  // paid (worth 0), another customer's visit, and her debts: one open on v3, one paid.
  const hers = [
    ...appointments,
    { ...visit("v8", "2025-03-25", "completed", 10000), credit_used_syp: 2500 },
    { ...visit("v9", "2025-03-26", "completed", 1000), credit_granted_syp: 4000 },
    { ...visit("v10", "2025-03-26"), customer_id: "c2" },
  ];
  const debts = [
    { id: "d1", customer_id: "c1", appointment_id: "v3", amount: 40, currency: "USD", exchange_rate: 125.5, amount_syp: 5020, paid_amount: 10.5, status: "open", date: "2025-03-20", created_at: "t" },
    { id: "d2", customer_id: "c1", appointment_id: null, amount: 700, currency: "SYP", exchange_rate: 1, amount_syp: 700, paid_amount: 700, status: "paid", date: "2025-01-02", created_at: "t" },
  ] as DebtRow[];
  const names = (id: string) => ({ s1: "قصة" })[id];

  it.each([
    ["a month", march],
    ["all time", allTime],
  ])("%s: her lines page by page and her figures as sums are those of every row", async (_name, range) => {
    const { reads, answered } = memoryReads({ ...salon, appointments: hers, debts });
    const first = await readCustomerRows(reads, "c1", range, 3);
    const pages = [first];
    while (pages.flatMap((p) => p.visits).length < first.visitCount) pages.push({ ...first, ...(await readCustomerVisits(reads, "c1", range, pages.flatMap((p) => p.visits).length, 3)) });
    const lines = pages.flatMap((p) => visitLines(p.visits, p.visitServices, names, first.debts));

    const inRange = hers
      .filter((v) => v.customer_id === "c1" && range.from <= v.date && v.date <= range.to)
      .sort((a, b) => (a.date < b.date ? -1 : a.date > b.date ? 1 : 0));
    expect(lines).toEqual(visitLines(inRange, appointmentServices, names, debts));
    const completed = inRange.filter((v) => v.status === "completed");
    expect(first.completed).toEqual({ count: completed.length, revenue: completed.reduce((sum, v) => sum + appointmentPaidValue(v), 0) });
    expect(first.visitCount).toBe(inRange.length);
    expect(pages.length).toBeGreaterThan(1);
    // Her lines' visits come back with only the columns they use, never another customer's.
    const visitsRead = answered.filter((a) => a.collection === "appointments").flatMap((a) => a.rows).filter((r) => "status" in r && !("customer_id" in r));
    expect(visitsRead.length).toBe(inRange.length);
  });
});
