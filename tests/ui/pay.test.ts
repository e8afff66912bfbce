// Barber pay for each pay model, the period counters, the statement's service lines and the
// commission still held in debts, and the work-time helpers; figures worked by hand.
import { describe, expect, it } from "vitest";
import {
  barberServiceLines,
  computeBarberPay,
  countMonths,
  countWeeks,
  deferredDebtShare,
  fixedWageOf,
  formatHoursMinutes,
  requiredMinutes,
  wageSpan,
  weekStartOf,
  workedMinutes,
  type BarberPayInput,
  type PayBarber,
  type WageSpan,
} from "../../ui/core/pay";
import { addDays } from "../../ui/core/time";
import type { AdvanceRow, AppointmentRow, AppointmentServiceRow, AttendanceRow, DebtRow, PayAdjustmentRow } from "../../ui/core/records";

const HER = "b1";

function visit(id: string, date: string, extra: Partial<AppointmentRow> = {}): AppointmentRow {
  return { id, customer_id: "c1", date, start_time: "10:00", duration_minutes: 30, status: "completed", is_walk_in: false, created_at: "t", ...extra };
}

function line(id: string, visitId: string, price: number, commission: number, barber = HER): AppointmentServiceRow {
  return { id, appointment_id: visitId, service_id: "s1", barber_id: barber, price_at_time: price, commission_rate: 0, commission_amount: commission, created_at: "t" };
}

function day(date: string, status: string): AttendanceRow {
  return { id: `${date}-${status}`, barber_id: HER, date, status, created_at: "t" };
}

function pay(barber: Partial<PayBarber>, rows: Partial<BarberPayInput> = {}) {
  return computeBarberPay({
    barber: { id: HER, ...barber },
    from: "2025-03-01",
    to: "2025-03-31",
    appointmentServices: [],
    appointments: [],
    attendance: [],
    payAdjustments: [],
    advances: [],
    ...rows,
  });
}

describe("the period counters", () => {
  it.each([
    ["2025-03-01", "2025-03-31", 1],
    ["2025-01-31", "2025-02-01", 2],
    ["2024-11-15", "2025-02-01", 4],
    ["2025-03-10", "2025-02-01", 0],
  ])("countMonths %s..%s is %s", (from, to, months) => expect(countMonths(from, to)).toBe(months));

  it.each([
    // 2025-03-01 is a Saturday.
    ["2025-03-01", "2025-03-14", 6, 2],
    ["2025-03-02", "2025-03-06", 6, 1],
    ["2025-03-01", "2025-03-01", 0, 1],
    ["2025-03-01", "2025-03-02", 0, 2],
    ["2025-03-09", "2025-03-01", 6, 0],
  ])("countWeeks %s..%s with weeks from day %s is %s", (from, to, start, weeks) => expect(countWeeks(from, to, start)).toBe(weeks));

  it("finds the start of a date's week", () => {
    expect(weekStartOf("2025-03-06", 6)).toBe("2025-03-01");
    expect(weekStartOf("2025-03-01", 6)).toBe("2025-03-01");
    expect(weekStartOf("2025-03-01", 0)).toBe("2025-02-23");
  });
});

describe("pay by model", () => {
  it("monthly: the month's wage less 1/30 of it per unpaid day, only with attendance in the period", () => {
    const absent = [day("2025-03-04", "absent"), day("2025-03-05", "leave_unpaid"), day("2025-03-06", "present"), day("2025-02-27", "absent")];
    expect(pay({ pay_model: "monthly", fixed_wage: 300000 }, { attendance: absent })).toMatchObject({
      wageMonths: 1, unpaidDays: 2, monthlyDeduction: 20000, baseDues: 280000, duesLabel: "الأجر الشهري المستحق",
    });
    expect(pay({ pay_model: "monthly", fixed_wage: 300000 }, { attendance: [day("2025-02-27", "absent")] })).toMatchObject({
      hasAttendance: false, monthlyDeduction: 0, baseDues: 300000,
    });
  });

  it("weekly: her days of each week, less the wage per work day for each unpaid day", () => {
    const sixDays = { pay_model: "weekly", fixed_wage: 70000, week_start_day: 6, work_days: [0, 1, 2, 3, 4, 6] };
    const attendance = [day("2025-03-03", "leave_unpaid"), day("2025-03-04", "present")];
    expect(pay(sixDays, { attendance, to: "2025-03-14" })).toMatchObject({
      wageWeeks: 2, weeklyDeduction: 11667, baseDues: 128333, duesLabel: "الأجر الأسبوعي المستحق",
    });
    // Without work days a week has seven.
    expect(pay({ ...sixDays, work_days: [] }, { attendance, to: "2025-03-14" }).weeklyDeduction).toBe(10000);
  });

  it("daily: days present, late or on paid leave; without attendance, the days she worked", () => {
    const visits = [visit("v1", "2025-03-02"), visit("v2", "2025-03-02"), visit("v3", "2025-03-05"), visit("v4", "2025-03-09"), visit("v5", "2025-03-10", { status: "cancelled" })];
    const lines = visits.map((v, i) => line(`l${i}`, v.id, 1000, 0));
    expect(pay({ pay_model: "daily", fixed_wage: 5000 }, { appointments: visits, appointmentServices: lines })).toMatchObject({
      wageDays: 3, baseDues: 15000, completedCount: 4,
    });
    const attendance = ["present", "present", "present", "present", "late", "leave_paid", "absent", "leave_unpaid"].map((s, i) =>
      day(`2025-03-${String(i + 10)}`, s),
    );
    expect(pay({ pay_model: "daily", fixed_wage: 5000 }, { appointments: visits, appointmentServices: lines, attendance })).toMatchObject({
      presentDays: 5, paidLeaveDays: 1, unpaidDays: 2, wageDays: 6, baseDues: 30000,
    });
  });

  it("commission: her completed services in the period, rewards, penalties, advances and what was paid", () => {
    const visits = [visit("v1", "2025-03-02"), visit("v2", "2025-03-20"), visit("v3", "2025-04-01"), visit("v4", "2025-03-03", { status: "in_progress" })];
    const lines = [line("a", "v1", 20000, 8000), line("b", "v2", 10000, 4000), line("c", "v3", 5000, 2000), line("d", "v4", 5000, 2000), line("e", "v1", 9000, 900, "other")];
    const adjustments: PayAdjustmentRow[] = [
      { id: "r", barber_id: HER, kind: "reward", amount: 2000, date: "2025-03-10", created_at: "t" },
      { id: "p", barber_id: HER, kind: "penalty", amount: 500, date: "2025-03-11", created_at: "t" },
      { id: "old", barber_id: HER, kind: "reward", amount: 999, date: "2025-02-28", created_at: "t" },
    ];
    const advances = [{ id: "a1", barber_id: HER, remaining: 3000, date: "2024-12-01" }, { id: "a2", barber_id: "other", remaining: 50 }] as AdvanceRow[];
    expect(pay({ commission_rate: 40 }, { appointments: visits, appointmentServices: lines, payAdjustments: adjustments, advances, paidToBarber: 10000 })).toMatchObject({
      payModel: "commission", completedCount: 2, totalRevenue: 30000, commissionDues: 12000, baseDues: 0, dues: 12000,
      duesLabel: "إجمالي العمولات", totalRewards: 2000, totalPenalties: 500, remainingAdvances: 3000, netDue: 10500,
      paidToBarber: 10000, outstandingDue: 500,
    });
  });

  it("names a wage earner's dues with her commissions when she earned some", () => {
    const visits = [visit("v1", "2025-03-02")];
    expect(pay({ pay_model: "monthly", fixed_wage: 1000, commission_rate: 10 }, { appointments: visits, appointmentServices: [line("a", "v1", 1000, 100)] })).toMatchObject({
      dues: 1100, duesLabel: "الأجر الشهري + العمولات",
    });
    expect(pay({ pay_model: "monthly", fixed_wage: 1000, commission_rate: 10 }).duesLabel).toBe("الأجر الشهري المستحق");
    expect(pay({ pay_model: "hourly", fixed_wage: 1000 })).toMatchObject({ baseDues: 0, duesLabel: "الأجر الشهري المستحق" });
  });
});

describe("a fixed wage over her span, from her start to the day she was made inactive", () => {
  it.each<[string, Partial<PayBarber>, string | null, { from: string; to: string | null }]>([
    // Damascus is three hours ahead: 22:30 UTC is the next morning there.
    ["added late at night", { created_at: "2025-03-15T22:30:00.000Z" }, null, { from: "2025-03-16", to: null }],
    ["made inactive", { created_at: "2025-01-10T09:00:00.000Z", is_active: false, deactivated_on: "2025-03-20" }, "2025-03-25", { from: "2025-01-10", to: "2025-03-20" }],
    ["made inactive by an older version", { created_at: "2025-01-10 09:00:00", is_active: false }, "2025-03-12", { from: "2025-01-10", to: "2025-03-12" }],
    ["made inactive without a day at work", { created_at: "t", is_active: false }, null, { from: "", to: "" }],
  ])("her span when %s", (_name, barber, lastDay, span) => expect(wageSpan(barber, lastDay)).toEqual(span));

  // Every page counts her days of the period inside her span, week by week or month by month.
  //
  // | case                                   | span           | counted                         | units | gross   |
  // |----------------------------------------|----------------|---------------------------------|-------|---------|
  // | March, added on the 16th               | 16.3..         | 16/31 x 310,000                 | 1     | 160,000 |
  // | 1..15 March, added on the 10th         | 10.3..         | 10..15: 6/31                    | 1     | 60,000  |
  // | February to April, inactive on 20.3    | ..20.3         | 300,000 + 20/31 x 300,000       | 2     | 493,548 |
  // | weekly 1..14 March, added on the 4th   | 4.3..          | 4/7 x 70,000 + 70,000           | 2     | 110,000 |
  // | March, inactive 11..20 and back        | ..10.3, 21.3.. | 21/31 x 310,000                 | 1     | 210,000 |
  // | January, added in March                | 1.3..          | nothing                         | 0     | 0       |
  it.each<[string, string, number, string, string, WageSpan, number, number]>([
    ["March, added on the 16th", "monthly", 310000, "2025-03-01", "2025-03-31", { from: "2025-03-16", to: null }, 1, 160000],
    ["1..15 March, added on the 10th", "monthly", 310000, "2025-03-01", "2025-03-15", { from: "2025-03-10", to: null }, 1, 60000],
    ["February to April, inactive on 20 March", "monthly", 300000, "2025-02-01", "2025-04-30", { from: "", to: "2025-03-20" }, 2, 493548],
    ["weekly 1..14 March, added on the 4th", "weekly", 70000, "2025-03-01", "2025-03-14", { from: "2025-03-04", to: null }, 2, 110000],
    ["March, inactive 11..20 and back", "monthly", 310000, "2025-03-01", "2025-03-31", { from: "", to: null, breaks: [{ from: "2025-03-11", to: "2025-03-20" }] }, 1, 210000],
    ["January, added in March", "monthly", 310000, "2025-01-01", "2025-01-31", { from: "2025-03-01", to: null }, 0, 0],
  ])("%s", (_name, model, wage, from, to, span, units, gross) => {
    expect(fixedWageOf(model, wage, from, to, span, 6)).toMatchObject({ units, gross });
  });

  // Split at every day of the range, the two periods add up to the range whole: no day is paid
  // twice or lost to rounding, with wages that do not divide by the days.
  it.each<[string, string, number, string, string, WageSpan | undefined]>([
    ["monthly 250,000, 16 Feb to 15 Apr", "monthly", 250000, "2024-02-16", "2024-04-15", undefined],
    ["weekly 75,000 over ten weeks", "weekly", 75000, "2025-01-02", "2025-03-12", undefined],
    ["monthly 310,001 with a time inactive", "monthly", 310001, "2025-02-10", "2025-04-20", { from: "", to: null, breaks: [{ from: "2025-03-05", to: "2025-03-17" }] }],
  ])("%s: split at any day, the two periods add up to the whole", (_name, model, wage, from, to, span) => {
    const whole = fixedWageOf(model, wage, from, to, span, 6).gross;
    for (let day = from; day < to; day = addDays(day, 1)) {
      const first = fixedWageOf(model, wage, from, day, span, 6).gross;
      const second = fixedWageOf(model, wage, addDays(day, 1), to, span, 6).gross;
      expect([day, first + second]).toEqual([day, whole]);
    }
  });

  it("deducts no unpaid day outside her span, and names her start and last day inside the period", () => {
    const monthly = { pay_model: "monthly", fixed_wage: 300000 };
    expect(pay(monthly, { span: { from: "2025-04-01", to: null }, attendance: [day("2025-03-04", "absent")] })).toMatchObject({
      wageMonths: 0, monthlyDeduction: 0, baseDues: 0, startedOn: "2025-04-01", endedOn: null,
    });
    // 10..20 March: the wage accrued by the 20th less that by the 9th, so that the days before and
    // after add up to the month: round(300,000 x 20/31) - round(300,000 x 9/31) = 193,548 - 87,097.
    const accrued = round(300000 * 20 / 31) - round(300000 * 9 / 31);
    expect(accrued).toBe(106451);
    expect(pay(monthly, { span: { from: "2025-03-10", to: "2025-03-20" }, attendance: [day("2025-03-12", "absent")] })).toMatchObject({
      wageMonths: 1, grossWage: accrued, monthlyDeduction: 10000, baseDues: accrued - 10000,
      startedOn: "2025-03-10", endedOn: "2025-03-20",
    });
  });
});

const round = (n: number) => Math.round(n);

describe("the statement's service lines", () => {
  const debt = (extra: Partial<DebtRow>): DebtRow => ({
    id: "d1", customer_id: "c1", appointment_id: "v1", amount: 400, currency: "SYP", exchange_rate: 1, amount_syp: 400, paid_amount: 100,
    exchange_diff_syp: 0, barber_shares: [{ barber_id: HER, amount: 107 }, { barber_id: "other", amount: 89 }],
    status: "open", date: "2025-03-02", created_at: "t", ...extra,
  });

  it("shares a visit's received value over its services by their billed value", () => {
    const visits = [visit("v1", "2025-03-05", { total_amount: 1000, final_amount: 1000, paid_amount_syp: 1000 }), visit("v2", "2025-03-02", { total_amount: 0, final_amount: 0, paid_amount_syp: 0 })];
    const mine = [line("a", "v1", 600, 240), line("b", "v2", 0, 0)];
    const lines = barberServiceLines({
      barber: { id: HER }, completedServices: mine, appointments: visits, customers: [], services: [], debts: [],
    });
    expect(lines).toEqual([
      { serviceId: "b", date: "2025-03-02", customerName: "زبونة", serviceName: "خدمة", billed: 0, received: 0, commissionRate: 0, commission: 0, deferredInDebt: 0 },
      { serviceId: "a", date: "2025-03-05", customerName: "زبونة", serviceName: "خدمة", billed: 600, received: 600, commissionRate: 0, commission: 240, deferredInDebt: 0 },
    ]);
  });

  it("counts her share still held in an unpaid checkout debt, by the unpaid part", () => {
    expect(deferredDebtShare([debt({})], HER)).toBe(80);
    expect(deferredDebtShare([debt({ status: "paid" })], HER)).toBe(0);
    const visits = [visit("v1", "2025-03-02", { total_amount: 1000, final_amount: 900, paid_amount_syp: 500 })];
    const mine = [line("a", "v1", 450, 180), line("b", "v1", 150, 60)];
    const lines = barberServiceLines({ barber: { id: HER }, completedServices: mine, appointments: visits, customers: [], services: [], debts: [debt({})] });
    // 107 x 3/4 split 3:1 over her two lines; 500 received shared by billed value.
    expect(lines.map((l) => [l.received, l.deferredInDebt])).toEqual([
      [225, 60],
      [75, 20],
    ]);
  });
});

describe("work times", () => {
  it.each([
    ["09:00", "17:30", 510],
    ["22:00", "02:00", 240],
    ["9:05", "9:05 ", 0],
    ["", "17:00", null],
    ["x", "17:00", null],
  ])("worked %s to %s: %s minutes", (check_in, check_out, minutes) => expect(workedMinutes({ check_in, check_out })).toBe(minutes));

  it("requires her hours less her break on her work days", () => {
    const barber: PayBarber = { id: HER, start_time: "09:00", end_time: "21:00", break_minutes: 15, work_days: [0, 1, 2, 3, 4, 6] };
    expect(requiredMinutes(barber, "2025-03-01")).toBe(705);
    expect(requiredMinutes(barber, "2025-03-07")).toBeNull();
    expect(requiredMinutes(barber, "1 March")).toBeNull();
    expect(requiredMinutes({ id: HER, start_time: "20:00", end_time: "02:00" }, "2025-03-07")).toBe(360);
    expect(requiredMinutes({ id: HER, start_time: "09:00", end_time: "09:10", break_minutes: 15 }, "2025-03-07")).toBeNull();
  });

  it.each([
    [null, "—"],
    [45, "45 د"],
    [120, "2 س"],
    [135, "2 س 15 د"],
    [-90, "−1 س 30 د"],
    [59.5, "1 س"],
  ])("formats %s as %s", (minutes, text) => expect(formatHoursMinutes(minutes)).toBe(text));
});
