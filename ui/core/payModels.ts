// How a barber is paid (commission only, or a fixed daily, weekly or monthly wage beside it), and
// what a barber's record means where a field is missing. The pay itself is worked out in ./pay.ts.

export const payModels = ["commission", "daily", "weekly", "monthly"] as const;
export type PayModel = (typeof payModels)[number];

export function isPayModel(value: unknown): value is PayModel {
  return typeof value === "string" && (payModels as readonly string[]).includes(value);
}

/** What a barber's record means where a field is missing; a new barber's form starts from these. */
export const barberDefaults = {
  pay_model: "commission",
  fixed_wage: 0,
  commission_rate: 40,
  week_start_day: 6,
  annual_leave_days: 14,
  start_time: "09:00",
  end_time: "21:00",
  break_minutes: 15,
} as const;
