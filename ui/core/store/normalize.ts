// How loaded rows become the store's lists: pay defaults filled in, rates reduced to the newest per
// currency, orders fixed. Flags and lists arrive decoded from the adapter. Dates, times and
// timestamps sort as texts.
import { barberDefaults } from "../payModels";
import type { BarberRow, ExchangeRateRow, UserRow } from "../records";
import type { Barber, User } from "./types";

export function normalizeBarber(row: BarberRow): Barber {
  const days = row.work_days;
  return {
    ...row,
    is_active: row.is_active === true,
    work_days: Array.isArray(days) ? days.filter((d): d is number => typeof d === "number") : [],
    pay_model: row.pay_model ? row.pay_model : barberDefaults.pay_model,
    fixed_wage: row.fixed_wage ? row.fixed_wage : barberDefaults.fixed_wage,
    week_start_day: row.week_start_day ?? barberDefaults.week_start_day,
    annual_leave_days: row.annual_leave_days ?? barberDefaults.annual_leave_days,
  };
}

export function normalizeUser(row: UserRow): User {
  const { allowed_pages: stored, ...rest } = row;
  const pages = stored;
  const user: User = { ...rest, is_active: row.is_active === true };
  if (Array.isArray(pages)) user.allowed_pages = pages.filter((p): p is string => typeof p === "string");
  return user;
}

function compareText(a: string | null | undefined, b: string | null | undefined): number {
  const x = a ?? "";
  const y = b ?? "";
  return x < y ? -1 : x > y ? 1 : 0;
}

export function ascendingBy<T>(key: (row: T) => string | null | undefined): (a: T, b: T) => number {
  return (a, b) => compareText(key(a), key(b));
}

export function descendingBy<T>(key: (row: T) => string | null | undefined): (a: T, b: T) => number {
  return (a, b) => compareText(key(b), key(a));
}

export function bySortOrder<T extends { sort_order?: number | null }>(a: T, b: T): number {
  return (a.sort_order ?? 0) - (b.sort_order ?? 0);
}

/** The newest rate row of each currency code. */
export function newestRates(rows: ExchangeRateRow[]): ExchangeRateRow[] {
  const seen = new Set<string>();
  const newest: ExchangeRateRow[] = [];
  // Reversed first, so that of two rows stamped alike the one stored later wins.
  for (const row of [...rows].reverse().sort(descendingBy((r) => r.created_at))) {
    if (seen.has(row.currency_code)) continue;
    seen.add(row.currency_code);
    newest.push(row);
  }
  return newest;
}
