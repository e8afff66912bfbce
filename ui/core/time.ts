// Identifiers, the clock and calendar helpers. Every rule that needs "now" or "today" takes it
// from a Clock, so the store's clock (fixed in tests) is the only source of time.

/** A range of local year-month-day dates, both ends included. */
export interface DateRange {
  from: string;
  to: string;
}

export interface Clock {
  now(): Date;
}

export const systemClock: Clock = { now: () => new Date() };

/** A new random UUID text: every id the interface creates. */
export function newId(): string {
  return crypto.randomUUID();
}

/** ISO-8601 UTC with milliseconds, as 2025-03-01T09:15:00.000Z. */
export function nowIso(clock: Clock): string {
  return clock.now().toISOString();
}

function pad2(n: number): string {
  return String(n).padStart(2, "0");
}

/** A moment's local calendar date, year-month-day. */
export function toLocalIsoDate(moment: Date): string {
  return `${moment.getFullYear()}-${pad2(moment.getMonth() + 1)}-${pad2(moment.getDate())}`;
}

/** The UTC ISO times at which a local calendar day (year-month-day) starts and the next one starts. */
export function localDayBounds(date: string): { from: string; to: string } {
  const [y = 0, m = 1, d = 1] = date.split("-").map(Number);
  return { from: new Date(y, m - 1, d).toISOString(), to: new Date(y, m - 1, d + 1).toISOString() };
}

/**
 * The local day of a stored moment: an ISO time with its zone read as that moment, a text that
 * begins with a date as that date; "" for anything else.
 */
export function localDayOf(stamp: string): string {
  if (/^\d{4}-\d{2}-\d{2}T.*(Z|[+-]\d{2}:?\d{2})$/.test(stamp)) {
    const moment = new Date(stamp);
    if (!Number.isNaN(moment.getTime())) return toLocalIsoDate(moment);
  }
  return /^\d{4}-\d{2}-\d{2}/.test(stamp) ? stamp.slice(0, 10) : "";
}

/** Today's local date, year-month-day. */
export function localToday(clock: Clock): string {
  return toLocalIsoDate(clock.now());
}

/** The local hours and minutes of now, "HH:MM". */
export function localTimeNow(clock: Clock): string {
  const moment = clock.now();
  return `${pad2(moment.getHours())}:${pad2(moment.getMinutes())}`;
}

/** Minutes after midnight of an "H:MM" or "HH:MM" text, unchecked. */
export function timeToMinutes(time: string): number {
  const [hours = "0", minutes = "0"] = time.split(":");
  return Number(hours) * 60 + Number(minutes);
}

/** "HH:MM" of minutes after midnight; no wrap at midnight (1500 gives 25:00). */
export function minutesToTime(minutes: number): string {
  return `${pad2(Math.floor(minutes / 60))}:${pad2(minutes % 60)}`;
}

export function addMinutesToTime(time: string, minutes: number): string {
  return minutesToTime(timeToMinutes(time) + minutes);
}

export function formatDuration(minutes: number): string {
  if (minutes < 60) return `${minutes} دقيقة`;
  const hours = Math.floor(minutes / 60);
  const rest = minutes % 60;
  return rest === 0 ? `${hours} ساعة` : `${hours} ساعة و${rest} دقيقة`;
}

export const weekdayNames = ["الأحد", "الإثنين", "الثلاثاء", "الأربعاء", "الخميس", "الجمعة", "السبت"] as const;

export const monthNames = [
  "كانون الثاني",
  "شباط",
  "آذار",
  "نيسان",
  "أيار",
  "حزيران",
  "تموز",
  "آب",
  "أيلول",
  "تشرين الأول",
  "تشرين الثاني",
  "كانون الأول",
] as const;

/** A year-month-day text as a local calendar day (noon, so no zone shift moves it). */
function localDay(date: string): Date {
  const [y = "0", m = "1", d = "1"] = date.split("-");
  return new Date(Number(y), Number(m) - 1, Number(d), 12);
}

/** The date n days later (n may be negative), by local calendar arithmetic. */
export function addDays(date: string, n: number): string {
  const day = localDay(date);
  day.setDate(day.getDate() + n);
  return toLocalIsoDate(day);
}

function ymd(date: string): [number, number, number] {
  const [y = "0", m = "1", d = "1"] = date.split("-");
  return [Number(y), Number(m), Number(d)];
}

const dayMs = 86_400_000;

/** Days since 1970-01-01 of a calendar date, without any time zone. */
export function dayNumber(date: string): number {
  const [y, m, d] = ymd(date);
  return Math.round(Date.UTC(y, m - 1, d) / dayMs);
}

/** The calendar date of a day number. */
export function dateOfDayNumber(n: number): string {
  return new Date(n * dayMs).toISOString().slice(0, 10);
}

/** The days from..to, both included; 0 when from is after to. */
export function daysInRange(from: string, to: string): number {
  const days = dayNumber(to) - dayNumber(from) + 1;
  return days > 0 ? days : 0;
}

/** Calendar months the period touches; days are ignored. 0 when not above 0. */
export function countMonths(from: string, to: string): number {
  const [fy, fm] = ymd(from);
  const [ty, tm] = ymd(to);
  const months = (ty - fy) * 12 + (tm - fm) + 1;
  return months > 0 ? months : 0;
}

/** Each calendar month the range from..to touches: its year-month, its days and the range's days in it. */
export function monthsOfRange(from: string, to: string): { month: string; monthDays: number; days: number }[] {
  const out: { month: string; monthDays: number; days: number }[] = [];
  if (from > to) return out;
  let [y, m] = ymd(from);
  const last = dayNumber(to);
  let start = dayNumber(from);
  while (start <= last) {
    const monthDays = new Date(Date.UTC(y, m, 0)).getUTCDate();
    const monthEnd = Math.round(Date.UTC(y, m - 1, monthDays) / dayMs);
    const end = Math.min(monthEnd, last);
    out.push({ month: `${y}-${pad2(m)}`, monthDays, days: end - start + 1 });
    start = monthEnd + 1;
    m += 1;
    if (m > 12) {
      m = 1;
      y += 1;
    }
  }
  return out;
}

/** The date itself, or the latest earlier date whose weekday (0 = Sunday) is weekStartDay. */
export function weekStartOf(date: string, weekStartDay: number): string {
  const n = dayNumber(date);
  const weekday = (((n + 4) % 7) + 7) % 7; // 1970-01-01 was a Thursday
  const back = (((weekday - weekStartDay) % 7) + 7) % 7;
  return dateOfDayNumber(n - back);
}

/** 0 (Sunday) to 6 of a date taken as a local calendar day. */
export function weekdayOf(date: string): number {
  return localDay(date).getDay();
}

/** "weekday day month year", as الإثنين 6 تشرين الأول 2026. */
export function formatDateLabel(date: string): string {
  const day = localDay(date);
  return `${weekdayNames[day.getDay()]} ${day.getDate()} ${monthNames[day.getMonth()]} ${day.getFullYear()}`;
}
