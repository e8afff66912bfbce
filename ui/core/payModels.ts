// How a barber is paid (commission only, or a fixed daily, weekly or monthly wage beside it), and
// what a barber's record means where a field is missing. The pay itself is worked out in ./pay.ts.
import { numberDefault, textDefault } from "./columns";

export const payModels = ["commission", "daily", "weekly", "monthly"] as const;
export type PayModel = (typeof payModels)[number];

export function isPayModel(value: unknown): value is PayModel {
  return typeof value === "string" && (payModels as readonly string[]).includes(value);
}

function defaultPayModel(): PayModel {
  const model = textDefault("barbers", "pay_model");
  if (!isPayModel(model)) throw new Error(`barbers.pay_model: the default ${model} is not a pay model`);
  return model;
}

/** A day of the week as a barber's week starts on it: Sunday 0 to Saturday 6. */
export type WeekDay = 0 | 1 | 2 | 3 | 4 | 5 | 6;

function defaultWeekStart(): WeekDay {
  const day = numberDefault("barbers", "week_start_day");
  if (!Number.isInteger(day) || day < 0 || day > 6) throw new Error(`barbers.week_start_day: the default ${day} is not a day of the week`);
  return day as WeekDay;
}

/**
 * What a barber's record means where a field is missing: the column defaults the data file writes
 * (columns.json), as the store (`normalizeBarber`), the booking and the pay read them: her pay model,
 * fixed wage and commission rate (no commission is paid on a rate she was never given), her week's
 * first day, her days of annual leave, and her working hours with a break around her visits. A
 * missing break counts as none only where her required working minutes are worked out (pay.ts).
 */
export const barberDefaults = Object.freeze({
  pay_model: defaultPayModel(),
  fixed_wage: numberDefault("barbers", "fixed_wage"),
  commission_rate: numberDefault("barbers", "commission_rate"),
  week_start_day: defaultWeekStart(),
  annual_leave_days: numberDefault("barbers", "annual_leave_days"),
  start_time: textDefault("barbers", "start_time"),
  end_time: textDefault("barbers", "end_time"),
  break_minutes: numberDefault("barbers", "break_minutes"),
});

/**
 * The commission rate the barber's form offers: a new barber's form starts from it, a stored barber
 * without a rate is shown it, and choosing commission over a rate of 0 brings it back.
 */
export const offeredCommissionRate = 40;
