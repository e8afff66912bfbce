// How a barber is paid (commission only, or a fixed daily, weekly or monthly wage beside it), and
// what a barber's record means where a field is missing. The pay itself is worked out in ./pay.ts.

export const payModels = ["commission", "daily", "weekly", "monthly"] as const;
export type PayModel = (typeof payModels)[number];

export function isPayModel(value: unknown): value is PayModel {
  return typeof value === "string" && (payModels as readonly string[]).includes(value);
}

/**
 * What a barber's record means where a field is missing, as the database's column defaults write
 * it and the store (`normalizeBarber`), the booking and the pay read it: commission only, no fixed
 * wage, a commission rate of 0 (no commission is paid on a rate she was never given), weeks from
 * Saturday (6), 14 days of annual leave, 09:00 to 21:00 with a 15-minute break around her visits.
 * A missing break counts as none only where her required working minutes are worked out (pay.ts).
 */
export const barberDefaults = {
  pay_model: "commission",
  fixed_wage: 0,
  commission_rate: 0,
  week_start_day: 6,
  annual_leave_days: 14,
  start_time: "09:00",
  end_time: "21:00",
  break_minutes: 15,
} as const;

/**
 * The commission rate the barber's form offers: a new barber's form starts from it, a stored barber
 * without a rate is shown it, and choosing commission over a rate of 0 brings it back.
 */
export const offeredCommissionRate = 40;
