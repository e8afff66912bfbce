// The weekly repayment plan of a barber's advance.
import { exact } from "./money";
import { addDays } from "./time";

export interface PlannedInstallment {
  amount: number;
  due_date: string;
}

/**
 * The amounts of n installments over a total T (SYP), adding up to T exactly: each is round(T / n)
 * and the last takes the rest. When rounding up would carry that last one below zero (500 in 40:
 * 39 x 13 is 507), every installment is round down instead, and the rest of the division is
 * spread one SYP each over the last ones, so none is ever negative.
 */
export function installmentAmounts(total: number, installments: number): number[] {
  const count = Math.floor(installments);
  if (!(count >= 1)) return [];
  const share = exact(total).dividedBy(count);
  const part = share.round();
  const last = exact(total).minus(exact(part).times(count - 1)).toNumber();
  if (last >= 0) return [...Array<number>(count - 1).fill(part), last];
  const down = share.floor();
  const whole = exact(total).minus(exact(down).times(count)).floor();
  const amounts = Array.from({ length: count }, (_, i) => (i >= count - whole ? down + 1 : down));
  // A total with a fraction leaves that fraction to the last installment.
  const spread = amounts.reduce((sum, a) => sum + a, 0);
  amounts[count - 1] = exact(amounts[count - 1] ?? 0).plus(exact(total).minus(spread)).toNumber();
  return amounts;
}

/** Installment k (1..n) falls due 7 x k days after the advance's date. */
export function installmentPlan(total: number, count: number, from: string): PlannedInstallment[] {
  return installmentAmounts(total, count).map((amount, i) => ({ amount, due_date: addDays(from, 7 * (i + 1)) }));
}
