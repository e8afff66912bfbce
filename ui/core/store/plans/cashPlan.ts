// The writes of the cash box's own movements: an entry by hand with its activity row, and its
// deletion (never of a row that a business record owns), each for one batch.
import type { Write } from "../../adapter";
import { unsignedAmounts } from "../../cashBox";
import { cashTypeLabels, isCashType, isDerivedCashRow } from "../../domain";
import type { CashTransactionRow, RecordOf } from "../../records";
import { defaultDirection, requireAmountAndRate, type CashMovement } from "../cashRows";
import { refuse } from "../refusals";
import { activityWrite, type Stamp } from "./stamp";

export interface CashEntry extends CashMovement {
  /** The row's id when the caller fixed it beforehand (a payout); else a new one. */
  id?: string;
  ref_type?: string | null;
  ref_id?: string | null;
  period_from?: string | null;
  period_to?: string | null;
}

export function cashTypeLabel(type: string): string {
  return isCashType(type) ? cashTypeLabels[type] : type;
}

/** The row of an entry and its writes; refuses INVALID_AMOUNT for an amount or rate that cannot be valued. */
export function planCashEntry(entry: CashEntry, stamp: Stamp): { row: CashTransactionRow; writes: Write[] } {
  requireAmountAndRate(entry.amount, entry.exchange_rate, entry.currency);
  const { amount, amount_syp } = unsignedAmounts(entry.amount, entry.currency, entry.exchange_rate);
  const row: CashTransactionRow & RecordOf<"cash_transactions"> = {
    id: entry.id ?? stamp.newId(),
    type: entry.type,
    direction: entry.direction ?? defaultDirection(entry.type),
    amount,
    currency: entry.currency,
    exchange_rate: entry.exchange_rate,
    amount_syp,
    date: entry.date,
    created_at: stamp.now,
  };
  // Fields without a value are left out.
  for (const key of ["party_name", "ref_type", "ref_id", "period_from", "period_to", "notes"] as const) {
    const value = entry[key];
    if (value !== undefined && value !== null) row[key] = value;
  }
  if (stamp.actor) row.created_by = stamp.actor.id;
  return {
    row,
    writes: [
      { op: "insert", collection: "cash_transactions", record: row },
      activityWrite(stamp, "create", "cash_transaction", row.id, `${cashTypeLabel(row.type)} — ${amount} ${row.currency}`),
    ],
  };
}

/** The deletion of a row entered by hand, judged by the row as stored; refuses DERIVED_CASH_ROW_PROTECTED. */
export function planDeleteCashRow(row: CashTransactionRow, stamp: Stamp): Write[] {
  if (isDerivedCashRow(row)) refuse("DERIVED_CASH_ROW_PROTECTED");
  return [
    { op: "delete", collection: "cash_transactions", id: row.id },
    activityWrite(stamp, "delete", "cash_transaction", row.id, cashTypeLabel(row.type)),
  ];
}
