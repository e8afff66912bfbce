// HR rules: the days of a leave, a barber's paid-leave balance for the year, and the attendance
// sheet's entries (filled from the stored rows, and what a save sends).
import type { AttendanceStatus } from "../core/domain";
import { readNumber, type NumberRule } from "../frame/kit";

function dayNumber(date: string): number | null {
  const m = /^(\d{4})-(\d{2})-(\d{2})$/.exec(date);
  if (!m) return null;
  return Date.UTC(Number(m[1]), Number(m[2]) - 1, Number(m[3])) / 86_400_000;
}

/** Calendar days from the first to the last, both counted; 0 when either is missing or the last is before the first. */
export function leaveDaysBetween(first: string, last: string): number {
  if (first === "" || last === "") return 0;
  const a = dayNumber(first);
  const b = dayNumber(last);
  if (a === null || b === null) return 0;
  const days = Math.round(b - a + 1);
  return days > 0 ? days : 0;
}

/** What the days field becomes when a date changes. */
export function leaveDaysField(first: string, last: string): number {
  return leaveDaysBetween(first, last) || 1;
}

export interface LeaveBalance {
  allowance: number;
  used: number;
  rest: number;
}

/** The year's balance: paid leaves whose first day is in `year` count against the allowance. */
export function leaveBalance(
  allowance: number | null | undefined,
  leaves: readonly { barber_id: string; kind: string; from_date: string; days: number }[],
  barberId: string,
  year: string,
): LeaveBalance {
  const due = allowance ?? 0;
  let used = 0;
  for (const leave of leaves) {
    if (leave.barber_id === barberId && leave.kind === "paid" && leave.from_date.startsWith(year)) used += leave.days;
  }
  return { allowance: due, used, rest: due - used };
}

/** The question asked before a paid leave longer than what is left; null when none is asked. */
export function leaveBalanceQuestion(kind: string, rest: number, days: number, figure: (n: number) => string = String): string | null {
  if (kind !== "paid" || days <= rest) return null;
  return `الرصيد المتبقي (${figure(rest)} يوم) أقل من مدة الإجازة (${figure(days)} يوم). المتابعة؟`;
}

/** The line over the bookings a recorded leave falls on. */
export function leaveBookingsHead(name: string, count: number, figure: (n: number) => string = String): string {
  return `سُجّلت الإجازة، وفي أيامها ${figure(count)} من مواعيد ${name} المحجوزة — أعيدي إسنادها لصانعة أخرى أو أبلغي الزبونات:`;
}

/** The leave is recorded but her bookings in its days could not be read. */
export function leaveBookingsUnread(name: string): string {
  return `سُجّلت الإجازة، لكن تعذّرت قراءة مواعيد ${name} في أيامها — راجعي المواعيد من صفحة المواعيد.`;
}

export const leaveDaysLabel = "عدد الأيام";
export const leaveLastDayLabel = "آخر يوم";
export const adjustmentAmountLabel = "المبلغ";

/** Whether an add button may be pressed: a barber chosen, and the number not typed as 0 or less. */
export function addReady(barberId: string, typed: number | null, text: string): boolean {
  return barberId !== "" && text.trim() !== "" && (typed === null || typed > 0);
}

export type LeaveCheck = { ok: true; days: number } | { ok: false; message: string };

/** The days field's rule: a whole number from 1 on. */
export const leaveDaysRule: NumberRule = { label: leaveDaysLabel, min: 1, whole: true, empty: "required" };

/** The leave form's checks on save: the days field's rule, then a last day not before the first. */
export function checkLeave(daysText: string, from: string, to: string): LeaveCheck {
  const days = readNumber(daysText, leaveDaysRule);
  if (!days.ok) return { ok: false, message: days.message };
  if (to < from) return { ok: false, message: `${leaveLastDayLabel}: يجب ألا يسبق أول يوم` };
  return { ok: true, days: days.value ?? 0 };
}

/** The reward or penalty amount's rule: above 0 (the field shows nothing for 0). */
export const adjustmentAmountRule: NumberRule = { label: adjustmentAmountLabel, min: 0, empty: "required" };

export interface SheetEntry {
  status: AttendanceStatus | string;
  check_in: string;
  check_out: string;
  notes: string;
}

export interface SheetBarber {
  id: string;
  start_time?: string | null;
  end_time?: string | null;
}

export interface StoredAttendance {
  barber_id: string;
  status: string;
  check_in?: string | null;
  check_out?: string | null;
  notes?: string | null;
}

/** Each barber's entry: from her stored row of the day, else present with her own hours. */
export function fillSheet(barbers: readonly SheetBarber[], rows: readonly StoredAttendance[]): Record<string, SheetEntry> {
  const byBarber = new Map(rows.map((r) => [r.barber_id, r]));
  const sheet: Record<string, SheetEntry> = {};
  for (const b of barbers) {
    const row = byBarber.get(b.id);
    sheet[b.id] = row
      ? {
          status: row.status,
          check_in: row.check_in || b.start_time || "",
          check_out: row.check_out || b.end_time || "",
          notes: row.notes ?? "",
        }
      : { status: "present", check_in: b.start_time ?? "", check_out: b.end_time ?? "", notes: "" };
  }
  return sheet;
}

/** What decides a refill: the barbers with their hours and the stored rows' content, not their identity. */
export function sheetKey(date: string, barbers: readonly SheetBarber[], rows: readonly StoredAttendance[]): string {
  return JSON.stringify([
    date,
    barbers.map((b) => [b.id, b.start_time, b.end_time]),
    rows.map((r) => [r.barber_id, r.status, r.check_in, r.check_out, r.notes]).sort(),
  ]);
}

const timedStatuses = new Set(["present", "late"]);

/** The entries a save sends: times only for present and late, blanks left out. */
export function sheetEntries(barbers: readonly SheetBarber[], sheet: Readonly<Record<string, SheetEntry>>) {
  return barbers.flatMap((b) => {
    const e = sheet[b.id];
    if (!e) return [];
    const timed = timedStatuses.has(e.status);
    const notes = e.notes.trim();
    return [
      {
        barber_id: b.id,
        status: e.status,
        ...(timed && e.check_in ? { check_in: e.check_in } : {}),
        ...(timed && e.check_out ? { check_out: e.check_out } : {}),
        ...(notes ? { notes } : {}),
      },
    ];
  });
}
