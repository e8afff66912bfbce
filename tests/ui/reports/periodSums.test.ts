// The period's totals as the database sums them, over a generated year of 25,000 completed visits (more than
// one read may answer): the figures equal SQL over the same rows, and the same rule folded over
// every row read whole, for barbers of every pay model, credit, debts and their collections. Then
// the debts' open total and pages as the debts page and the financial statements read them.
import { execFileSync } from "node:child_process";
import { beforeAll, describe, expect, it } from "vitest";
import { DesktopAdapter } from "../../../ui/core/adapter";
import { barberServiceLines, completedWork, computeBarberPay, countAttendance, wageSpan, type PayBarber } from "../../../ui/core/pay";
import { readPeriodSums } from "../../../ui/core/periodRows";
import { computePeriodProfit, sumPeriodRows } from "../../../ui/core/profit";
import { readOpenOwedTotal, readOwedPage } from "../../../ui/money/moneyReads";
import { openTotal } from "../../../ui/money/owedRules";
import { barberPerformance, barberTotals, topServices } from "../../../ui/reports/reportFigures";
import { visitEarned } from "../../../ui/core/visitEarned";
import { barberPay, herLines, netDueLines } from "../../../ui/statements/barberFigures";
import { readBarberRows, readBarberTotals, readCustomerTotals, readHerLines } from "../../../ui/statements/statementReads";
import { readDebts, readDebtsPage } from "../../../ui/reports/reportReads";
import { useDevhost } from "../fixtures/devhost";

const host = useDevhost();
const adapter = new DesktopAdapter();

const sql = (text: string) => execFileSync("sqlite3", ["-json", host.dbPath], { input: text }).toString();
const one = (text: string): Record<string, number> => (JSON.parse(sql(text) || "[{}]") as Record<string, number>[])[0] ?? {};

const barbers: (PayBarber & { name: string })[] = [
  { id: "b1", name: "هبة", pay_model: "commission", fixed_wage: 0 },
  { id: "b2", name: "لمى", pay_model: "weekly", fixed_wage: 70000, week_start_day: 6, work_days: [] },
  // Paid by the day without attendance: the days she completed a service.
  { id: "b3", name: "رنا", pay_model: "daily", fixed_wage: 5000 },
  // Paid by the day with attendance.
  { id: "b4", name: "نور", pay_model: "daily", fixed_wage: 6000 },
  { id: "b5", name: "سمر", pay_model: "monthly", fixed_wage: 900000 },
];

// Visits i = 1..28000 over 2024 (25,200 completed), day by day; one or two service rows each; every few a walk-in, a
// visit done by another barber, one without a recorded payment, one paid in dollars or euros (its
// SYP the rounded product) or with a fraction of a lira, totals and prices with fractions (quarters
// and halves, which floating point sums exactly, so that each sum is exact), credit used or
// granted (now and then more than was paid), a debt collected later with its barber's reward, and
// open debts that hold a barber's share.
const fixture = `
INSERT INTO barbers (id, name, pay_model, fixed_wage, commission_rate, is_active, created_at) VALUES
  ('b1', 'هبة', 'commission', 0, 40, 1, 't'), ('b2', 'لمى', 'weekly', 70000, 10, 1, 't'),
  ('b3', 'رنا', 'daily', 5000, 0, 1, 't'), ('b4', 'نور', 'daily', 6000, 0, 1, 't'), ('b5', 'سمر', 'monthly', 900000, 5, 1, 't');
INSERT INTO services (id, name, price, currency, duration_minutes, is_active, created_at) VALUES
  ('s1', 'قصة', 600, 'SYP', 30, 1, 't'), ('s2', 'صبغة', 1500, 'SYP', 60, 1, 't'), ('s3', 'تمليس', 900, 'SYP', 45, 0, 't');
INSERT INTO customers (id, name, created_at) VALUES ('c1', 'سلمى', 't'), ('c2', 'هند', 't');
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 28000)
INSERT INTO appointments (id, customer_id, barber_id, actual_barber_id, date, start_time, duration_minutes, status,
  is_walk_in, total_amount, final_amount, paid_amount_syp, credit_used_syp, credit_granted_syp, created_at)
SELECT printf('a%05d', i), CASE WHEN i % 2 THEN 'c1' ELSE 'c2' END, 'b' || (1 + i % 5),
  CASE WHEN i % 7 = 0 THEN 'b' || (1 + (i + 1) % 5) END,
  date('2024-01-01', '+' || (i % 366) || ' days'), '10:00', 30,
  CASE WHEN i % 20 = 0 THEN 'cancelled' WHEN i % 20 = 1 THEN 'booked' ELSE 'completed' END,
  CASE WHEN i % 3 = 0 THEN 1 ELSE 0 END, 1000 + i % 900 + (i % 6 = 0) * 0.5 + (i % 6 = 3) * 0.25,
  1000 + i % 900 + (i % 6 = 0) * 0.5 + (i % 6 = 3) * 0.25,
  CASE WHEN i % 11 = 0 THEN NULL WHEN i % 8 = 5 THEN round((3 + i % 9) * 130.25) WHEN i % 8 = 6 THEN round((2.5 + i % 4) * 310.4)
    WHEN i % 8 = 7 THEN 900 + i % 950 + 0.75 ELSE 900 + i % 950 END,
  CASE WHEN i % 13 = 0 THEN 150 END,
  CASE WHEN i % 34 = 0 THEN 5000 WHEN i % 17 = 0 THEN 100 END, 't'
FROM n;
INSERT INTO appointment_services (id, appointment_id, service_id, barber_id, price_at_time, commission_rate, commission_amount, created_at)
SELECT 'r' || id, id, 's' || (1 + CAST(substr(id, 2) AS INTEGER) % 3), coalesce(actual_barber_id, barber_id),
  600 + CAST(substr(id, 2) AS INTEGER) % 500 + (CAST(substr(id, 2) AS INTEGER) % 4 = 1) * 0.75 + (CAST(substr(id, 2) AS INTEGER) % 4 = 2) * 0.5,
  40, 100 + CAST(substr(id, 2) AS INTEGER) % 97, 't' FROM appointments;
INSERT INTO appointment_services (id, appointment_id, service_id, barber_id, price_at_time, commission_rate, commission_amount, created_at)
SELECT 'q' || id, id, 's2', 'b' || (1 + CAST(substr(id, 2) AS INTEGER) % 4), 1500, 10, 150, 't' FROM appointments
WHERE CAST(substr(id, 2) AS INTEGER) % 4 = 0;
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300)
INSERT INTO expenses (id, category_id, amount, currency, exchange_rate, amount_syp, date, method, created_at)
SELECT 'e' || i, CASE WHEN i % 4 THEN 'k' || (i % 4) END, 1000 * i, 'SYP', 1, 1000 * i, date('2024-01-01', '+' || i || ' days'), 'cash', 't' FROM n;
WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 365)
INSERT INTO attendance (id, barber_id, date, status, created_at)
SELECT 'n' || i || b, b, date('2024-01-01', '+' || i || ' days'),
  CASE WHEN i % 9 = 0 THEN 'absent' WHEN i % 11 = 0 THEN 'leave_paid' WHEN i % 13 = 0 THEN 'late' ELSE 'present' END, 't'
FROM n, (SELECT 'b4' AS b UNION ALL SELECT 'b5') WHERE i % 2 = 0;
INSERT INTO debts (id, customer_id, appointment_id, amount, currency, exchange_rate, amount_syp, paid_amount, exchange_diff_syp, status, date, created_at)
SELECT 'd' || id, customer_id, id, 500, 'SYP', 1, 500, 500, (CAST(substr(id, 2) AS INTEGER) % 5) - 2, 'paid', date, 't'
FROM appointments WHERE status = 'completed' AND CAST(substr(id, 2) AS INTEGER) % 19 = 0;
INSERT INTO debts (id, customer_id, amount, currency, exchange_rate, amount_syp, paid_amount, status, date, created_at)
VALUES ('manual', 'c1', 800, 'SYP', 1, 800, 800, 'paid', '2024-03-03', 't');
INSERT INTO cash_transactions (id, type, direction, amount, currency, exchange_rate, amount_syp, ref_type, ref_id, date, created_at)
SELECT 'x' || id, 'debt_collection', 'in', 500, 'SYP', 1, 500, 'debt', id, date(date, '+3 days'), 't' FROM debts;
INSERT INTO pay_adjustments (id, barber_id, kind, amount, date, ref_type, ref_id, created_at)
SELECT 'w' || d.id, coalesce(a.actual_barber_id, a.barber_id), 'reward', 60, date(d.date, '+3 days'), 'debt', d.id, 't'
FROM debts d JOIN appointments a ON a.id = d.appointment_id;
INSERT INTO debts (id, customer_id, appointment_id, amount, currency, exchange_rate, amount_syp, paid_amount, status, barber_shares, date, created_at)
SELECT 'o' || a.id, a.customer_id, a.id, 700, 'SYP', 1, 700, CASE WHEN CAST(substr(a.id, 2) AS INTEGER) % 2 THEN 300 ELSE 0 END, 'partial',
  json_array(json_object('barber_id', s.barber_id, 'amount', 111)), a.date, 't'
FROM appointments a JOIN appointment_services s ON s.id = 'r' || a.id WHERE a.status = 'completed' AND CAST(substr(a.id, 2) AS INTEGER) % 23 = 0;
INSERT INTO payables (id, party_name, amount, currency, exchange_rate, amount_syp, paid_amount, exchange_diff_syp, status, date, created_at)
VALUES ('p1', 'مورد', 100, 'USD', 130, 13000, 100, 250, 'paid', '2024-05-05', 't');
`;

// What a service row received, in SQL: its share of its visit's paid value by its billed price,
// halves up (the whole where nothing was billed).
const receivedSql = `(CASE WHEN coalesce(a.final_amount, 0) = 0 OR coalesce(a.total_amount, 0) = 0 THEN coalesce(a.paid_amount_syp, a.final_amount, 0)
  ELSE floor(coalesce(a.paid_amount_syp, a.final_amount, 0) * s.price_at_time * 1.0 / a.total_amount + 0.5) END)`;

// The rule in SQL: each completed visit's paid value, never below 0.
const valueSql = `max(0, coalesce(paid_amount_syp, final_amount, 0) + max(0, coalesce(credit_used_syp, 0)) - max(0, coalesce(credit_granted_syp, 0)))`;

beforeAll(async () => {
  await adapter.initialize();
  sql(fixture);
});

describe("the period's totals over 25,000 visits", () => {
  const range = { from: "2024-01-01", to: "2024-12-31" };

  it("equal SQL over the same rows, and the rule over every row", async () => {
    const sums = await readPeriodSums(adapter, barbers, range);
    const profit = computePeriodProfit(sums);

    const visits = one(`SELECT count(*) AS n, sum(${valueSql}) AS value, sum(CASE WHEN is_walk_in THEN ${valueSql} ELSE 0 END) AS walkIn,
      sum(is_walk_in) AS walkIns FROM appointments WHERE status = 'completed' AND date BETWEEN '${range.from}' AND '${range.to}'`);
    expect(visits.n).toBeGreaterThan(25000);
    const commissions = one(`SELECT sum(commission_amount) AS c FROM appointment_services WHERE appointment_id IN
      (SELECT id FROM appointments WHERE status = 'completed' AND date BETWEEN '${range.from}' AND '${range.to}')`);
    const collected = one(`SELECT sum(amount_syp) AS c FROM cash_transactions WHERE type = 'debt_collection'
      AND date BETWEEN '${range.from}' AND '${range.to}' AND ref_id IN (SELECT id FROM debts WHERE appointment_id IS NOT NULL)`);
    const rewards = one(`SELECT sum(amount) AS r FROM pay_adjustments WHERE kind = 'reward' AND ref_type = 'debt' AND date BETWEEN '${range.from}' AND '${range.to}'`);
    const expenses = one(`SELECT sum(amount_syp) AS e FROM expenses WHERE date BETWEEN '${range.from}' AND '${range.to}'`);
    const diff = one(`SELECT (SELECT sum(exchange_diff_syp) FROM debts WHERE date BETWEEN '${range.from}' AND '${range.to}')
      + (SELECT sum(exchange_diff_syp) FROM payables WHERE date BETWEEN '${range.from}' AND '${range.to}') AS d`);
    expect(profit).toMatchObject({
      completedCount: visits.n,
      visitRevenue: visits.value,
      walkInRevenue: visits.walkIn,
      walkInCount: visits.walkIns,
      bookedRevenue: (visits.value ?? 0) - (visits.walkIn ?? 0),
      commissions: commissions.c,
      debtCollections: collected.c,
      revenue: (visits.value ?? 0) + (collected.c ?? 0),
      collectionRewards: rewards.r,
      totalExpenses: expenses.e,
      exchangeDiff: diff.d,
    });

    // The barbers' and the services' tables, from SQL: the visits by the performing barber, the
    // revenue what the rows of each barber and each service received; the foot the tiles.
    const completedRows = `FROM appointment_services s JOIN appointments a ON a.id = s.appointment_id
      WHERE a.status = 'completed' AND a.date BETWEEN '${range.from}' AND '${range.to}'`;
    const byVisits = JSON.parse(sql(`SELECT coalesce(actual_barber_id, barber_id) AS id, count(*) AS visits
      FROM appointments WHERE status = 'completed' AND date BETWEEN '${range.from}' AND '${range.to}' GROUP BY 1`)) as { id: string; visits: number }[];
    const byRows = JSON.parse(sql(`SELECT s.barber_id AS id, sum(${receivedSql}) AS revenue ${completedRows} GROUP BY 1`)) as { id: string | null; revenue: number }[];
    const lines = barberPerformance(barbers, sums.visits, sums.services);
    for (const row of byVisits) expect(lines.find((l) => l.id === row.id && !l.rest)).toMatchObject({ visits: row.visits });
    for (const row of byRows) expect(lines.find((l) => l.id === row.id && !l.rest)).toMatchObject({ revenue: row.revenue });
    expect(barberTotals(lines)).toEqual({ visits: visits.n, revenue: visits.value, commission: commissions.c });
    const services = JSON.parse(sql(`SELECT s.service_id AS id, count(*) AS count, sum(${receivedSql}) AS revenue ${completedRows}
      AND s.service_id IN ('s1', 's2') GROUP BY 1 ORDER BY 2 DESC`)) as { id: string; count: number; revenue: number }[];
    expect(topServices([{ id: "s1", name: "قصة" }, { id: "s2", name: "صبغة" }], sums.services).map(({ id, count, revenue }) => ({ id, count, revenue }))).toEqual(services);

    // Everything, wages included, as the rule gives it over every row read whole.
    const [appointments, appointmentServices, expenseRows, debts, payables, attendance, cash, adjustments] = await Promise.all([
      adapter.getAll("appointments"), adapter.getAll("appointment_services"), adapter.getAll("expenses"), adapter.getAll("debts"),
      adapter.getAll("payables"), adapter.getAll("attendance"), adapter.getAll("cash_transactions"), adapter.getAll("pay_adjustments"),
    ]);
    const inRange = <T extends { date: string }>(rows: T[]) => rows.filter((r) => range.from <= r.date && r.date <= range.to);
    const fromCheckout = new Set(debts.filter((d) => d.appointment_id).map((d) => d.id));
    const rows = sumPeriodRows({
      appointments: inRange(appointments), appointmentServices, expenses: inRange(expenseRows), debts: inRange(debts), payables: inRange(payables),
      barbers, attendance,
      debtCollections: inRange(cash).filter((c) => c.type === "debt_collection" && c.ref_id && fromCheckout.has(c.ref_id)),
      collectionRewards: inRange(adjustments).filter((r) => r.kind === "reward" && r.ref_type === "debt"),
      ...range,
    });
    const byRule = computePeriodProfit(rows);
    expect(profit).toEqual(byRule);
    expect(profit.baseWages).toBeGreaterThan(0);
    expect(sums.workDays.get("b3")).toBe(rows.workDays.get("b3"));
    expect(sums.attendance.get("b4")).toEqual(rows.attendance.get("b4"));
  });

  it("over one month and one day as over the year", async () => {
    for (const part of [{ from: "2024-02-01", to: "2024-02-29" }, { from: "2024-07-04", to: "2024-07-04" }]) {
      const visits = one(`SELECT count(*) AS n, sum(${valueSql}) AS value FROM appointments WHERE status = 'completed' AND date BETWEEN '${part.from}' AND '${part.to}'`);
      expect(computePeriodProfit(await readPeriodSums(adapter, barbers, part))).toMatchObject({ completedCount: visits.n, visitRevenue: visits.value });
    }
  });
});

describe("the statements over the same year", () => {
  const year = { from: "2024-01-01", to: "2024-12-31" };
  const allTime = { from: "2000-01-01", to: "2025-12-31" };
  const whole = async () => {
    const [appointments, appointmentServices, attendance, payAdjustments, debts] = await Promise.all([
      adapter.getAll("appointments"), adapter.getAll("appointment_services"), adapter.getAll("attendance"),
      adapter.getAll("pay_adjustments"), adapter.getAll("debts"),
    ]);
    return { appointments, appointmentServices, attendance, payAdjustments, openDebts: debts.filter((d) => d.status !== "paid") };
  };

  it("a barber's sums and her lines, page by page, equal the rules over every row", async () => {
    const { appointments, appointmentServices, attendance, payAdjustments, openDebts } = await whole();
    const names = { customers: [], services: [], debts: openDebts };
    for (const range of [year, allTime]) {
      for (const barber of barbers) {
        const rows = await readBarberRows(adapter, range, barber, openDebts);
        const byRule = computeBarberPay({ barber, ...range, appointmentServices, appointments, attendance, payAdjustments, advances: [], paidToBarber: 0 });
        expect({ ...barberPay(barber, range, rows), completedServices: [] }).toEqual({ ...byRule, completedServices: [] });
        const lines = barberServiceLines({ barber, completedServices: byRule.completedServices, appointments, ...names });
        // The foot: what her lines received, each rounded as its line is, and what her open debts still hold.
        expect(rows.received).toBe(lines.reduce((n, l) => n + l.received, 0));
        expect(lines.some((l) => l.deferredInDebt > 0)).toBe(true);
        const deferred = herLines(barber, rows.debtLines, rows.debtLines, names);
        expect(deferred.reduce((n, l) => n + l.deferredInDebt, 0)).toBe(lines.reduce((n, l) => n + l.deferredInDebt, 0));
        // Her newest page and a later one, as the page lists them.
        for (const offset of [0, 600]) {
          const page = await readHerLines(adapter, range, barber.id, offset);
          const shown = herLines(barber, { appointments: page.appointments, appointmentServices: [...page.appointmentServices].reverse() }, rows.debtLines, names);
          expect(shown).toEqual(lines.slice(lines.length - offset - 200, lines.length - offset));
        }
      }
    }
  });

  it("the summary's net dues equal the rule over every row", async () => {
    const { appointments, appointmentServices, attendance, payAdjustments } = await whole();
    for (const range of [year, allTime]) {
      const byRule = {
        payAdjustments, advances: [], paid: new Map(),
        work: new Map(barbers.map((b) => [b.id, completedWork(b.id, range.from, range.to, appointmentServices, appointments).work])),
        attendance: new Map(barbers.map((b) => [b.id, countAttendance(attendance, b.id, range.from, range.to)])),
        spans: new Map(barbers.map((b) => [b.id, wageSpan(b)])),
      };
      expect(netDueLines(barbers, range, await readBarberTotals(adapter, range, barbers, []))).toEqual(netDueLines(barbers, range, byRule));
    }
  });

  it("each customer's revenue is what her visits earned, visit by visit", async () => {
    const { appointments } = await whole();
    const byRule = new Map<string, { visits: number; revenue: number }>();
    for (const v of appointments.filter((a) => a.status === "completed" && year.from <= a.date && a.date <= year.to)) {
      const t = byRule.get(v.customer_id) ?? { visits: 0, revenue: 0 };
      byRule.set(v.customer_id, { visits: t.visits + 1, revenue: t.revenue + visitEarned(v) });
    }
    const totals = await readCustomerTotals(adapter, year);
    expect(new Map(totals.map((t) => [t.customerId, { visits: t.visits, revenue: t.revenue }]))).toEqual(byRule);
  });
});

// Open debts beside the year's paid ones, dated after it: SYP and USD at rates with halves and
// quarters (each rest rounded on its own), a rate of 0 that counts as 1, some partly paid, several
// on one day.
const openDebts = `
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 260)
INSERT INTO debts (id, customer_id, amount, currency, exchange_rate, amount_syp, paid_amount, status, date, created_at)
SELECT printf('o%03d', i), CASE WHEN i % 2 THEN 'c1' ELSE 'c2' END,
  CASE WHEN i % 3 = 0 THEN 10.25 + i % 7 ELSE 1000.5 + i END,
  CASE WHEN i % 3 = 0 THEN 'USD' ELSE 'SYP' END,
  CASE WHEN i % 3 = 0 THEN 13000.5 WHEN i % 10 = 1 THEN 0 ELSE 1 END,
  0, CASE WHEN i % 4 = 0 THEN 0.25 ELSE 0 END, 'open',
  date('2025-01-01', '+' || (i / 3) || ' days'), printf('2025-01-01T08:%02d:00Z', i % 60)
FROM n;
`;

describe("the debts as the debts page and the financial statements read them", () => {
  beforeAll(() => {
    sql(openDebts);
  });

  const ids = (text: string) => (JSON.parse(sql(text) || "[]") as { id: string }[]).map((r) => r.id);

  it("totals the open rests as SQL does each row, and as the rule does over every open row", async () => {
    const total = await readOpenOwedTotal(adapter, "debts");
    const bySql = one(`SELECT sum(round((amount - paid_amount) * CASE WHEN exchange_rate = 0 THEN 1 ELSE exchange_rate END)) AS total,
      count(*) AS n FROM debts WHERE status = 'open'`);
    expect(total).toEqual({ total: bySql.total, count: 260 });
    expect(total).toEqual(openTotal(await adapter.getAll("debts")));
  });

  it.each([
    ["open", "status = 'open'", "created_at ASC"],
    ["paid", "status = 'paid'", "created_at DESC"],
    [null, "1", "created_at ASC"],
  ] as const)("reads the %s debts a page at a time, newest date first", async (status, where, tie) => {
    for (const limit of [100, 200]) {
      const page = await readOwedPage(adapter, "debts", status, limit);
      const expected = ids(`SELECT id FROM debts WHERE ${where} ORDER BY date DESC, ${tie}, rowid ${tie.split(" ")[1]} LIMIT ${limit + 1}`);
      expect(page.rows.map((r) => r.id)).toEqual(expected.slice(0, limit));
      expect(page.more).toBe(expected.length > limit);
    }
  });

  it("gives the statements' period debts in pages that join up, with their count", async () => {
    const range = { from: "2000-01-01", to: "2025-12-31" };
    const first = await readDebts(adapter, range, 200);
    const rest = await readDebtsPage(adapter, range, 200, 20_000);
    const expected = ids("SELECT id FROM debts ORDER BY date DESC, rowid DESC");
    expect(first.count).toBe(expected.length);
    expect([...first.rows, ...rest].map((r) => r.id)).toEqual(expected);
  });
});
