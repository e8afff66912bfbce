// The report pages' periods, the newest-load-wins guard and the period report's tables.
import { describe, expect, it } from "vitest";
import { allRange, periodRange, type PeriodKey } from "../../../ui/core/period";
import { computePeriodProfit, groupExpenses, sumPeriodRows } from "../../../ui/core/profit";
import type { AppointmentRow, AppointmentServiceRow, PayableRow } from "../../../ui/core/records";
import { createLoadGuard, loadFor } from "../../../ui/frame/kit/useKeyedRead";
import { barberPerformance, barberTotals, expensesByCategory, netLabel, notSpread, payablesOfPeriod, topServices } from "../../../ui/reports/reportFigures";

describe("periods", () => {
  it.each([
    // [key, today, from, to]
    ["today", "2025-03-12", "2025-03-12", "2025-03-12"],
    ["week", "2025-03-12", "2025-03-09", "2025-03-12"], // a Wednesday: from Sunday the 9th
    ["week", "2025-03-09", "2025-03-09", "2025-03-09"], // a Sunday's week is that one day
    ["week", "2025-03-01", "2025-02-23", "2025-03-01"], // a Saturday: the week began in February
    ["month", "2025-03-12", "2025-03-01", "2025-03-12"],
    ["month", "2025-04-01", "2025-04-01", "2025-04-01"],
    ["all", "2025-03-12", allRange.from, allRange.to],
    ["custom", "2025-03-12", "2025-01-05", "2025-02-10"],
  ] as const)("%s of %s is %s..%s", (key, today, from, to) => {
    expect(periodRange(key as PeriodKey, "2025-01-05", "2025-02-10", today)).toEqual({ from, to });
  });

  it("drops an earlier load that answers after a later one began", () => {
    const guard = createLoadGuard();
    const first = guard.begin();
    const second = guard.begin();
    expect([guard.isCurrent(first), guard.isCurrent(second)]).toEqual([false, true]);
  });

  it("shows a load only under the key it was made for: another barber's figures are never shown as hers", () => {
    const kept = { key: "b1|2025-03", load: { state: "ready", data: ["b1's lines"] } as const };
    expect(loadFor(kept, "b1|2025-03")).toEqual({ state: "ready", data: ["b1's lines"] });
    expect(loadFor(kept, "b2|2025-03")).toEqual({ state: "loading", data: null });
  });
});

function visit(id: string, extra: Partial<AppointmentRow>): AppointmentRow {
  return { id, customer_id: "c", date: "2025-03-05", start_time: "10:00", duration_minutes: 30, status: "completed", is_walk_in: false, created_at: "t", ...extra };
}
function line(id: string, appointment: string, barber: string, service: string, price: number, commission: number): AppointmentServiceRow {
  return { id, appointment_id: appointment, service_id: service, barber_id: barber, price_at_time: price, commission_rate: 0, commission_amount: commission, created_at: "t" };
}

describe("the period report's tables", () => {
  const barbers = [{ id: "A", name: "أمل" }, { id: "B", name: "بشرى" }, { id: "C", name: "سمر" }];
  // v1 booked for A but done by B; v2 A's, 50 of store credit spent on it besides; v3 B's with two
  // services by C (C has no visit of her own), 900 paid of 1000; v4 done by nobody, with a row of
  // nobody's.
  const paid = (total: number, received: number) => ({ total_amount: total, final_amount: total, paid_amount_syp: received });
  const visits = [
    visit("v1", { barber_id: "A", actual_barber_id: "B", ...paid(500, 500) }),
    visit("v2", { barber_id: "A", actual_barber_id: null, ...paid(300, 300), credit_used_syp: 50 }),
    visit("v3", { barber_id: "B", ...paid(1000, 900) }),
    visit("v4", paid(200, 200)),
    visit("x", { barber_id: "A", status: "cancelled", paid_amount_syp: 9999 }),
  ];
  const rows = [
    line("1", "v1", "B", "cut", 500, 50),
    line("2", "v2", "A", "cut", 300, 30),
    line("3", "v3", "B", "dye", 600, 60),
    line("4", "v3", "C", "cut", 300, 45),
    line("5", "x", "A", "dye", 9999, 999),
    line("6", "v3", "C", "gone", 100, 10),
    { ...line("7", "v4", "", "gone", 200, 0), barber_id: null },
  ];
  const sums = sumPeriodRows({
    appointments: visits, appointmentServices: rows, expenses: [], debts: [], payables: [], barbers: [], attendance: [],
    debtCollections: [], collectionRewards: [], from: "2025-03-01", to: "2025-03-31",
  });

  it("lists every barber with a visit performed or a row of hers, then nobody's, adding up to the tiles", () => {
    // Revenue is what her rows received: a row's share of its visit's 900 of 1000 is 900 x price / 1000.
    //   barber        visits (performed)   revenue (her rows received)          commission (her rows)
    //   بشرى (B)      v1, v3               500 + 900 x 600/1000 = 500 + 540     50 + 60 = 110
    //   سمر (C)       -                    900 x 300/1000 + 900 x 100/1000      45 + 10 = 55
    //                                      = 270 + 90 = 360
    //   أمل (A)       v2                   300                                  30
    //   بدون صانعة    v4                   200                                  0
    //   credit spent  -                    v2's 50, in no row                   -
    //   foot          4                    1950 (500 + 350 + 900 + 200)         195
    const lines = barberPerformance(barbers, sums.visits, sums.services);
    expect(lines).toEqual([
      { id: "B", name: "بشرى", visits: 2, revenue: 1040, commission: 110 },
      { id: "C", name: "سمر", visits: 0, revenue: 360, commission: 55 },
      { id: "A", name: "أمل", visits: 1, revenue: 300, commission: 30 },
      { id: null, name: "بدون صانعة", visits: 1, revenue: 200, commission: 0 },
      { id: null, name: notSpread, visits: 0, revenue: 50, commission: 0, rest: true },
    ]);
    const profit = computePeriodProfit(sums);
    expect(barberTotals(lines)).toEqual({ visits: profit.completedCount, revenue: profit.visitRevenue, commission: profit.commissions });
    expect(profit).toMatchObject({ completedCount: 4, visitRevenue: 1950, commissions: 195 });
  });

  it("counts active services on completed visits only, most requested first", () => {
    expect(topServices([{ id: "dye", name: "صبغة" }, { id: "cut", name: "قصة" }], sums.services)).toEqual([
      // What the rows received: 500 + 300 + 270, and 540.
      { id: "cut", name: "قصة", count: 3, revenue: 1070 },
      { id: "dye", name: "صبغة", count: 1, revenue: 540 },
    ]);
  });

  it("groups expenses by category, then those without one", () => {
    const categories = [{ id: "k1", name: "إيجار" }, { id: "k2", name: "كهرباء" }, { id: "k3", name: "فارغ" }];
    const expenses = [
      { category_id: "k2", amount_syp: 750 },
      { category_id: "k1", amount_syp: 250 },
      { category_id: null, amount_syp: 100 },
      { category_id: "removed", amount_syp: 50 },
      { category_id: "k3", amount_syp: 0 },
    ];
    expect(expensesByCategory(categories, groupExpenses(expenses), true).map((l) => [l.name, l.count, l.total])).toEqual([
      ["كهرباء", 1, 750],
      ["إيجار", 1, 250],
      ["بدون تصنيف", 2, 150],
    ]);
    // The statements list a category with an expense even when it sums to 0.
    expect(expensesByCategory(categories, groupExpenses(expenses), false).map((l) => l.name)).toEqual(["كهرباء", "إيجار", "فارغ", "بدون تصنيف"]);
  });

  it("values payables in SYP by their rate, a paid one with nothing left", () => {
    const payable = (extra: Partial<PayableRow>): PayableRow => ({
      id: "p", party_name: "مورد", amount: 0, currency: "SYP", exchange_rate: 1, amount_syp: 0, paid_amount: 0,
      exchange_diff_syp: 0, status: "open", date: "2025-03-02", created_at: "t", ...extra,
    });
    const table = payablesOfPeriod([
      payable({ amount: 10.5, currency: "USD", exchange_rate: 130, amount_syp: 1365, paid_amount: 2.5, exchange_diff_syp: -25 }),
      payable({ amount: 2000, amount_syp: 2000, paid_amount: 2000, status: "paid", exchange_rate: 0 }),
    ]);
    expect(table.lines.map((l) => [l.paidSyp, l.restOwn, l.restSyp, l.diff])).toEqual([
      [325, 8, 1040, -25],
      [2000, 0, 0, 0],
    ]);
    expect([table.totalSyp, table.paidSyp, table.restSyp, table.diff]).toEqual([3365, 2325, 1040, -25]);
  });

  it("a reversed custom range finds nothing: zeros and the break-even label", () => {
    const range = periodRange("custom", "2025-03-20", "2025-03-10", "2025-03-25");
    const profit = computePeriodProfit(sumPeriodRows({
      appointments: [], appointmentServices: [], expenses: [], debts: [], payables: [], attendance: [],
      debtCollections: [], collectionRewards: [], barbers: [{ id: "M", pay_model: "monthly", fixed_wage: 30000 }], ...range,
    }));
    expect(profit).toMatchObject({ revenue: 0, totalExpenses: 0, commissions: 0, baseWages: 0, exchangeDiff: 0, netProfit: 0 });
    expect(netLabel(profit.netProfit)).toBe("التعادل المالي");
    expect([netLabel(1), netLabel(-1)]).toEqual(["صافي الربح", "صافي الخسارة"]);
  });
});
