// The settings page's own rules: the salon's phone numbers, the count of automatic backups, the
// week of working hours, inserting a placeholder into a message template and the text of a failure.
import { foldArabicDigits } from "../core/digits";
import { autoBackupKeep } from "../core/store/backupActions";
import { timeToMinutes } from "../core/time";
import type { WorkingDay } from "../core/workingHours";
import { refusalLine, refusalLinesAt } from "../frame/kit/refusalLines";

/** A digit or "+" followed by 5 to 19 digits, blanks, hyphens or parentheses. */
export const salonPhonePattern = /^[+0-9][0-9\s\-()]{5,19}$/;

/** Empty (the numbers are optional) or a telephone number as people write one, in either script's digits. */
export function isValidSalonPhone(value: string): boolean {
  const trimmed = foldArabicDigits(value).trim();
  return trimmed === "" || salonPhonePattern.test(trimmed);
}

/** The keep field as typed: its leading digits (of either script), clamped to 3..30; nothing to read gives 7. */
export function parseBackupKeepField(typed: string): number {
  const n = Number.parseInt(foldArabicDigits(typed).trim(), 10);
  if (Number.isNaN(n)) return 7;
  return Math.min(30, Math.max(3, n));
}

/** What the keep field shows for the stored setting: the count the exit backup really keeps. */
export function backupKeepFieldText(stored: string | null): string {
  return String(autoBackupKeep(stored));
}

export const weekdayNames = ["الأحد", "الإثنين", "الثلاثاء", "الأربعاء", "الخميس", "الجمعة", "السبت"] as const;

const timeFieldPattern = /^\d{1,2}:\d{2}$/;

/** The first open day whose times are unreadable or do not close after they open, as its line; else null. */
export function workingWeekError(days: readonly WorkingDay[]): string | null {
  for (const [i, day] of days.entries()) {
    if (day.closed) continue;
    const name = weekdayNames[i] ?? "";
    const open = day.open.trim();
    const close = day.close.trim();
    if (!timeFieldPattern.test(open) || !timeFieldPattern.test(close)) {
      return `صيغة الوقت غير صالحة يوم ${name} — استخدم نمط ساعة:دقيقة (مثال 09:00).`;
    }
    if (timeToMinutes(close) <= timeToMinutes(open)) return `وقت الإغلاق يجب أن يكون بعد الفتح يوم ${name}.`;
  }
  return null;
}

/** The week with day `from`'s three values on every day. */
export function copyDayToWeek(days: readonly WorkingDay[], from: number): WorkingDay[] {
  const source = days[from];
  return days.map(() => ({ ...(source as WorkingDay) }));
}

/** The text with `token` in place of the selection [start, end), and where the caret goes after it. */
export function insertAtSelection(text: string, start: number, end: number, token: string): { text: string; caret: number } {
  const from = Math.max(0, Math.min(start, end, text.length));
  const to = Math.min(text.length, Math.max(start, end));
  return { text: text.slice(0, from) + token + text.slice(to), caret: from + token.length };
}

/** The store's refusals that the settings page can meet. */
export const settingsRefusalTexts = refusalLinesAt.settings;

/**
 * A failure as the page shows it after its prefix: a known refusal's line, an error's message, a
 * text as it is, else its JSON form.
 */
export function failureText(failure: unknown): string {
  if (failure instanceof Error) {
    const refused = refusalLine(failure, settingsRefusalTexts);
    if (refused !== null) return refused;
    return failure.message || "خطأ غير معروف";
  }
  if (typeof failure === "string") return failure || "خطأ غير معروف";
  try {
    const json = JSON.stringify(failure);
    if (json !== undefined && json !== "") return json;
  } catch {
    // A cycle or a big integer: nothing better to say.
  }
  return "خطأ غير معروف";
}
