// The writers of derived cash rows: the rows that belong to a business record (a visit's cash
// revenue, an expense, an advance, a day's closing difference) and are kept in step by that
// record's own actions. Plain functions, so queued actions can share them.
import { unsignedAmounts } from "../cashBox";
import type { Write } from "../adapter";
import { cashTypeDirection, isCashType, type CashDirection } from "../domain";
import type { CashTransactionRow, RecordOf } from "../records";
import { newId, nowIso } from "../time";
import type { StoreContext } from "./context";
import type { Stamp } from "./plans/stamp";
import { refuse } from "./refusals";
import { amountFault } from "../money";

/** A movement of the drawer as an action describes it. */
export interface CashMovement {
  type: string;
  /** In its currency; stored without sign. */
  amount: number;
  currency: string;
  exchange_rate: number;
  date: string;
  party_name?: string | null;
  notes?: string | null;
  /** Default: the type's own direction, else "in". */
  direction?: CashDirection;
}

export interface DerivedCashRowSpec extends CashMovement {
  ref_type: string;
  ref_id: string;
}

export function defaultDirection(type: string): CashDirection {
  return isCashType(type) ? cashTypeDirection[type] : "in";
}

/** The cash row's values for a wanted derived row (without id, type, ref and creation). */
function derivedValues(wanted: DerivedCashRowSpec) {
  const { amount, amount_syp } = unsignedAmounts(wanted.amount, wanted.currency, wanted.exchange_rate);
  return {
    direction: wanted.direction ?? defaultDirection(wanted.type),
    amount,
    currency: wanted.currency,
    exchange_rate: wanted.exchange_rate,
    amount_syp,
    party_name: wanted.party_name ?? null,
    notes: wanted.notes ?? null,
    date: wanted.date,
  };
}

/**
 * The writes that leave exactly one row for (type, ref_type, ref_id), given the rows stored for it
 * now: the first is rewritten in place (its id, author and creation time stay) and any other is
 * deleted; without one a row is inserted.
 */
export function derivedCashWrites(existing: readonly CashTransactionRow[], wanted: DerivedCashRowSpec, stamp: Stamp): Write[] {
  const values = derivedValues(wanted);
  const [first, ...others] = existing;
  if (first) {
    return [
      { op: "update", collection: "cash_transactions", id: first.id, record: values },
      ...others.map((extra): Write => ({ op: "delete", collection: "cash_transactions", id: extra.id })),
    ];
  }
  const row: RecordOf<"cash_transactions"> = {
    id: stamp.newId(),
    type: wanted.type,
    ...values,
    ref_type: wanted.ref_type,
    ref_id: wanted.ref_id,
    created_at: stamp.now,
  };
  if (stamp.actor) row.created_by = stamp.actor.id;
  // Texts without a value are left out of an insert.
  if (row.party_name === null) delete row.party_name;
  if (row.notes === null) delete row.notes;
  return [{ op: "insert", collection: "cash_transactions", record: row }];
}

/** Deletes of the given rows. */
export function deleteWrites(collection: Write["collection"], rows: readonly { id: string }[]): Write[] {
  return rows.map((row): Write => ({ op: "delete", collection, id: row.id }));
}

/**
 * Refuses INVALID_AMOUNT for an amount that is not a number or a rate that is not a number above 0:
 * a foreign amount is never valued at a rate of 0 (or 1 for want of one); then, for an amount in
 * `currency` (SYP when not given), AMOUNT_TOO_LARGE or AMOUNT_NOT_WHOLE (`requireBookable`).
 */
export function requireAmountAndRate(amount: unknown, rate: unknown, currency?: string | null): asserts amount is number {
  if (typeof amount !== "number" || !Number.isFinite(amount)) refuse("INVALID_AMOUNT");
  if (typeof rate !== "number" || !Number.isFinite(rate) || rate <= 0) refuse("INVALID_AMOUNT");
  requireBookable(amount, currency, rate);
}

/**
 * Refuses AMOUNT_TOO_LARGE for an amount (or its SYP value) above `largestAmount`, and
 * AMOUNT_NOT_WHOLE for lira with a fraction: every sum of the books then stays exact and a count of
 * the drawer can match it. No currency means SYP.
 */
export function requireBookable(amount: number, currency?: string | null, rate = 1): void {
  const fault = amountFault(amount, currency, rate);
  if (fault) refuse(fault);
}
