import { foldArabicDigits } from "../../core/digits";
// Calendar dates as users type and read them (DD/MM/YYYY) against the stored form (YYYY-MM-DD).

const displayPattern = /^(\d{1,2})[/.-](\d{1,2})[/.-](\d{4})$/;

export function daysInMonth(year: number, month: number): number {
  return new Date(Date.UTC(year, month, 0)).getUTCDate();
}

const pad2 = (n: number) => String(n).padStart(2, "0");

/**
 * A typed day/month/year (1 or 2 digits for day and month, 4 for the year, separated by "/", "-"
 * or ".") as YYYY-MM-DD; null for anything that is not a real calendar day.
 */
export function parseDisplayDate(text: string): string | null {
  const match = displayPattern.exec(foldArabicDigits(text).trim());
  if (!match) return null;
  const day = Number(match[1]);
  const month = Number(match[2]);
  const year = Number(match[3]);
  if (month < 1 || month > 12) return null;
  if (day < 1 || day > daysInMonth(year, month)) return null;
  return `${String(year).padStart(4, "0")}-${pad2(month)}-${pad2(day)}`;
}

/** YYYY-MM-DD as DD/MM/YYYY; an empty value stays empty, and a malformed one is shown as it is. */
export function isoToDisplayDate(iso: string | null | undefined): string {
  if (!iso) return "";
  const match = /^(\d{4})-(\d{2})-(\d{2})/.exec(iso);
  return match ? `${match[3]}/${match[2]}/${match[1]}` : iso;
}

/** Only a text of 8 or more characters is marked as wrong, so a date being typed is not. */
export function isMarkedInvalid(text: string): boolean {
  return text.trim().length >= 8 && parseDisplayDate(text) === null;
}

/** What a field does with a newly typed text: the date to report (if any) and whether it is marked wrong. */
export interface DateEntry {
  report?: string;
  invalid: boolean;
}

/**
 * An empty text reports "" only for a field that may be emptied (a birthday) and only when it held
 * a date, so the stored date can be cleared; a complete date reports itself when it changed.
 */
export function dateEntry(text: string, value: string, clearable: boolean): DateEntry {
  if (text.trim() === "") return clearable && value !== "" ? { report: "", invalid: false } : { invalid: false };
  const parsed = parseDisplayDate(text);
  if (parsed) return parsed !== value ? { report: parsed, invalid: false } : { invalid: false };
  return { invalid: isMarkedInvalid(text) };
}
