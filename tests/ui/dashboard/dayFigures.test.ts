// The home page's figures of a small day worked by hand (Wednesday 12 March 2025, Damascus time),
// its tiles, the open debts and payables, and the rate field's reading.
import { describe, expect, it } from "vitest";
import { dayClosingFigures } from "../../../ui/core/closing";
import { computeDayFigures, type DayFiguresInput } from "../../../ui/core/dayFigures";
import type { AppointmentRow, AppointmentServiceRow, DebtRow, ExpenseRow, PayableRow, PaymentRow } from "../../../ui/core/records";
import { barberVisitCount, dashboardTiles, openDebtsByCustomer, openPayablesList, pendingFigure } from "../../../ui/dashboard/dashboardFigures";
import { formatMoney } from "../../../ui/frame/widgets/formatMoney";
import { rateAboveZeroText, readNewRate } from "../../../ui/money/moneyRules";

const date = "2025-03-12";
const at = "2025-03-12T08:00:00.000Z";
const visit = (id: string, status: string, extra: Partial<AppointmentRow> = {}): AppointmentRow => ({
  id, customer_id: "c1", date, start_time: "10:00", duration_minutes: 30, status, is_walk_in: false, created_at: at, ...extra,
});
const payment = (id: string, visitId: string, amount: number, method: string): PaymentRow => ({
  id, appointment_id: visitId, amount, currency: "SYP", exchange_rate: 1, amount_syp: amount, method, created_at: at,
});
const line = (id: string, visitId: string, commission: number): AppointmentServiceRow => ({
  id, appointment_id: visitId, service_id: "s1", price_at_time: 1000, commission_rate: 30, commission_amount: commission, created_at: at,
});
const expense = (id: string, amount: number, method: string, day = date): ExpenseRow => ({
  id, amount, currency: "SYP", exchange_rate: 1, amount_syp: amount, date: day, method, created_at: at,
});

// v1 paid 1000 in cash; v2 paid 500 by card with 200 of store credit; six more in every other state.
const day: DayFiguresInput = {
  date,
  visits: [
    visit("v1", "completed", { paid_amount_syp: 1000, final_amount: 1000 }),
    visit("v2", "completed", { paid_amount_syp: 500, final_amount: 700, credit_used_syp: 200 }),
    visit("v3", "booked"),
    visit("v4", "confirmed"),
    visit("v5", "arrived"),
    visit("v6", "in_progress"),
    visit("v7", "cancelled"),
    visit("v8", "no_show"),
  ],
  payments: [payment("p1", "v1", 1000, "cash"), payment("p2", "v2", 500, "card")],
  services: [line("r1", "v1", 300), line("r2", "v2", 100), line("r7", "v7", 999)],
  // A cash and a card expense of the day; one of the day before.
  expenses: [expense("e1", 200, "cash"), expense("e2", 300, "card"), expense("e0", 999, "cash", "2025-03-11")],
  // The day: 1000 of service cash and 5000 of a debt collected in, the cash expense out.
  // Up to the day: 20000 in and 4000 out over the salon's history.
  cash: { day: { in: 6000, out: 200 }, upToDay: { in: 20000, out: 4000 }, ownClosing: [] },
  customers: [
    { id: "walk_in", created_at: at, is_archived: false },
    { id: "c1", created_at: "2025-03-12T06:00:00.000Z", is_archived: false },
    // 01:30 in Damascus, still the 11th in UTC.
    { id: "c2", created_at: "2025-03-11T22:30:00.000Z", is_archived: false },
    { id: "c3", created_at: at, is_archived: true },
    // 00:30 on the 13th in Damascus.
    { id: "c4", created_at: "2025-03-12T21:30:00.000Z", is_archived: false },
    { id: "c5", created_at: "not a time", is_archived: false },
    { id: "c6", created_at: "", is_archived: false },
  ],
};

const worked = {
  appointments: 8,
  completed: 2,
  inProgress: 1,
  waiting: 2,
  cancelledOrNoShow: 2,
  newCustomersToday: 2,
  revenue: 1700,
  commissions: 400,
  netOfDay: 5800,
  expensesToday: 500,
  expectedDrawer: 16000,
};

describe("the day's figures", () => {
  it.each([
    ["the day worked by hand", {}, {}],
    // Closed once already with 300 over: that row is in the totals but not in the expected drawer.
    [
      "closed before: its own closing row is left out of the drawer, not of the net",
      { cash: { day: { in: 6300, out: 200 }, upToDay: { in: 20300, out: 4000 }, ownClosing: [{ direction: "in", amount_syp: 300 }] } },
      { netOfDay: 6100 },
    ],
    ["a day whose money left the drawer: a negative net", { cash: { day: { in: 0, out: 2500 }, upToDay: { in: 1000, out: 2500 }, ownClosing: [] } }, { netOfDay: -2500, expectedDrawer: -1500 }],
    // The store holds one day; a visit of another day is never counted.
    ["a visit of another day is ignored", { visits: [...day.visits, visit("v9", "completed", { date: "2025-03-11", paid_amount_syp: 9000 })] }, {}],
    [
      "an empty day",
      { visits: [], payments: [], services: [], expenses: [], customers: [], cash: { day: { in: 0, out: 0 }, upToDay: { in: 0, out: 0 }, ownClosing: [] } },
      { appointments: 0, completed: 0, inProgress: 0, waiting: 0, cancelledOrNoShow: 0, newCustomersToday: 0, revenue: 0, commissions: 0, netOfDay: 0, expensesToday: 0, expectedDrawer: 0 },
    ],
  ] as const)("%s", (_name, change, figures) => {
    expect(computeDayFigures({ ...day, ...change } as DayFiguresInput)).toEqual({ ...worked, ...figures });
  });

  it("agrees with the daily closing on the same day", () => {
    const closing = dayClosingFigures(date, day.visits, day.payments, day.expenses, day.services, 16000);
    const f = computeDayFigures(day);
    expect([f.revenue, f.commissions, f.expensesToday, f.expectedDrawer, f.completed]).toEqual([
      closing.total_revenue, closing.barber_dues, closing.total_expenses, closing.cash_expected, closing.completed_count,
    ]);
  });
});

describe("the tiles", () => {
  const figures = computeDayFigures(day);
  const base = { figures, moneyRead: true, openDebtsTotal: 780, openPayablesTotal: 1900 };
  const counters = ["مواعيد اليوم", "مكتملة", "قيد التنفيذ", "بالانتظار", "ملغاة / لم تحضر", "زبوناتٌ جدد اليوم"];

  it("six counters without finance access, thirteen tiles with it, in order", () => {
    expect(dashboardTiles({ ...base, finance: false }).map((t) => [t.label, t.value])).toEqual(
      counters.map((label, i) => [label, String([8, 2, 1, 2, 2, 2][i])]),
    );
    const all = dashboardTiles({ ...base, finance: true });
    expect(all.map((t) => [t.label, t.value, t.page])).toEqual([
      ...counters.map((label, i) => [label, String([8, 2, 1, 2, 2, 2][i]), i === 5 ? "customers" : "appointments"]),
      ["إيراد اليوم", formatMoney(1700), "closing"],
      ["صافي اليوم", formatMoney(5800), "cash_box"],
      ["عمولات الصانعات", formatMoney(400), "barber_statement"],
      ["مصروفات اليوم", formatMoney(500), "expenses"],
      ["نقد الدرج المتوقع", formatMoney(16000), "closing"],
      ["ديون مستحقة", formatMoney(780), "debts"],
      ["التزامات علينا", formatMoney(1900), "payables"],
    ]);
    expect(all.map((t) => t.focus)).toEqual([
      undefined,
      { kind: "appointments", status: "completed" },
      { kind: "appointments", status: "in_progress" },
      undefined,
      { kind: "appointments", status: "cancelled" },
      undefined,
      undefined,
      undefined,
      { kind: "barber_statement" },
      undefined,
      undefined,
      undefined,
      undefined,
    ]);
  });

  it("the net turns red below zero; the figures still being read show as pending", () => {
    const net = (f: typeof figures, moneyRead = true) => dashboardTiles({ ...base, figures: f, moneyRead, finance: true })[7]!;
    expect(net({ ...figures, netOfDay: -1 }).color).toContain("red");
    expect(net(figures).color).not.toContain("red");
    const reading = dashboardTiles({ ...base, moneyRead: false, finance: true });
    expect(reading.filter((t) => t.value === pendingFigure).map((t) => t.label)).toEqual(["صافي اليوم", "مصروفات اليوم", "نقد الدرج المتوقع"]);
  });
});

describe("open debts and payables", () => {
  const debt = (id: string, customer: string, amount: number, paid: number, currency = "SYP", rate = 1, status = "open"): DebtRow => ({
    id, customer_id: customer, amount, currency, exchange_rate: rate, amount_syp: amount * rate, paid_amount: paid, exchange_diff_syp: 0, status, date: "2024-01-05", created_at: at,
  });
  const names = new Map([["c1", { name: "سلمى" }], ["c2", { name: "نور" }]]);

  it("groups by customer, the largest sum first, foreign debts at their own rate, old and paid rows as they are", () => {
    const result = openDebtsByCustomer(
      [
        debt("d1", "c1", 500, 100),
        // 10 USD at 130 with 4 paid: 780, whatever today's rate is.
        debt("d2", "c2", 10, 4, "USD", 130),
        debt("d3", "c1", 300, 0),
        debt("d4", "c2", 9999, 0, "SYP", 1, "paid"),
        // A customer no longer in the store.
        debt("d5", "gone", 50, 0),
      ],
      names,
    );
    expect(result).toEqual({
      groups: [
        { customerId: "c2", name: "نور", count: 1, total: 780 },
        { customerId: "c1", name: "سلمى", count: 2, total: 700 },
        { customerId: "gone", name: "زبونة", count: 1, total: 50 },
      ],
      count: 4,
      total: 1530,
    });
  });

  it("lists eight groups and eight payables, and totals them all", () => {
    const many = Array.from({ length: 10 }, (_, i) => debt(`d${i}`, `c${i}`, 100 * (i + 1), 0));
    const debts = openDebtsByCustomer(many, names);
    expect([debts.groups.length, debts.groups[0]!.total, debts.count, debts.total]).toEqual([8, 1000, 10, 5500]);

    const payable = (id: string, amount: number, paid: number, currency = "SYP", rate = 1): PayableRow => ({
      id, party_name: `مورد ${id}`, amount, currency, exchange_rate: rate, amount_syp: amount * rate, paid_amount: paid, exchange_diff_syp: 0, status: "open", date: "2024-01-05", created_at: at,
    });
    const rows = [payable("p0", 10, 4, "USD", 130), ...Array.from({ length: 9 }, (_, i) => payable(`p${i + 1}`, 100, 0))];
    const payables = openPayablesList(rows);
    expect(payables.lines.map((l) => l.id)).toEqual(["p0", "p1", "p2", "p3", "p4", "p5", "p6", "p7"]);
    expect(payables.lines[0]).toMatchObject({ balance: 780, openOwn: 6, currency: "USD" });
    expect([payables.count, payables.total]).toEqual([10, 780 + 900]);
  });
});

it("a barber's visits of the day count booked and performed ones, not cancelled or missed", () => {
  const visits = [
    visit("a", "booked", { barber_id: "b1" }),
    visit("b", "completed", { barber_id: "b2", actual_barber_id: "b1" }),
    visit("c", "cancelled", { barber_id: "b1" }),
    visit("d", "no_show", { barber_id: "b1" }),
    visit("e", "in_progress", { barber_id: "b2" }),
  ];
  expect([barberVisitCount(visits, "b1"), barberVisitCount(visits, "b2"), barberVisitCount(visits, "b3")]).toEqual([2, 2, 0]);
});

it.each([
  ["135", 135],
  ["١٣٥", 135],
  ["2.8", 2.8],
  ["0", null],
  ["-5", null],
  ["", null],
  ["abc", null],
] as const)("a new rate typed as %j", (text, value) => {
  expect(readNewRate(text)).toEqual(value === null ? { ok: false, message: rateAboveZeroText } : { ok: true, value });
});
