// The HR reports' figures: one line per active barber over the period's attendance, rewards,
// penalties and overlapping leaves, or one barber's records. Pure.
import { attendanceStatusLabels } from "../core/domain";
import { sumAmounts as sum } from "../core/money";
import { inRange, type DateRange } from "../core/period";
import type { AttendanceRow, LeaveRow, PayAdjustmentRow } from "../core/records";

/** A leave overlaps the range: it ends on or after its first day and begins on or before its last. */
export function overlaps(leave: Pick<LeaveRow, "from_date" | "to_date">, range: DateRange): boolean {
  return leave.to_date >= range.from && leave.from_date <= range.to;
}

export interface HrLine {
  id: string;
  name: string;
  present: number;
  late: number;
  absent: number;
  paidLeave: number;
  unpaidLeave: number;
  rewards: number;
  penalties: number;
  net: number;
}

export interface HrInput {
  attendance: readonly AttendanceRow[];
  adjustments: readonly PayAdjustmentRow[];
  leaves: readonly LeaveRow[];
}

/** The rows of the period: attendance and adjustments dated in it, the leaves overlapping it. */
export function hrRowsOf(rows: HrInput, range: DateRange): HrInput {
  return {
    attendance: rows.attendance.filter((r) => inRange(r.date, range)),
    adjustments: rows.adjustments.filter((r) => inRange(r.date, range)),
    leaves: rows.leaves.filter((l) => overlaps(l, range)),
  };
}

/** The period's attendance counted by barber and status, rewards and penalties summed by barber and kind, and who had a leave in it. */
export interface HrTotals {
  days: readonly { barberId: string; status: string; count: number }[];
  amounts: readonly { barberId: string; kind: string; amount: number }[];
  onLeave: ReadonlySet<string>;
}

/** The totals of the period's rows (the database sums the same in `readHrTotals`). */
export function hrTotalsOf(rows: HrInput): HrTotals {
  const days = new Map<string, { barberId: string; status: string; count: number }>();
  for (const r of rows.attendance) {
    const key = JSON.stringify([r.barber_id, r.status]);
    const group = days.get(key) ?? { barberId: r.barber_id, status: r.status, count: 0 };
    group.count += 1;
    days.set(key, group);
  }
  const amounts = new Map<string, { barberId: string; kind: string; amount: number }>();
  for (const r of rows.adjustments) {
    const key = JSON.stringify([r.barber_id, r.kind]);
    const group = amounts.get(key) ?? { barberId: r.barber_id, kind: r.kind, amount: 0 };
    group.amount = sum([group.amount, r.amount]);
    amounts.set(key, group);
  }
  return { days: [...days.values()], amounts: [...amounts.values()], onLeave: new Set(rows.leaves.map((l) => l.barber_id)) };
}

export function hrAggregate(barbers: readonly { id: string; name: string }[], totals: HrTotals): HrLine[] {
  const lines: HrLine[] = [];
  for (const barber of barbers) {
    const days = totals.days.filter((g) => g.barberId === barber.id);
    const amounts = totals.amounts.filter((g) => g.barberId === barber.id);
    const rewards = sum(amounts.filter((g) => g.kind === "reward").map((g) => g.amount));
    const penalties = sum(amounts.filter((g) => g.kind === "penalty").map((g) => g.amount));
    const dayCount = sum(days.map((g) => g.count));
    if (dayCount === 0 && rewards === 0 && penalties === 0 && !totals.onLeave.has(barber.id)) continue;
    const count = (status: string) => sum(days.filter((g) => g.status === status).map((g) => g.count));
    lines.push({
      id: barber.id,
      name: barber.name,
      present: count("present"),
      late: count("late"),
      absent: count("absent"),
      paidLeave: count("leave_paid"),
      unpaidLeave: count("leave_unpaid"),
      rewards,
      penalties,
      net: rewards - penalties,
    });
  }
  return lines;
}

/** The individual mode's barber: the chosen one while active, else the first active one. */
export function chosenBarber<B extends { id: string }>(barbers: readonly B[], chosenId: string): B | undefined {
  return barbers.find((b) => b.id === chosenId) ?? barbers[0];
}

export function statusLabel(status: string): string {
  return (attendanceStatusLabels as Record<string, string>)[status] ?? status;
}

export const statusColours: Readonly<Record<string, "green" | "yellow" | "red" | "pink" | "grey">> = {
  present: "green",
  late: "yellow",
  absent: "red",
  leave_paid: "pink",
  leave_unpaid: "grey",
};
