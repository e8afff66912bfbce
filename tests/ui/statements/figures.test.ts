// The statements' figures on small salons worked by hand: a barber's net and outstanding due under
// each case of pay, the summary's net dues, the payout form's conversions and refusals, a
// customer's split of revenue, store credit and debts, and the period presets with the one pressed.
import { describe, expect, it } from "vitest";
import { completedWork, countAttendance, wageSpan, type PayBarber } from "../../../ui/core/pay";
import { statementPresetRange } from "../../../ui/core/period";
import type { DateRange } from "../../../ui/core/period";
import { statementPeriod } from "../../../ui/statements/StatementParts";
import type { AdvanceRow, AppointmentRow, AppointmentServiceRow, AttendanceRow, CustomerRow, DebtRow, PayAdjustmentRow } from "../../../ui/core/records";
import {
  attendanceLines,
  barberPay,
  carryAmount,
  checkPayout,
  netDueLines,
  payoutAmountText,
  payoutRateText,
  payoutSyp,
  type BarberPeriodRows,
  type BarberPeriodTotals,
} from "../../../ui/statements/barberFigures";
import { creditFigures, customerSummary, debtFigures, visitLines } from "../../../ui/statements/customerFigures";

const march = { from: "2025-03-01", to: "2025-03-31" };

const visit = (id: string, date: string, extra: Partial<AppointmentRow> = {}): AppointmentRow => ({
  id, customer_id: "c1", date, start_time: "10:00", duration_minutes: 30, status: "completed", is_walk_in: false, created_at: "t", ...extra,
});
const service = (id: string, visitId: string, barber: string, price: number, commission: number): AppointmentServiceRow => ({
  id, appointment_id: visitId, service_id: "s1", barber_id: barber, price_at_time: price, commission_rate: 40, commission_amount: commission, created_at: "t",
});
const adjustment = (barber: string, kind: string, amount: number, date = "2025-03-10"): PayAdjustmentRow =>
  ({ id: `${barber}-${kind}-${amount}`, barber_id: barber, kind, amount, date, created_at: "t" }) as PayAdjustmentRow;
const advance = (barber: string, remaining: number, date = "2024-12-01"): AdvanceRow =>
  ({ id: `${barber}-adv`, barber_id: barber, amount: 5000, currency: "SYP", exchange_rate: 1, amount_syp: 5000, remaining, date, created_at: "t" }) as AdvanceRow;
const day = (barber: string, date: string, status: string, times: Partial<AttendanceRow> = {}): AttendanceRow =>
  ({ id: `${barber}-${date}`, barber_id: barber, date, status, created_at: "t", ...times }) as AttendanceRow;

/** A small salon's rows of the period, as the database holds them. */
interface SalonRows extends Omit<BarberPeriodRows, "work" | "received" | "debtLines" | "span"> {
  appointments: AppointmentRow[];
  appointmentServices: AppointmentServiceRow[];
}

function rows(extra: Partial<SalonRows> = {}): SalonRows {
  return { appointments: [], appointmentServices: [], attendance: [], payAdjustments: [], advances: [], paid: new Map(), ...extra };
}

/** Her statement's reads of the salon: her work summed from her rows. */
function hers(barber: PayBarber, range: DateRange, salon: SalonRows): BarberPeriodRows {
  const { work } = completedWork(barber.id, range.from, range.to, salon.appointmentServices, salon.appointments);
  return { ...salon, work, received: 0, debtLines: { appointments: [], appointmentServices: [] }, span: wageSpan(barber) };
}

/** The summary's reads of the salon: every barber's work and attendance counted from the rows. */
function totals(barbers: readonly PayBarber[], range: DateRange, salon: SalonRows): BarberPeriodTotals {
  return {
    ...salon,
    work: new Map(barbers.map((b) => [b.id, completedWork(b.id, range.from, range.to, salon.appointmentServices, salon.appointments).work])),
    attendance: new Map(barbers.map((b) => [b.id, countAttendance(salon.attendance, b.id, range.from, range.to)])),
    spans: new Map(barbers.map((b) => [b.id, wageSpan(b)])),
  };
}

const hiba: PayBarber & { name: string } = { id: "b1", name: "هبة", pay_model: "commission", commission_rate: 40 };
const lama: PayBarber & { name: string } = { id: "b2", name: "لمى", pay_model: "monthly", fixed_wage: 300000, commission_rate: 0 };

// هبة: commissions 12,000 over two visits, a reward of 2,000, a penalty of 500, an advance with 3,000 left.
const commissionMonth = rows({
  appointments: [visit("a1", "2025-03-03"), visit("a2", "2025-03-20"), visit("a3", "2025-02-27"), visit("a4", "2025-03-21", { status: "cancelled" })],
  appointmentServices: [
    service("r1", "a1", "b1", 20000, 8000),
    service("r2", "a2", "b1", 10000, 4000),
    // Outside the period, and a cancelled visit: neither counts.
    service("r3", "a3", "b1", 5000, 2000),
    service("r4", "a4", "b1", 5000, 2000),
  ],
  payAdjustments: [adjustment("b1", "reward", 2000), adjustment("b1", "penalty", 500), adjustment("b1", "reward", 900, "2025-04-01")],
  advances: [advance("b1", 3000)],
});

// لمى: 300,000 a month, two days absent.
const wageMonth = rows({
  attendance: [day("b2", "2025-03-04", "absent"), day("b2", "2025-03-05", "present"), day("b2", "2025-03-11", "absent")],
});

describe("a barber's dues", () => {
  const cases: [string, PayBarber, SalonRows, { dues: number; netDue: number; paidToBarber: number; outstandingDue: number }][] = [
    ["commission, nothing paid yet", hiba, commissionMonth, { dues: 12000, netDue: 10500, paidToBarber: 0, outstandingDue: 10500 }],
    [
      "commission, 10,000 paid in the period",
      hiba,
      { ...commissionMonth, paid: new Map([["b1", 10000]]) },
      { dues: 12000, netDue: 10500, paidToBarber: 10000, outstandingDue: 500 },
    ],
    ["monthly wage with two absences", lama, wageMonth, { dues: 280000, netDue: 280000, paidToBarber: 0, outstandingDue: 280000 }],
    // 100 USD at 130 was paid to her: 13,000 SYP in the period.
    [
      "monthly wage after 100 USD at 130",
      lama,
      { ...wageMonth, paid: new Map([["b2", 13000]]) },
      { dues: 280000, netDue: 280000, paidToBarber: 13000, outstandingDue: 267000 },
    ],
    ["monthly wage without attendance", lama, rows(), { dues: 300000, netDue: 300000, paidToBarber: 0, outstandingDue: 300000 }],
  ];
  it.each(cases)("%s", (_name, barber, period, expected) => {
    expect(barberPay(barber, march, hers(barber, march, period))).toMatchObject(expected);
  });

  it("names the monthly wage by whether she earned commission", () => {
    expect(barberPay(lama, march, hers(lama, march, wageMonth)).duesLabel).toBe("الأجر الشهري المستحق");
    expect(barberPay(lama, march, hers(lama, march, wageMonth)).monthlyDeduction).toBe(20000);
  });

  it("sums the summary's net dues in the store's order", () => {
    const both = { ...commissionMonth, attendance: wageMonth.attendance };
    expect(netDueLines([lama, hiba], march, totals([lama, hiba], march, both))).toEqual({
      lines: [
        { barber: lama, netDue: 280000 },
        { barber: hiba, netDue: 10500 },
      ],
      total: 290500,
    });
  });

  it("sets each attendance day against her required hours", () => {
    const barber = { ...hiba, start_time: "10:00", end_time: "18:00", break_minutes: 60, work_days: [1, 2, 3, 4, 5, 6] };
    const lines = attendanceLines(
      barber,
      [
        day("b1", "2025-03-04", "present", { check_in: "09:30", check_out: "18:00" }),
        day("b1", "2025-03-03", "late", { check_in: "11:00", check_out: "17:00" }),
        // A Sunday: not one of her days, so nothing is required.
        day("b1", "2025-03-02", "present", { check_in: "10:00", check_out: "12:00" }),
        day("b1", "2025-02-28", "present", { check_in: "10:00", check_out: "12:00" }),
      ],
      march,
    );
    expect(lines.map((l) => [l.row.date, l.actual, l.required, l.difference])).toEqual([
      ["2025-03-02", 120, null, null],
      ["2025-03-03", 360, 420, -60],
      ["2025-03-04", 510, 420, 90],
    ]);
  });
});

describe("the payout form", () => {
  const usd = { currency: "USD", rate: 130 };
  const syp = { currency: "SYP", rate: 1 };
  const carried: [string, string, { currency: string; rate: number | null }, { currency: string; rate: number | null }, string][] = [
    ["SYP into USD", "13000", syp, usd, "100"],
    ["USD into SYP", "100", usd, syp, "13000"],
    ["a remainder in USD keeps two decimals", "10500", syp, usd, "80.77"],
    ["into a currency without a rate", "13000", syp, { currency: "TRY", rate: null }, ""],
    ["from a rate typed as 0", "100", { currency: "USD", rate: 0 }, syp, ""],
    ["an unreadable amount", "abc", syp, usd, ""],
  ];
  it.each(carried)("carries the amount: %s", (_name, text, from, to, expected) => {
    expect(carryAmount(text, from, to)).toBe(expected);
  });

  const checks: [string, { amount: string; currency: string; rate: string }, string | { amount: number; rate: number }][] = [
    ["100 USD at 130", { amount: "100", currency: "USD", rate: "130" }, { amount: 100, rate: 130 }],
    ["SYP ignores the rate field", { amount: "10500", currency: "SYP", rate: "" }, { amount: 10500, rate: 1 }],
    ["a rate of 0", { amount: "100", currency: "USD", rate: "0" }, payoutRateText],
    ["a rate of −5", { amount: "100", currency: "USD", rate: "-5" }, payoutRateText],
    ["no rate", { amount: "100", currency: "USD", rate: "" }, "حدّد سعر الصرف أولاً"],
    ["an amount of 0", { amount: "0", currency: "SYP", rate: "1" }, payoutAmountText],
    ["an empty amount", { amount: "", currency: "SYP", rate: "1" }, payoutAmountText],
  ];
  it.each(checks)("checks %s", (_name, typed, expected) => {
    const result = checkPayout({ ...typed, date: "2025-03-12", notes: "  " });
    if (typeof expected === "string") expect(result).toEqual({ ok: false, message: expected });
    else expect(result).toEqual({ ok: true, value: { ...expected, currency: typed.currency, date: "2025-03-12" } });
  });

  it("shows 100 USD at 130 as 13,000 SYP, and nothing at a rate of 0", () => {
    expect(payoutSyp({ amount: "100", currency: "USD", rate: "130" })).toBe(13000);
    expect(payoutSyp({ amount: "100", currency: "USD", rate: "0" })).toBeNull();
  });
});

const customer = (id: string, name: string): CustomerRow => ({ id, name, is_vip: false, is_archived: false, visit_count: 0, total_paid: 0, created_at: "t" });

describe("a customer's statement", () => {
  it("splits the period's revenue between registered and casual customers", () => {
    const customers = [customer("c1", "سلمى"), customer("c2", "نور"), customer("walk_in", "زبونة عابرة"), customer("c3", "ريم")];
    const summary = customerSummary(
      [
        { customerId: "c2", visits: 1, revenue: 1000 },
        { customerId: "c1", visits: 2, revenue: 4000 },
        { customerId: "walk_in", visits: 3, revenue: 3000 },
      ],
      customers,
    );
    expect(summary).toMatchObject({ total: 8000, visits: 6, registered: 5000, casual: 3000, registeredVisits: 3, casualVisits: 3, registeredShare: 63, casualShare: 38 });
    expect(summary.ranking.map((r) => [r.customer.name, r.visits, r.revenue])).toEqual([
      ["سلمى", 2, 4000],
      ["نور", 1, 1000],
    ]);
    expect(customerSummary([], customers)).toMatchObject({ total: 0, registeredShare: 0, casualShare: 0, ranking: [] });
  });

  it("keeps her credit granted and used, of all time, newest first", () => {
    const credit = creditFigures(
      [
        visit("a1", "2025-01-10", { credit_granted_syp: 500 }),
        visit("a2", "2025-02-03", { credit_used_syp: 300 }),
        visit("a3", "2025-02-20", { credit_used_syp: 400 }),
      ],
      "c1",
    );
    expect(credit.summary).toEqual({ customerId: "c1", granted: 500, used: 700, balance: 0 });
    expect(credit.entries.map((e) => [e.date, e.granted, e.used])).toEqual([
      ["2025-02-20", 0, 400],
      ["2025-02-03", 0, 300],
      ["2025-01-10", 500, 0],
    ]);
  });

  it("values her debts at their recorded rates and names their visits", () => {
    const debts = [
      { id: "d1", customer_id: "c1", appointment_id: "a1", amount: 900, currency: "SYP", exchange_rate: 1, amount_syp: 900, paid_amount: 400, status: "open", date: "2025-03-03", created_at: "t" },
      { id: "d2", customer_id: "c1", amount: 10, currency: "USD", exchange_rate: 130, amount_syp: 1300, paid_amount: 2.5, status: "open", date: "2025-03-05", notes: "عطر", created_at: "t" },
      { id: "d3", customer_id: "c1", appointment_id: "gone", amount: 200, currency: "SYP", exchange_rate: 1, amount_syp: 200, paid_amount: 200, status: "paid", date: "2025-01-05", created_at: "t" },
    ] as DebtRow[];
    const figures = debtFigures(debts, new Map([["a1", "2025-03-03"]]));
    expect(figures.lines.map((l) => [l.label, l.paidSyp, l.restSyp, l.rest])).toEqual([
      ["دين مباشر — عطر", 325, 975, 7.5],
      ["باقي زيارة بتاريخ ٢٠٢٥-٠٣-٠٣", 400, 500, 500],
      ["دين مباشر", 200, 0, 0],
    ]);
    expect([figures.total, figures.paid, figures.open, figures.foreign.length]).toEqual([2400, 925, 1475, 1]);

    const lines = visitLines(
      [visit("a1", "2025-03-03", { final_amount: 1000, paid_amount_syp: 100 }), visit("a9", "2025-03-04", { status: "no_show" })],
      [service("r1", "a1", "b1", 1000, 400)],
      () => undefined,
      debts,
    );
    expect(lines.map((l) => [l.services, l.status, l.received, l.leftInDebt])).toEqual([
      ["خدمة", "completed", 100, 500],
      ["—", "no_show", null, null],
    ]);
  });
});

describe("the statements' periods", () => {
  const cases: [string, "this" | "last" | "all", string, { from: string; to: string }][] = [
    ["this month", "this", "2025-03-15", { from: "2025-03-01", to: "2025-03-15" }],
    ["last month", "last", "2025-03-15", { from: "2025-02-01", to: "2025-02-28" }],
    ["last month in a leap year", "last", "2024-03-15", { from: "2024-02-01", to: "2024-02-29" }],
    ["last month in January", "last", "2025-01-31", { from: "2024-12-01", to: "2024-12-31" }],
    ["all time", "all", "2025-03-15", { from: "2000-01-01", to: "2025-03-15" }],
  ];
  it.each(cases)("%s", (_name, preset, today, expected) => {
    expect(statementPresetRange(preset, today)).toEqual(expected);
  });

  it.each([
    ["the first of the month is this month", { from: "2025-03-01", to: "2025-03-01" }, "this"],
    ["the whole of February is last month", { from: "2025-02-01", to: "2025-02-28" }, "last"],
    ["from 2000 is all time", { from: "2000-01-01", to: "2025-03-01" }, "all"],
    ["a typed range short of a month by a day is none", { from: "2025-02-01", to: "2025-02-27" }, null],
    ["the same first day to another last day is none", { from: "2025-03-01", to: "2025-03-02" }, null],
  ] as const)("the button pressed for the typed days: %s", (_name, range, pressed) => {
    expect(statementPeriod(range, () => {}, "2025-03-01").chosen).toBe(pressed);
  });
});
