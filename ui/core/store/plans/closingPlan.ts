// The writes of a day's closing, planned from the day's rows as stored: the figures, the counted
// cash's difference against what the drawer should hold booked in the drawer (in when over, out
// when short, no row when even), so the box then holds exactly the count; the closing row
// replacing any earlier one of that date, and the activity row, for one batch.
import type { Write } from "../../adapter";
import { breakOf, firstConflict, visitBarbers, type BarberRates } from "../../booking";
import { expectedDrawer, type DrawerTotals } from "../../cashBox";
import { dayClosingFigures, drawerExpectedRule } from "../../closing";
import { exact } from "../../money";
import type {
  AppointmentRow,
  AppointmentServiceRow,
  CashTransactionRow,
  DailyClosingRow,
  ExpenseRow,
  PaymentRow,
  RecordOf,
} from "../../records";
import { deleteWrites, derivedCashWrites, requireBookable } from "../cashRows";
import { refuse } from "../refusals";
import { activityWrite, type Stamp } from "./stamp";

export interface ClosingRows {
  date: string;
  visits: readonly AppointmentRow[];
  payments: readonly PaymentRow[];
  services: readonly AppointmentServiceRow[];
  expenses: readonly ExpenseRow[];
  /** The date's closing rows and closing cash rows as stored now. */
  closings: readonly DailyClosingRow[];
  closingCash: readonly CashTransactionRow[];
  /** The drawer's totals over every cash row dated up to and including the day. */
  drawer: DrawerTotals;
}

/** Refuses INVALID_AMOUNT for a count that is not a number of 0 or more, then AMOUNT_TOO_LARGE, AMOUNT_NOT_WHOLE. */
export function planCloseDay(rows: ClosingRows, counted: { cash_actual: number; notes?: string | null }, stamp: Stamp): Write[] {
  const { date } = rows;
  if (typeof counted.cash_actual !== "number" || !Number.isFinite(counted.cash_actual) || counted.cash_actual < 0) refuse("INVALID_AMOUNT");
  requireBookable(counted.cash_actual);
  const expected = expectedDrawer(rows.drawer, rows.closingCash);
  const figures = dayClosingFigures(date, rows.visits, rows.payments, rows.expenses, rows.services, expected);
  const difference = exact(counted.cash_actual).minus(figures.cash_expected).toNumber();
  const closing: RecordOf<"daily_closings"> = {
    id: stamp.newId(),
    date,
    ...figures,
    cash_actual: counted.cash_actual,
    difference,
    expected_rule: drawerExpectedRule,
    created_at: stamp.now,
  };
  if (counted.notes) closing.notes = counted.notes;
  if (stamp.actor) closing.closed_by = stamp.actor.id;
  const writes: Write[] = [...deleteWrites("daily_closings", rows.closings), { op: "insert", collection: "daily_closings", record: closing }];
  if (difference !== 0) {
    writes.push(
      ...derivedCashWrites(rows.closingCash, {
        type: "closing",
        ref_type: "daily_closing",
        ref_id: date,
        amount: Math.abs(difference),
        currency: "SYP",
        exchange_rate: 1,
        date,
        party_name: `تسوية إغلاق ${date}`,
        notes: counted.notes,
        direction: difference > 0 ? "in" : "out",
      }, stamp),
    );
  } else {
    writes.push(...deleteWrites("cash_transactions", rows.closingCash));
  }
  writes.push(activityWrite(stamp, "close_day", "system", closing.id ?? undefined, date));
  return writes;
}

/** Reopening a day: its closing rows and its closing cash rows go; nothing else is touched. */
export function planReopenDay(date: string, closings: readonly DailyClosingRow[], closingCash: readonly CashTransactionRow[], stamp: Stamp): Write[] {
  return [
    ...deleteWrites("daily_closings", closings),
    ...deleteWrites("cash_transactions", closingCash),
    activityWrite(stamp, "update", "system", undefined, `إعادة فتح يوم ${date}`),
  ];
}

export interface CarryOverRows {
  /** The open visits to move, and their service rows. */
  visits: readonly AppointmentRow[];
  lines: readonly AppointmentServiceRow[];
  /** The target day's visits and their service rows, as stored. */
  targetVisits: readonly AppointmentRow[];
  targetLines: readonly AppointmentServiceRow[];
  barbers: readonly BarberRates[] & readonly { id: string }[];
}

/**
 * Carrying a day's open visits over to `date`: each keeps its barbers unless one of them is busy
 * then (the booking's conflict test, her break around each visit), in which case it moves without
 * a barber and is listed. Visits are placed in order of their start, each one placed counting for
 * those after it.
 */
export function planCarryOver(rows: CarryOverRows, date: string, stamp: Stamp): { writes: Write[]; unassigned: string[] } {
  const linesOf = (all: readonly AppointmentServiceRow[], id: string) => all.filter((l) => l.appointment_id === id);
  const occupying = (visit: AppointmentRow, lines: readonly AppointmentServiceRow[]) =>
    visitBarbers(visit.barber_id, linesOf(lines, visit.id).map((l) => l.barber_id || visit.barber_id));
  const busy = new Map<string, AppointmentRow[]>();
  const occupy = (barberId: string, visit: AppointmentRow) => busy.set(barberId, [...(busy.get(barberId) ?? []), visit]);
  for (const visit of rows.targetVisits) for (const id of occupying(visit, rows.targetLines)) occupy(id, visit);

  const writes: Write[] = [];
  const unassigned: string[] = [];
  const ordered = [...rows.visits].sort((a, b) => a.start_time.localeCompare(b.start_time));
  for (const visit of ordered) {
    const barbers = occupying(visit, rows.lines);
    const clash = barbers.some((id) => {
      const pause = breakOf(rows.barbers.find((b) => b.id === id));
      return firstConflict(busy.get(id) ?? [], visit.start_time, visit.duration_minutes, pause, visit.id) !== undefined;
    });
    if (clash) {
      unassigned.push(visit.id);
      writes.push({ op: "update", collection: "appointments", id: visit.id, record: { date, barber_id: null } });
      for (const line of linesOf(rows.lines, visit.id)) {
        if (line.barber_id) writes.push({ op: "update", collection: "appointment_services", id: line.id, record: { barber_id: null } });
      }
    } else {
      writes.push({ op: "update", collection: "appointments", id: visit.id, record: { date } });
      for (const id of barbers) occupy(id, { ...visit, date });
    }
  }
  if (writes.length > 0) {
    let details = `ترحيل ${rows.visits.length} موعد إلى ${date}`;
    if (unassigned.length > 0) details += ` (${unassigned.length} بلا صانعة لتعارضها)`;
    writes.push(activityWrite(stamp, "update", "appointment", undefined, details));
  }
  return { writes, unassigned };
}
