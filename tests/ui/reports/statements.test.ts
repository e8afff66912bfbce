// The financial statements' groupings and the HR reports' lines, on small fixtures worked by hand.
import { describe, expect, it } from "vitest";
import type { AdvanceRow, AttendanceRow, LeaveRow, PayAdjustmentRow } from "../../../ui/core/records";
import { formatMoney } from "../../../ui/frame/widgets/formatMoney";
import { chosenBarber, hrAggregate, hrRowsOf, hrTotalsOf, overlaps } from "../../../ui/reports/hrFigures";
import type { BalanceGroup } from "../../../ui/reports/reportReads";
import { advanceStatement, balanceStatement, expenseStatement, methodLabel, percentText } from "../../../ui/reports/statementFigures";

describe("the financial statements", () => {
  it("shares expenses out by category in whole percents, the uncategorised last", () => {
    const st = expenseStatement(
      [{ id: "k1", name: "إيجار" }, { id: "k2", name: "كهرباء" }],
      [
        { category_id: "k2", amount_syp: 250 },
        { category_id: "k1", amount_syp: 600 },
        { category_id: "k1", amount_syp: 150 },
        { category_id: null, amount_syp: 0 },
      ] as never,
    );
    expect(st).toMatchObject({ total: 1000, count: 4 });
    expect(st.groups.map((g) => [g.name, g.count, g.percent, g.total])).toEqual([
      ["إيجار", 2, "75%", 750],
      ["كهرباء", 1, "25%", 250],
      ["بدون تصنيف", 1, "0%", 0],
    ]);
  });

  it.each([
    [1, 3, "33%"],
    [1, 200, "1%"], // 0.5 rounds up
    [0, 0, "—"],
  ])("percent of %d in %d is %s", (part, whole, text) => expect(percentText(part, whole)).toBe(text));

  it("names an unknown expense method as stored", () => {
    expect([methodLabel("cash"), methodLabel("transfer"), methodLabel("card"), methodLabel("cheque")]).toEqual(["نقدي", "حوالة", "بطاقة", "cheque"]);
  });

  it("keeps a barber with an older open advance in the grouping, with none for the period", () => {
    const rows = [{ barber_id: "b1", amount_syp: 300 }] as AdvanceRow[];
    const st = advanceStatement(
      [{ id: "b1", name: "هبة" }, { id: "b2", name: "لمى" }, { id: "b3", name: "رنا" }],
      rows,
      new Map([["b1", 100], ["b2", 250], ["gone", 40]]),
    );
    expect(st).toMatchObject({ total: 300, balance: 390 });
    expect(st.groups.map((g) => [g.name, g.count, g.total, g.balance])).toEqual([
      ["هبة", 1, 300, 100],
      ["لمى", 0, 0, 250],
    ]);
  });

  const group = (owner: string, extra: Partial<BalanceGroup>): BalanceGroup => ({
    owner, status: "open", currency: "SYP", rate: 1, count: 1, amount: 0, amountSyp: 0, paid: 0, ...extra,
  });

  it("totals debts or payables over all time by owner, exact text apart, valued at their rates", () => {
    const st = balanceStatement([
      group("مورد المناشف", { amount: 1000, amountSyp: 1000, paid: 400 }),
      group("مورد  المناشف", { amount: 10.5, currency: "USD", rate: 130, amountSyp: 1365, paid: 0.5 }),
      group("مورد المناشف", { status: "paid", count: 2, amount: 700, amountSyp: 700, paid: 700 }),
      // A rate of 0 counts as 1.
      group("آخر", { amount: 50, amountSyp: 50, paid: 0, rate: 0 }),
    ]);
    expect(st).toMatchObject({ total: 3115, paid: 1165, open: 600 + 1300 + 50, foreign: [formatMoney(10, "USD")] });
    expect(st.lines.map((l) => [l.owner, l.count, l.total, l.paid, l.open, l.foreign])).toEqual([
      ["مورد  المناشف", 1, 1365, 65, 1300, [formatMoney(10, "USD")]],
      ["مورد المناشف", 3, 1700, 1100, 600, []],
      ["آخر", 1, 50, 0, 50, []],
    ]);
  });
});

describe("the HR reports", () => {
  const leave = (id: string, barber: string, from: string, to: string): LeaveRow =>
    ({ id, barber_id: barber, kind: "paid", from_date: from, to_date: to, days: 1, created_at: "t" });

  it.each([
    // [from, to, overlaps the leave of 28 Feb to 3 Mar 2025]
    ["2025-02-01", "2025-02-28", true],
    ["2025-03-01", "2025-03-31", true],
    ["2025-03-03", "2025-03-03", true],
    ["2025-03-04", "2025-03-31", false],
    ["2025-01-01", "2025-02-27", false],
  ])("a leave over the month's end and %s..%s: %s", (from, to, expected) => {
    expect(overlaps(leave("l", "b1", "2025-02-28", "2025-03-03"), { from, to })).toBe(expected);
  });

  it("lists each active barber with rows in the period, one with only a leave too", () => {
    const day = (barber: string, date: string, status: string) => ({ id: `${barber}${date}`, barber_id: barber, date, status, created_at: "t" }) as AttendanceRow;
    const adj = (barber: string, kind: string, amount: number, date = "2025-03-05") => ({ id: `${barber}${kind}${amount}`, barber_id: barber, kind, amount, date, created_at: "t" }) as PayAdjustmentRow;
    const all = {
      attendance: [day("b1", "2025-03-02", "present"), day("b1", "2025-03-03", "late"), day("b1", "2025-03-04", "absent"), day("b1", "2025-03-05", "leave_paid"), day("b1", "2025-03-06", "leave_unpaid"), day("b1", "2025-04-01", "present"), day("gone", "2025-03-02", "present")],
      adjustments: [adj("b1", "reward", 500), adj("b1", "penalty", 200), adj("b2", "penalty", 300), adj("b1", "reward", 999, "2025-02-28")],
      leaves: [leave("l1", "b3", "2025-02-28", "2025-03-03")],
    };
    const rows = hrRowsOf(all, { from: "2025-03-01", to: "2025-03-31" });
    const barbers = [{ id: "b1", name: "هبة" }, { id: "b2", name: "لمى" }, { id: "b3", name: "رنا" }, { id: "b4", name: "سمر" }];
    expect(hrAggregate(barbers, hrTotalsOf(rows)).map((l) => [l.name, l.present, l.late, l.absent, l.paidLeave, l.unpaidLeave, l.rewards, l.penalties, l.net])).toEqual([
      ["هبة", 1, 1, 1, 1, 1, 500, 200, 300],
      ["لمى", 0, 0, 0, 0, 0, 0, 300, -300],
      ["رنا", 0, 0, 0, 0, 0, 0, 0, 0],
    ]);
  });

  it("reports the chosen barber while active, else the first", () => {
    const barbers = [{ id: "b1" }, { id: "b2" }];
    expect([chosenBarber(barbers, "b2")?.id, chosenBarber(barbers, "gone")?.id, chosenBarber(barbers, "")?.id, chosenBarber([], "b1")]).toEqual(["b2", "b1", "b1", undefined]);
  });
});
