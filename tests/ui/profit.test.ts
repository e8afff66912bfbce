// The period profit on a small fixture worked by hand.
import { describe, expect, it } from "vitest";
import type { PayBarber } from "../../ui/core/pay";
import { fixedWageOf } from "../../ui/core/pay";
import { computePeriodProfit as profitOfSums, sumPeriodRows, type PeriodProfitInput } from "../../ui/core/profit";
import type { AppointmentRow, AppointmentServiceRow, AttendanceRow, DebtRow, ExpenseRow, PayableRow } from "../../ui/core/records";

function visit(id: string, status: string, money: Partial<AppointmentRow>): AppointmentRow {
  return { id, customer_id: "c1", date: "2025-03-05", start_time: "10:00", duration_minutes: 30, status, is_walk_in: false, created_at: "t", ...money };
}

function line(appointmentId: string, barberId: string, commission: number): AppointmentServiceRow {
  return { id: `${appointmentId}-${barberId}`, appointment_id: appointmentId, service_id: "s", barber_id: barberId, price_at_time: 0, commission_rate: 0, commission_amount: commission, created_at: "t" };
}

function day(barberId: string, date: string, status: string): AttendanceRow {
  return { id: `${barberId}-${date}`, barber_id: barberId, date, status, created_at: "t" };
}

const barbers: PayBarber[] = [
  { id: "A", pay_model: "commission", fixed_wage: 0 },
  { id: "D", pay_model: "daily", fixed_wage: 500 },
  { id: "W", pay_model: "weekly", fixed_wage: 7000, week_start_day: 6, work_days: [] },
  { id: "M", pay_model: "monthly", fixed_wage: 30000 },
];

const input: PeriodProfitInput = {
  from: "2025-03-01",
  to: "2025-03-31",
  appointments: [
    visit("booked", "completed", { paid_amount_syp: 1000, final_amount: 1000 }),
    // Paid value missing: its final amount counts.
    visit("walkin", "completed", { paid_amount_syp: null, final_amount: 800, is_walk_in: true }),
    // Granted more credit than it was paid: 0, not below.
    visit("granted", "completed", { paid_amount_syp: 500, final_amount: 500, credit_granted_syp: 700 }),
    visit("used", "completed", { paid_amount_syp: 900, final_amount: 1000, credit_used_syp: 100 }),
    visit("cancelled", "cancelled", { paid_amount_syp: 2000, final_amount: 2000 }),
    // The walk-in customer booked in advance counts as booked.
    visit("walkinBooked", "completed", { customer_id: "walk_in", paid_amount_syp: 300, final_amount: 300, is_walk_in: false }),
  ],
  appointmentServices: [
    line("booked", "A", 240),
    // A barber no longer active: her commission still counts.
    line("walkin", "X", 100),
    line("used", "A", 200),
    line("cancelled", "A", 500),
    line("elsewhere", "A", 999),
  ],
  expenses: [{ amount_syp: 2600 }, { amount_syp: 400 }] as ExpenseRow[],
  debts: [{ exchange_diff_syp: 400 }, {}] as DebtRow[],
  payables: [{ exchange_diff_syp: -1000 }] as PayableRow[],
  barbers,
  attendance: [
    day("D", "2025-03-02", "present"),
    day("D", "2025-03-03", "late"),
    day("D", "2025-03-04", "leave_paid"),
    day("D", "2025-03-05", "absent"),
    day("D", "2025-04-01", "present"),
    day("M", "2025-03-10", "absent"),
  ],
  // Collected on checkouts' debts in the range, and the rewards those collections paid.
  debtCollections: [{ amount_syp: 600 }, { amount_syp: 300 }],
  collectionRewards: [{ amount: 120, barber_id: "A" }, { amount: 60, barber_id: "X" }],
};

const computePeriodProfit = (rows: PeriodProfitInput) => profitOfSums(sumPeriodRows(rows));

describe("period profit", () => {
  it("adds up a month by hand", () => {
    // Wages: D 3 days x 500; W 7000 x 31 / 7; M the whole month's 30000 less 1000 for a day absent.
    // Collections 900 are revenue of the range and their rewards 180 a cost, each beside the visits'.
    expect(computePeriodProfit(input)).toEqual({
      revenue: 1000 + 800 + 0 + 1000 + 300 + 900,
      visitRevenue: 3100,
      walkInRevenue: 800,
      bookedRevenue: 2300,
      walkInCount: 1,
      completedCount: 5,
      totalExpenses: 3000,
      commissions: 240 + 100 + 200,
      baseWages: 1500 + 31000 + 29000,
      debtCollections: 900,
      collectionRewards: 180,
      exchangeDiff: -600,
      netProfit: 4000 - 3000 - 720 - 61500 - 600,
    });
  });

  it.each([
    // [model, from, to, wage]
    ["monthly", "2025-03-01", "2025-03-31", 30000],
    ["monthly", "2025-02-01", "2025-02-28", 30000],
    ["monthly", "2025-03-31", "2025-03-31", 968], // 30000 / 31
    ["monthly", "2025-03-30", "2025-04-05", 6935], // 30000 x (2/31 + 5/30)
    ["monthly", "2024-02-29", "2024-02-29", 1034], // 30000 / 29
    ["monthly", "2025-01-01", "2025-12-31", 360000],
    ["monthly", "2025-03-15", "2025-03-10", 0], // reversed
    ["weekly", "2025-03-01", "2025-03-01", 1000],
    ["weekly", "2025-03-29", "2025-04-04", 7000], // a week across two months is one week
    ["weekly", "2025-03-01", "2025-03-31", 31000],
    ["weekly", "2025-03-15", "2025-03-10", 0],
  ] as const)("charges a %s wage by the days of %s..%s: %d", (model, from, to, wage) => {
    expect(fixedWageOf(model, model === "monthly" ? 30000 : 7000, from, to, undefined, 6).gross).toBe(wage);
    const only = { ...input, appointments: [], expenses: [], debts: [], payables: [], attendance: [], debtCollections: [], collectionRewards: [] };
    const barber: PayBarber = { id: "B", pay_model: model, fixed_wage: model === "monthly" ? 30000 : 7000, week_start_day: 6 };
    expect(computePeriodProfit({ ...only, barbers: [barber], from, to })).toMatchObject({ baseWages: wage, netProfit: 0 - wage });
  });

  it("without completed visits is the exchange differences less expenses and wages", () => {
    const got = computePeriodProfit({ ...input, appointments: [input.appointments[4] as AppointmentRow], debtCollections: [], collectionRewards: [] });
    expect(got).toMatchObject({ revenue: 0, walkInRevenue: 0, bookedRevenue: 0, walkInCount: 0, commissions: 0 });
    expect(got.netProfit).toBe(-600 - 3000 - got.baseWages);
  });
});
