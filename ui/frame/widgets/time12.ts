// The time picker's twelve-hour dial against stored 24-hour "HH:MM" texts.

export type DayPeriod = "am" | "pm";

export interface Time12 {
  /** 1..12 */
  hour: number;
  minute: number;
  period: DayPeriod;
}

const timePattern = /^(\d{1,2}):(\d{2})$/;

/** "HH:MM" on the twelve-hour dial; anything else reads as 9:00 in the morning. */
export function parseTime12(value: string | null | undefined): Time12 {
  const match = timePattern.exec(value ?? "");
  if (!match) return { hour: 9, minute: 0, period: "am" };
  const hours = Number(match[1]);
  return { hour: hours % 12 === 0 ? 12 : hours % 12, minute: Number(match[2]), period: hours >= 12 ? "pm" : "am" };
}

const pad2 = (n: number) => String(n).padStart(2, "0");

/** The 24-hour text of a dial position: 12 am is "00", 12 pm is "12". */
export function toTime24(hour: number, minute: number, period: DayPeriod): string {
  return `${pad2((hour % 12) + (period === "pm" ? 12 : 0))}:${pad2(minute)}`;
}

/** 0 and every multiple of the step below 60, with the current minute put in order when it is off the step. */
export function minuteOptions(step: number, current: number): number[] {
  const safeStep = Number.isFinite(step) && step >= 1 ? Math.floor(step) : 5;
  const minutes: number[] = [];
  for (let m = 0; m < 60; m += safeStep) minutes.push(m);
  if (!minutes.includes(current)) {
    minutes.push(current);
    minutes.sort((a, b) => a - b);
  }
  return minutes;
}

export const periodLabels: Record<DayPeriod, string> = { am: "صباحاً", pm: "مساءً" };
