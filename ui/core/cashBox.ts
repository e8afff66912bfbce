// The cash box ledger's arithmetic: the SYP value of a movement and the drawer's balance.
import { exact, sypValue } from "./money";

export interface CashMovement {
  direction: string;
  amount_syp: number;
}

/** The sum of the rows in minus the sum of the rows out. */
export function cashBalance(rows: readonly CashMovement[]): number {
  return rows
    .reduce((sum, row) => (row.direction === "in" ? sum.plus(row.amount_syp) : row.direction === "out" ? sum.minus(row.amount_syp) : sum), exact(0))
    .toNumber();
}

/** A cash row's unsigned amount and SYP value. */
export function unsignedAmounts(amount: number, currency: string, rate: number): { amount: number; amount_syp: number } {
  return { amount: Math.abs(amount), amount_syp: Math.abs(sypValue(amount, currency, rate)) };
}
