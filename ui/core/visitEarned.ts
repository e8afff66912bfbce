// What a completed visit brought in, worked out one way for every page: the rule over a visit's
// row, and beside it the same rule as the value the database works out per row (its SQL written
// once, in src/db/money_rules.hpp), so that a sum over thousands of visits gives what the rule
// gives visit by visit. A barber's service line takes its share of what the visit received by the
// same pair.
import type { SqlValue } from "./adapter";
import { amountOr0, exact } from "./money";
import type { RowPart, RowValues } from "./records";

export type VisitMoney = RowPart<"appointments", "paid_amount_syp" | "final_amount"> &
  RowValues<"appointments", "credit_used_syp" | "credit_granted_syp">;

const positive = (value: unknown) => (typeof value === "number" && Number.isFinite(value) && value > 0 ? value : 0);

/** What the visit received: the paid SYP, else its final amount, else 0. */
export function visitReceived(visit: Pick<VisitMoney, "paid_amount_syp" | "final_amount">): number {
  return amountOr0(visit.paid_amount_syp ?? visit.final_amount);
}

/**
 * What a completed visit brought in: what it received plus the store credit spent on it, minus the
 * credit it granted, never below 0. Its SQL, which the database keeps the completed visits' value by
 * day with and sums by, is `SORVANE_EARNED` (src/db/money_rules.hpp).
 */
export function visitEarned(visit: VisitMoney): number {
  const value = exact(visitReceived(visit)).plus(positive(visit.credit_used_syp)).minus(positive(visit.credit_granted_syp)).toNumber();
  return Math.max(0, value);
}

/**
 * `visitEarned` as the database works it out per row, on the visits or a read joined to them: the
 * builder's named value, whose SQL is the kept tables' own (src/db/money_rules.hpp).
 */
export const visitEarnedSql = (): SqlValue => ["visit_earned"];

/**
 * A service's share of what its visit received: the whole when the visit's final amount or billed
 * total is 0 (a total that is no number, as an older file may hold, counts as 0), else that value
 * x the service's billed / the visit's total, rounded. Its SQL, which the database keeps each
 * barber's lines' received by day with, is `SORVANE_LINE_RECEIVED` (src/db/money_rules.hpp).
 */
export function lineReceived(visit: Pick<VisitMoney, "paid_amount_syp" | "final_amount"> & RowValues<"appointments", "total_amount">, billed: number): number {
  const received = visitReceived(visit);
  const total = amountOr0(visit.total_amount);
  return !visit.final_amount || !total ? received : exact(received).times(billed).dividedBy(total).round();
}
