// The salon's working week, kept in the setting salon_working_hours as JSON text.
import { weekdayOf } from "./time";

export interface WorkingDay {
  closed: boolean;
  open: string;
  close: string;
}

export const defaultOpenTime = "09:00";
export const defaultCloseTime = "21:00";

function defaultDay(): WorkingDay {
  return { closed: false, open: defaultOpenTime, close: defaultCloseTime };
}

/** Seven open days, Sunday first. */
export const defaultWorkingHours: readonly WorkingDay[] = Object.freeze(
  Array.from({ length: 7 }, () => Object.freeze(defaultDay())),
);

export const timePattern = /^\d{1,2}:\d{2}$/;

export function validTimeOr(value: unknown, fallback: string): string {
  if (typeof value !== "string") return fallback;
  const trimmed = value.trim();
  return timePattern.test(trimmed) ? trimmed : fallback;
}

/** Seven days from the setting's text; anything unreadable falls back day by day to the defaults. */
export function parseWorkingHours(text: string | null | undefined): WorkingDay[] {
  let parsed: unknown = null;
  if (typeof text === "string" && text !== "") {
    try {
      parsed = JSON.parse(text);
    } catch {
      parsed = null;
    }
  }
  const list: unknown[] = Array.isArray(parsed) ? parsed : [];
  return Array.from({ length: 7 }, (_, i) => {
    const entry = list[i];
    if (typeof entry !== "object" || entry === null || Array.isArray(entry)) return defaultDay();
    const day = entry as Record<string, unknown>;
    return {
      closed: typeof day.closed === "boolean" ? day.closed : false,
      open: validTimeOr(day.open, defaultOpenTime),
      close: validTimeOr(day.close, defaultCloseTime),
    };
  });
}

/** The entry of the date's weekday; a list that is not exactly seven days gives the defaults. */
export function workingHoursForDate(days: readonly unknown[], date: string): WorkingDay {
  const week = days.length === 7 ? parseWorkingHours(JSON.stringify(days)) : parseWorkingHours(null);
  return week[weekdayOf(date)] ?? defaultDay();
}
