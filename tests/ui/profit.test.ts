// The period profit on a small fixture worked by hand.
import { describe, expect, it } from "vitest";
import type { PayBarber } from "../../ui/core/pay";
import { computePeriodProfit, type PeriodProfitInput } from "../../ui/core/profit";
import type { AppointmentRow, AppointmentServiceRow, AttendanceRow, DebtRow, ExpenseRow, PayableRow } from "../../ui/core/records";

function visit(id: string, status: string, money: Partial<AppointmentRow>): AppointmentRow {
  return { id, customer_id: "c1", date: "2025-03-05", start_time: "10:00", duration_minutes: 30, status, created_at: "t", ...money };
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
};

describe("period profit", () => {
  it("adds up a month by hand", () => {
    // Wages: D 3 days x 500; W 5 weeks touched (03-01..03-29 starts) x 7000; M 30000 less 1000 for a day absent.
    expect(computePeriodProfit(input)).toEqual({
      revenue: 1000 + 800 + 0 + 1000 + 300,
      walkInRevenue: 800,
      bookedRevenue: 2300,
      walkInCount: 1,
      totalExpenses: 3000,
      commissions: 240 + 100 + 200,
      baseWages: 1500 + 35000 + 29000,
      exchangeDiff: -600,
      netProfit: 3100 - 3000 - 540 - 65500 - 600,
    });
  });

  it("charges a monthly wage whole to a single day, and two months to a range across two", () => {
    const monthly = { ...input, appointments: [], expenses: [], debts: [], payables: [], barbers: [{ id: "M", pay_model: "monthly", fixed_wage: 30000 }], attendance: [] };
    expect(computePeriodProfit({ ...monthly, from: "2025-03-31", to: "2025-03-31" })).toMatchObject({ baseWages: 30000, revenue: 0, netProfit: -30000 });
    expect(computePeriodProfit({ ...monthly, from: "2025-03-31", to: "2025-04-01" }).baseWages).toBe(60000);
  });

  it("without completed visits is the exchange differences less expenses and wages", () => {
    const got = computePeriodProfit({ ...input, appointments: [input.appointments[4] as AppointmentRow] });
    expect(got).toMatchObject({ revenue: 0, walkInRevenue: 0, bookedRevenue: 0, walkInCount: 0, commissions: 0 });
    expect(got.netProfit).toBe(-600 - 3000 - got.baseWages);
  });
});
