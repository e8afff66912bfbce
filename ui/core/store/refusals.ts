// Business refusals: errors whose message is an upper-case code, optionally ":" and an amount.
// Dialogs show a fixed Arabic text for the codes they know.

export const refusalCodes = [
  "COMPLETED_APPOINTMENT",
  "HAS_PAYMENTS",
  "HAS_DEBTS",
  "DEBT_HAS_REPAYMENTS",
  "CREDIT_WOULD_ORPHAN",
  "AMOUNT_BELOW_PAID",
  "DERIVED_CASH_ROW_PROTECTED",
  "DERIVED_ADJUSTMENT_PROTECTED",
  /** A checkout of a visit that is no longer open (already completed, cancelled, no-show or gone). */
  "APPOINTMENT_NOT_OPEN",
  /** An amount or rate that is not a usable number (not finite, below 0, a rate of 0). */
  "INVALID_AMOUNT",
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
] as const;

export type RefusalCode = (typeof refusalCodes)[number];

export class BusinessRefusal extends Error {
  constructor(
    readonly code: RefusalCode,
    readonly amount?: number,
  ) {
    super(amount === undefined ? code : `${code}:${amount}`);
    this.name = "BusinessRefusal";
  }
}

export function refuse(code: RefusalCode, amount?: number): never {
  throw new BusinessRefusal(code, amount);
}
