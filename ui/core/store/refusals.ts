// Business refusals: every action either resolves or throws a `BusinessRefusal`, whose message is
// an upper-case code (with ":" and the amount for an orphaned credit) and whose `detail` carries
// what a screen needs to explain it. The screens' lines for each code are the kit's refusal table.

export const refusalCodes = [
  /** The row the action names does not exist (or is not among the loaded ones it must act on). */
  "NOT_FOUND",
  "COMPLETED_APPOINTMENT",
  "HAS_PAYMENTS",
  "HAS_DEBTS",
  "DEBT_HAS_REPAYMENTS",
  /** A payable of which something was paid is kept (its payments went out of the drawer). */
  "PAYABLE_HAS_PAYMENTS",
  /** Once something was paid, a debt's or payable's currency and rate stay as recorded. */
  "PAID_TERMS_LOCKED",
  /** Detail: the amount of store credit used elsewhere that would be left uncovered. */
  "CREDIT_WOULD_ORPHAN",
  /** Detail: the store credit the customer has. More was to be spent on a visit. */
  "CREDIT_BEYOND_BALANCE",
  /** Detail: what was paid, as the row holds it now. */
  "AMOUNT_BELOW_PAID",
  "DERIVED_CASH_ROW_PROTECTED",
  "DERIVED_ADJUSTMENT_PROTECTED",
  /** A checkout of a visit that is no longer open (already completed, cancelled, no-show or gone). */
  "APPOINTMENT_NOT_OPEN",
  /** A correction or undo of a visit that is not completed. */
  "APPOINTMENT_NOT_COMPLETED",
  /** Detail: the visit the barber is busy with and her break. */
  "BARBER_CONFLICT",
  /** No active barber is free for the visit. */
  "NO_BARBER_FREE",
  /** Nothing is left to pay (a debt, payable, installment or advance already paid). */
  "ALREADY_PAID",
  /** The walk-in customer is a fixed record. */
  "WALK_IN_PROTECTED",
  /** A customer with appointments is kept. */
  "CUSTOMER_HAS_APPOINTMENTS",
  /** A customer with debts is kept. */
  "CUSTOMER_HAS_DEBTS",
  /** An amount or rate that is not a usable number (not finite, below 0, a rate of 0). */
  "INVALID_AMOUNT",
  /** A repayment of a foreign debt or payable stored without its rate, sent without the rate it was recorded at. */
  "RATE_UNKNOWN",
  /** An amount, or its SYP value, above the largest the books take (`largestAmount`). */
  "AMOUNT_TOO_LARGE",
  /** An SYP amount with a fraction of a lira. */
  "AMOUNT_NOT_WHOLE",
  /** No user is logged in. */
  "NOT_LOGGED_IN",
  /** The action is the salon owner's alone. */
  "OWNER_ONLY",
  /** The user's role does not open the page the action belongs to. */
  "ACCESS_DENIED",
  /** The change would leave no active owner. */
  "LAST_OWNER",
  /** A PIN must be exactly four digits. */
  "PIN_INVALID",
  /** Another active user has the same PIN. */
  "PIN_IN_USE",
  /** Another user has the same username. */
  "USERNAME_IN_USE",
  /** A user's role must be one of the four roles. */
  "ROLE_INVALID",
  /** A date that is not a calendar day, or a last day before the first. */
  "INVALID_DATES",
  /** A whole number of days from 1 on was expected. */
  "INVALID_DAYS",
  /** A leave that shares a day with another of the same barber. Detail: that leave's days. */
  "LEAVE_OVERLAPS",
  /** A status or kind that is not one of its listed values. */
  "INVALID_CHOICE",
  /** Detail: how many visits a bulk close left completed before it failed, and why it failed. */
  "BULK_CLOSE_INCOMPLETE",
  /** A distribution while the active partners' shares add up to more than 100 %. Detail: the sum. */
  "SHARES_OVER_100",
  /** A distribution of a period that overlaps one already paid to a partner. Detail: her name and that period. */
  "PERIOD_OVERLAPS",
] as const;

export type RefusalCode = (typeof refusalCodes)[number];

/** The visit a barber is already busy with, as a booking conflict reports it. */
export interface ConflictDetail {
  appointment_id: string;
  start_time: string;
  duration_minutes: number;
  customer_name: string;
  break_minutes: number;
  /** The barber who is busy (the main one or a service's own). */
  barber_id?: string;
  barber_name?: string;
}

/** A bulk close that failed: the visits it completed all the same (none when its batch failed). */
export interface BulkCloseDetail {
  closed: number;
  cause: string;
}

/** What a refusal carries beside its code, by code. */
export interface RefusalDetails {
  CREDIT_WOULD_ORPHAN: { amount: number };
  CREDIT_BEYOND_BALANCE: { amount: number };
  BARBER_CONFLICT: ConflictDetail;
  BULK_CLOSE_INCOMPLETE: BulkCloseDetail;
  SHARES_OVER_100: { sum: number };
  PERIOD_OVERLAPS: { partner_name: string; period_from: string; period_to: string };
  LEAVE_OVERLAPS: { leave_id: string; from_date: string; to_date: string };
  /** In the row's currency, and in SYP at its rate. */
  AMOUNT_BELOW_PAID: { paid: number; paid_syp: number; currency: string };
}

export type RefusalDetail = RefusalDetails[keyof RefusalDetails];

export class BusinessRefusal extends Error {
  readonly detail?: RefusalDetail;

  /** A bare number stands for `{ amount }`. */
  constructor(
    readonly code: RefusalCode,
    detail?: RefusalDetail | number,
  ) {
    const full = typeof detail === "number" ? { amount: detail } : detail;
    super(full && "amount" in full ? `${code}:${full.amount}` : code);
    this.name = "BusinessRefusal";
    if (full) this.detail = full;
  }

  /** The orphaned credit's amount, for CREDIT_WOULD_ORPHAN. */
  get amount(): number | undefined {
    return this.detail && "amount" in this.detail ? this.detail.amount : undefined;
  }
}

export function refuse<C extends keyof RefusalDetails>(code: C, detail: RefusalDetails[C]): never;
export function refuse(code: Exclude<RefusalCode, keyof RefusalDetails>): never;
export function refuse(code: RefusalCode, detail?: RefusalDetail): never {
  throw new BusinessRefusal(code, detail);
}

export function isRefusal(error: unknown, code?: RefusalCode): error is BusinessRefusal {
  return error instanceof BusinessRefusal && (code === undefined || error.code === code);
}

/** The row, or NOT_FOUND. */
export function found<T>(row: T | null | undefined): T {
  if (row === null || row === undefined) refuse("NOT_FOUND");
  return row;
}
