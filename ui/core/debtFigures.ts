// What a debt (a customer owes the salon) or a payable (the salon owes someone) comes to, the one
// home of these rules: whether it is open and whether something of it was repaid, its currency and
// recorded rate, what is left in its own currency and in SYP (`restSyp`), what a repayment at
// today's rate brings in SYP with its exchange difference, and a checkout debt's barbers' shares:
// read from the row, still held, released by a repayment, scaled with an edit. Older rows may lack
// the money fields: no currency is SYP, no amount is the SYP amount, and a rate of 0 or none is 1
// for an SYP row; a foreign row without a rate has no SYP value until its rate is given.
// Pure; money only through ui/core/money.ts.
import { baseCurrency, exact, sumAmounts } from "./money";
import { parseJsonArray } from "./domain";
import type { BarberShare, JsonValue, RowPart } from "./records";

/** The money fields a debt's or payable's row may carry. */
type OwedColumns = "amount" | "amount_syp" | "paid_amount" | "currency" | "exchange_rate" | "status";
export type OwedRow = RowPart<"debts", OwedColumns> & RowPart<"payables", OwedColumns>;

export type OwedKind = "debt" | "payable";

// A stored row is "open" until its paid part covers it, then "paid" (`owedStatus`). An open row is
// listed as open, kept in the store and counted in the open totals (as the database's
// `status = 'open'` does); a row holds its barbers' shares until it is settled. On every row the
// program writes the one is the other's opposite.

/** Whether the row is open: its status is "open". */
export function isOpen(row: { status?: string | null }): boolean {
  return row.status === "open";
}

/** Whether the row is settled: its status is "paid" (one without a status is not). */
export function isSettled(row: { status?: string | null }): boolean {
  return row.status === "paid";
}

/** Whether something of the row was repaid: its paid part is above 0. */
export function hasRepayments(row: { paid_amount?: number | null }): boolean {
  return (row.paid_amount ?? 0) > 0;
}

/** The status of a row of `amount` of which `paid` is paid: paid once the paid part covers the amount. */
export function owedStatus(amount: number, paid: number): "open" | "paid" {
  return paid >= amount ? "paid" : "open";
}

/** The row's currency, SYP when missing. */
export function owedCurrency(row: OwedRow): string {
  return row.currency ? row.currency : baseCurrency;
}

/** The rate fixed when the row was recorded, SYP per unit; 1 when missing or 0. */
export function recordedRate(row: OwedRow): number {
  return row.exchange_rate ? row.exchange_rate : 1;
}

/**
 * Whether the row's SYP value is known: an SYP row, or one recorded at a rate above 0. A foreign
 * row stored without a rate (older or imported rows) is worth nothing known in SYP: its rate is
 * asked for before it is repaid, and no exchange difference is worked against a rate of 0.
 */
export function hasRecordedRate(row: OwedRow): boolean {
  if (owedCurrency(row) === baseCurrency) return true;
  const rate = row.exchange_rate;
  return typeof rate === "number" && Number.isFinite(rate) && rate > 0;
}

/** What is owed in the row's currency: `amount`, else `amount_syp`. */
export function owedAmount(row: OwedRow): number {
  return row.amount ?? row.amount_syp ?? 0;
}

export interface OwedFigures {
  currency: string;
  rate: number;
  /** False for a foreign row without a rate: its SYP figures below are no value of it. */
  rateKnown: boolean;
  /** In the row's currency. */
  amount: number;
  paid: number;
  rest: number;
  /**
   * At the recorded rate, rounded once (halves up). 0 for a foreign row without a rate, as its
   * stored SYP amount is: it adds nothing made up to an SYP total until its rate is given.
   */
  paidSyp: number;
  restSyp: number;
}

/** A row's amount, paid part and rest, each in its currency and (paid, rest) in SYP at the recorded rate. */
export function owedFigures(row: OwedRow): OwedFigures {
  const rate = recordedRate(row);
  const rateKnown = hasRecordedRate(row);
  const amount = owedAmount(row);
  const paid = row.paid_amount ?? 0;
  const rest = exact(amount).minus(paid);
  return {
    currency: owedCurrency(row),
    rate,
    rateKnown,
    amount,
    paid,
    rest: rest.toNumber(),
    paidSyp: rateKnown ? exact(paid).times(rate).round() : 0,
    restSyp: rateKnown ? rest.times(rate).round() : 0,
  };
}

/** The rest in SYP at the recorded rate. */
export function restSyp(row: OwedRow): number {
  return owedFigures(row).restSyp;
}

/** The rest in SYP at another rate (today's): round(rest x rate). */
export function restSypAt(row: OwedRow, rate: number): number {
  return exact(owedFigures(row).rest).times(rate).round();
}

export interface Settlement {
  /** What the repayment is worth in SYP at the rate of payment: received for a debt, paid out for a payable. */
  syp: number;
  /** The salon's exchange gain (a loss is negative), rounded once. */
  difference: number;
}

/**
 * A repayment of `amount` (in the row's currency) at `rate`: a debt repaid at a higher rate than
 * recorded is a gain; a payable paid at a lower rate than recorded is a gain. A row without a
 * recorded rate is worked against `given`, the rate it is given now, and without one has no
 * difference.
 */
export function settlement(kind: OwedKind, row: OwedRow, amount: number, rate: number, given?: number | null): Settlement {
  if (!hasRecordedRate(row) && !(typeof given === "number" && given > 0)) return { syp: exact(amount).times(rate).round(), difference: 0 };
  const recorded = hasRecordedRate(row) ? recordedRate(row) : (given as number);
  const moved = kind === "debt" ? exact(rate).minus(recorded) : exact(recorded).minus(rate);
  return { syp: exact(amount).times(rate).round(), difference: exact(amount).times(moved).round() };
}

/** The well-formed entries of a debt's `barber_shares` (a list or its JSON text). */
export function barberShares(debt: { barber_shares?: unknown }): BarberShare[] {
  const shares: BarberShare[] = [];
  for (const entry of parseJsonArray(debt.barber_shares)) {
    if (typeof entry !== "object" || entry === null || Array.isArray(entry)) continue;
    const { barber_id, amount } = entry as { barber_id?: unknown; amount?: unknown };
    if (typeof barber_id === "string" && typeof amount === "number" && Number.isFinite(amount)) shares.push({ barber_id, amount });
  }
  return shares;
}

/**
 * The barbers' commission still held in a debt (SYP), the one rule of the debts page, the barber's
 * statement and the repayment. Hers: her shares' sum times the unpaid fraction max(0, rest) /
 * amount, both in the debt's own currency (0 when the amount is not above 0 or the debt is paid),
 * rounded once. Without `barberId`, the sum of each barber's held part, so that the debt's figure
 * is what her statements hold together and, with the rewards paid, adds up to the shares.
 */
export function pendingBarberShare(debt: OwedRow & { barber_shares?: unknown }, barberId?: string): number {
  if (barberId === undefined) {
    const ids = new Set(barberShares(debt).map((s) => s.barber_id));
    return sumAmounts([...ids].map((id) => pendingBarberShare(debt, id)));
  }
  const amount = owedAmount(debt);
  if (!(amount > 0) || isSettled(debt)) return 0;
  const shares = barberShares(debt).filter((s) => s.barber_id === barberId);
  if (shares.length === 0) return 0;
  const rest = exact(amount).minus(debt.paid_amount ?? 0);
  if (rest.compare(0) <= 0) return 0;
  const total = shares.reduce((sum, s) => sum.plus(s.amount), exact(0));
  return total.times(rest).dividedBy(amount).round();
}

/**
 * What a repayment that brings the paid part to `newPaid` releases to each barber: what was held
 * for her before less what is held after, so that what she was paid and what is still held always
 * add up to her share. Barbers with nothing released are left out.
 */
export function releasedShares(debt: OwedRow & { barber_shares?: unknown }, newPaid: number): BarberShare[] {
  const after = { ...debt, paid_amount: newPaid, status: "open" };
  const released: BarberShare[] = [];
  for (const id of new Set(barberShares(debt).map((s) => s.barber_id))) {
    const amount = pendingBarberShare(debt, id) - pendingBarberShare(after, id);
    if (amount > 0) released.push({ barber_id: id, amount });
  }
  return released;
}

/** Whether a debt still holds a share of hers. */
export function holdsShareOf(debt: OwedRow & { barber_shares?: unknown }, barberId: string): boolean {
  return pendingBarberShare(debt, barberId) > 0;
}

/**
 * A checkout debt's barbers' shares follow its value: each share times new / old SYP value,
 * rounded (halves up). Entries that are not shares stay as they are; nothing when the value is
 * unchanged or the debt has no shares.
 */
export function scaledShares(debt: { amount_syp: number; barber_shares?: unknown }, newSyp: number): JsonValue[] | null {
  const entries = parseJsonArray(debt.barber_shares) as JsonValue[];
  if (entries.length === 0 || !(debt.amount_syp > 0) || newSyp === debt.amount_syp) return null;
  return entries.map((entry) => {
    if (typeof entry !== "object" || entry === null || Array.isArray(entry)) return entry;
    const share = entry.amount;
    if (typeof share !== "number" || !Number.isFinite(share)) return entry;
    return { ...entry, amount: exact(share).times(newSyp).dividedBy(debt.amount_syp).round() };
  });
}
