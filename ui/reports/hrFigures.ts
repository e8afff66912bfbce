// The HR reports' figures: one line per active barber over the period's attendance, rewards,
// penalties and overlapping leaves, or one barber's records. Pure.
import { attendanceStatusLabels } from "../core/domain";
import { sumAmounts as sum } from "../core/money";
import type { AttendanceRow, LeaveRow, PayAdjustmentRow } from "../core/records";
import { inRange, type DateRange } from "./period";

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

export function hrAggregate(barbers: readonly { id: string; name: string }[], rows: HrInput): HrLine[] {
  const lines: HrLine[] = [];
  for (const barber of barbers) {
    const days = rows.attendance.filter((r) => r.barber_id === barber.id);
    const adjustments = rows.adjustments.filter((r) => r.barber_id === barber.id);
    const hasLeave = rows.leaves.some((l) => l.barber_id === barber.id);
    const rewards = sum(adjustments.filter((r) => r.kind === "reward").map((r) => r.amount));
    const penalties = sum(adjustments.filter((r) => r.kind === "penalty").map((r) => r.amount));
    if (days.length === 0 && rewards === 0 && penalties === 0 && !hasLeave) continue;
    const count = (status: string) => days.filter((r) => r.status === status).length;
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
