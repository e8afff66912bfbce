// The periods a report or a statement is read for: today, the week from Sunday, the month, all, or
// a custom range, as year-month-day texts, both ends included. Pure: "today" is the caller's (the
// selected working day for the period report, the local clock's day for the statements and HR
// reports).
import type { DateRange } from "./periodRows";
import { dateOfDayNumber, dayNumber, weekStartOf } from "./time";

export type { DateRange };

export type PeriodKey = "today" | "week" | "month" | "all" | "custom";

export const periodLabels: Record<PeriodKey, string> = {
  today: "اليوم",
  week: "هذا الأسبوع",
  month: "هذا الشهر",
  all: "كل الفترات",
  custom: "مخصص",
};

/** The buttons' order; "all" only where the page offers it. */
export function periodKeys(offerAll: boolean): PeriodKey[] {
  return offerAll ? ["today", "week", "month", "all", "custom"] : ["today", "week", "month", "custom"];
}

export const allRange: DateRange = { from: "0000-01-01", to: "9999-12-31" };

export function periodRange(key: PeriodKey, customFrom: string, customTo: string, today: string): DateRange {
  switch (key) {
    case "today":
      return { from: today, to: today };
    case "week":
      return { from: weekStartOf(today, 0), to: today };
    case "month":
      return { from: `${today.slice(0, 7)}-01`, to: today };
    case "all":
      return allRange;
    case "custom":
      return { from: customFrom, to: customTo };
  }
}

/** The first of today's month: where a custom range starts. */
export function firstOfMonth(today: string): string {
  return `${today.slice(0, 7)}-01`;
}

/** A row's date lies in the range (text comparison). */
export function inRange(date: string | null | undefined, range: DateRange): boolean {
  return !!date && range.from <= date && date <= range.to;
}

/** "للفترة", or "(كل الفترات)" for the whole history. */
export function periodWord(key: PeriodKey): string {
  return key === "all" ? "(كل الفترات)" : "للفترة";
}

/** The period presets of the customers' and barbers' statements. */
export type StatementPreset = "this" | "last" | "all";

export const statementPresets: readonly (readonly [StatementPreset, string])[] = [
  ["this", "هذا الشهر"],
  ["last", "الشهر الماضي"],
  ["all", "كل الوقت"],
];

/** A statement preset's range: this month to today, the whole previous month, or all time to today. */
export function statementPresetRange(preset: StatementPreset, today: string): DateRange {
  switch (preset) {
    case "this":
      return { from: firstOfMonth(today), to: today };
    case "last": {
      const lastDay = dateOfDayNumber(dayNumber(firstOfMonth(today)) - 1);
      return { from: firstOfMonth(lastDay), to: lastDay };
    }
    case "all":
      return { from: "2000-01-01", to: today };
  }
}
