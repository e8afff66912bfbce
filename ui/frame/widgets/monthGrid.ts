// The month calendar's grid, Saturday first.
import { daysInMonth } from "./dateText";

export const weekdayHeaders = ["السبت", "الأحد", "الإثنين", "الثلاثاء", "الأربعاء", "الخميس", "الجمعة"] as const;

/** The column of a weekday (0 = Sunday) in a week that starts on Saturday. */
export function saturdayFirstIndex(weekday: number): number {
  return (weekday + 1) % 7;
}

/** Empty cells before the 1st, then the day numbers of the month (month 1..12). */
export function monthCells(year: number, month: number): (number | null)[] {
  const firstWeekday = new Date(year, month - 1, 1, 12).getDay();
  const cells: (number | null)[] = Array.from({ length: saturdayFirstIndex(firstWeekday) }, () => null);
  for (let day = 1; day <= daysInMonth(year, month); day++) cells.push(day);
  return cells;
}

const pad2 = (n: number) => String(n).padStart(2, "0");

export function isoDate(year: number, month: number, day: number): string {
  return `${year}-${pad2(month)}-${pad2(day)}`;
}

/** The month after (step 1) or before (step -1), across the year's end. */
export function stepMonth(year: number, month: number, step: 1 | -1): { year: number; month: number } {
  const index = year * 12 + (month - 1) + step;
  return { year: Math.floor(index / 12), month: (index % 12) + 1 };
}
