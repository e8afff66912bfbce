// The writes of the HR records, planned from the rows as stored: a day's attendance sheet (the
// listed barbers' rows of the day replaced, one row per barber), a reward or penalty, a leave, and
// the deletion of either.
import type { Write } from "../../adapter";
import { attendanceStatuses } from "../../domain";
import type { AttendanceRow, LeaveRow, PayAdjustmentRow, RecordOf } from "../../records";
import { requireBookable } from "../cashRows";
import { refuse } from "../refusals";
import { activityWrite, type Stamp } from "./stamp";

export interface AttendanceEntry {
  barber_id: string;
  status: string;
  check_in?: string | null;
  check_out?: string | null;
  notes?: string | null;
}

export interface AdjustmentForm {
  barber_id: string;
  kind: "reward" | "penalty";
  amount: number;
  reason?: string | null;
  date: string;
}

export interface LeaveForm {
  barber_id: string;
  kind: "paid" | "unpaid";
  from_date: string;
  to_date: string;
  days: number;
  reason?: string | null;
}

const statuses = new Set<string>(attendanceStatuses);

/** A calendar day written YYYY-MM-DD that exists (no 30 February). */
export function isCalendarDay(date: string): boolean {
  const m = /^(\d{4})-(\d{2})-(\d{2})$/.exec(date);
  if (!m) return false;
  const d = new Date(Date.UTC(Number(m[1]), Number(m[2]) - 1, Number(m[3])));
  return d.toISOString().slice(0, 10) === date;
}

function requireDay(date: string): void {
  if (!isCalendarDay(date)) refuse("INVALID_DATES");
}

function textOrAbsent(value: string | null | undefined): string | undefined {
  const text = value?.trim();
  return text ? text : undefined;
}

function signed(stamp: Stamp): { id: string; created_at: string; created_by?: string } {
  return { id: stamp.newId(), created_at: stamp.now, ...(stamp.actor ? { created_by: stamp.actor.id } : {}) };
}

/**
 * The day's sheet: the stored rows of the day whose barber is listed are deleted, and one row per
 * listed barber is inserted (a barber listed twice keeps her last entry). Rows of barbers not on
 * the list stay. `known` are the ids of the barbers as stored; another id is NOT_FOUND.
 */
export function planAttendanceDay(
  date: string,
  entries: readonly AttendanceEntry[],
  stored: readonly Pick<AttendanceRow, "id" | "barber_id" | "date">[],
  known: ReadonlySet<string>,
  stamp: Stamp,
): Write[] {
  requireDay(date);
  const byBarber = new Map<string, AttendanceEntry>();
  for (const entry of entries) {
    if (!known.has(entry.barber_id)) refuse("NOT_FOUND");
    if (!statuses.has(entry.status)) refuse("INVALID_CHOICE");
    byBarber.set(entry.barber_id, entry);
  }
  const writes: Write[] = [];
  for (const row of stored) {
    if (row.date === date && byBarber.has(row.barber_id)) writes.push({ op: "delete", collection: "attendance", id: row.id });
  }
  for (const entry of byBarber.values()) {
    const record: RecordOf<"attendance"> = { ...signed(stamp), barber_id: entry.barber_id, date, status: entry.status };
    const checkIn = textOrAbsent(entry.check_in);
    const checkOut = textOrAbsent(entry.check_out);
    const notes = textOrAbsent(entry.notes);
    if (checkIn) record.check_in = checkIn;
    if (checkOut) record.check_out = checkOut;
    if (notes) record.notes = notes;
    writes.push({ op: "insert", collection: "attendance", record });
  }
  writes.push(activityWrite(stamp, "update", "attendance", date, `تسجيل دوام ${date}`));
  return writes;
}

/** A reward or penalty: an amount above 0, a known barber, a calendar day. */
export function planAddAdjustment(form: AdjustmentForm, known: ReadonlySet<string>, stamp: Stamp): Write[] {
  if (!known.has(form.barber_id)) refuse("NOT_FOUND");
  if (form.kind !== "reward" && form.kind !== "penalty") refuse("INVALID_CHOICE");
  if (typeof form.amount !== "number" || !Number.isFinite(form.amount) || form.amount <= 0) refuse("INVALID_AMOUNT");
  requireBookable(form.amount);
  requireDay(form.date);
  const record: RecordOf<"pay_adjustments"> = { ...signed(stamp), barber_id: form.barber_id, kind: form.kind, amount: form.amount, date: form.date };
  const reason = textOrAbsent(form.reason);
  if (reason) record.reason = reason;
  return [{ op: "insert", collection: "pay_adjustments", record }];
}

/** A hand-entered reward or penalty is deleted; one a debt repayment wrote is kept. */
export function planDeleteAdjustment(row: Pick<PayAdjustmentRow, "id" | "ref_type"> | null): Write[] {
  if (!row) refuse("NOT_FOUND");
  if (row.ref_type) refuse("DERIVED_ADJUSTMENT_PROTECTED");
  return [{ op: "delete", collection: "pay_adjustments", id: row.id }];
}

/**
 * A leave: whole days from 1 on, a last day not before the first, a known barber, and no day she
 * already has on leave (`hers`: her leaves as stored; a day taken twice would be counted twice).
 */
export function planAddLeave(
  form: LeaveForm,
  known: ReadonlySet<string>,
  hers: readonly Pick<LeaveRow, "id" | "barber_id" | "from_date" | "to_date">[],
  stamp: Stamp,
): Write[] {
  if (!known.has(form.barber_id)) refuse("NOT_FOUND");
  if (form.kind !== "paid" && form.kind !== "unpaid") refuse("INVALID_CHOICE");
  if (!Number.isInteger(form.days) || form.days < 1) refuse("INVALID_DAYS");
  requireDay(form.from_date);
  requireDay(form.to_date);
  if (form.to_date < form.from_date) refuse("INVALID_DATES");
  const taken = hers.find((l) => l.barber_id === form.barber_id && l.from_date <= form.to_date && l.to_date >= form.from_date);
  if (taken) refuse("LEAVE_OVERLAPS", { leave_id: taken.id, from_date: taken.from_date, to_date: taken.to_date });
  const record: RecordOf<"leaves"> = {
    ...signed(stamp),
    barber_id: form.barber_id,
    kind: form.kind,
    from_date: form.from_date,
    to_date: form.to_date,
    days: form.days,
  };
  const reason = textOrAbsent(form.reason);
  if (reason) record.reason = reason;
  return [{ op: "insert", collection: "leaves", record }];
}

export function planDeleteLeave(row: { id: string } | null): Write[] {
  if (!row) refuse("NOT_FOUND");
  return [{ op: "delete", collection: "leaves", id: row.id }];
}
