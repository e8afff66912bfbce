// What the checkout dialog shows, worked out from what is typed into it: the due amount, the store
// credit that may be spent, the rest in the chosen currency, the overpayment and how it is split
// into kept credit and a tip, the unpaid rest, each barber's commission, and the one checkout input
// that is sent. The figures are the store's own (`computeCheckout` over the input that is sent),
// so the preview is exactly what the checkout writes.
import {
  computeCheckout,
  creditSyp,
  sumPrices,
  type CheckoutFigures,
  type CheckoutInput,
  type CheckoutServiceLine,
} from "../core/checkout";
import type { PaymentMethod } from "../core/domain";
import { baseCurrency, exact, unitsToSettle, type Exact } from "../core/money";
import { rateFor, type RateRow } from "../frame/kit/rates";

/** The dialog's inputs as numbers (an empty field is 0). */
export interface CheckoutChoices {
  discount: number;
  /** Store credit to spend (SYP). */
  creditUse: number;
  /** Of an overpayment, the part to keep as store credit (SYP). */
  creditKeep: number;
  /** In the chosen currency; 0 (an empty field) pays the rest, or nothing for the method `credit`. */
  amount: number;
  currency: string;
  /** SYP per unit of the currency, or null when it has no rate yet. */
  rate: number | null;
  method: PaymentMethod;
  /** Forgive an unpaid rest instead of booking it as the customer's debt. */
  forgive: boolean;
}

export interface BarberCommission {
  barber_id: string;
  amount: number;
}

export interface CheckoutPreview {
  total: number;
  /** The discount as it counts: from 0 up to the total. */
  discount: number;
  due: number;
  balance: number;
  /** The most store credit that can be spent: min(balance, due). */
  creditCap: number;
  used: number;
  /** What is still to be paid once the credit is spent (SYP). */
  rest: number;
  rate: number | null;
  /** The rest in the chosen currency (for a foreign one the fewest whole units that settle it); null without a rate. */
  restInCurrency: number | null;
  /** The SYP value of the payment as the checkout counts it. */
  paid: number;
  covered: number;
  /** What was paid beyond the due: the most that may be kept as credit. */
  overpaid: number;
  grant: number;
  tip: number;
  /** The unpaid rest. */
  remainder: number;
  factor: Exact;
  /** Per barber of the store, in its order; barbers with 0 are left out. */
  commissions: BarberCommission[];
  /** What is sent to the store; null while the currency has no rate. */
  input: CheckoutInput | null;
  figures: CheckoutFigures;
}

function clamp(value: number, low: number, high: number): number {
  return Math.min(Math.max(value, low), high);
}

function finite(value: number): number {
  return Number.isFinite(value) ? value : 0;
}

/**
 * The rate a payment in `currency` is valued at: in a correction that keeps the stored payment's
 * currency, its stored rate (the visit was paid at it); otherwise the newest rate, or null.
 */
export function checkoutRate(currency: string, rates: readonly RateRow[], stored?: { currency: string; exchange_rate: number } | null): number | null {
  if (currency === baseCurrency) return 1;
  if (stored && stored.currency === currency && Number.isFinite(stored.exchange_rate) && stored.exchange_rate > 0) return stored.exchange_rate;
  return rateFor(currency, rates);
}

/** The payment's amount in its currency as sent: the typed amount, or the rest when it is 0 (never for `credit`). */
function sentAmount(choices: CheckoutChoices, restInCurrency: number): number {
  if (choices.method === "credit" || choices.amount > 0) return finite(Math.max(0, choices.amount));
  return restInCurrency;
}

/**
 * Whether the checkout asks before it records its tip: a tip larger than the bill itself is most
 * likely the banknote handed over, typed as the amount.
 */
export function tipAboveBill(p: Pick<CheckoutPreview, "tip" | "due">): boolean {
  return p.tip > p.due;
}

export function checkoutPreview(
  appointmentId: string,
  lines: readonly (CheckoutServiceLine & { barber_id?: string | null })[],
  balance: number,
  choices: CheckoutChoices,
  barberOrder: readonly string[],
): CheckoutPreview {
  const total = sumPrices(lines);
  const discount = clamp(finite(choices.discount), 0, total);
  const due = exact(total).minus(discount).toNumber();
  const creditCap = Math.min(Math.max(0, balance), Math.max(0, due));
  const used = Math.min(creditSyp(choices.creditUse), creditCap);
  const rest = Math.max(0, exact(due).minus(used).toNumber());
  const rate = choices.rate;
  const restInCurrency = rate === null ? null : choices.currency === baseCurrency ? rest : unitsToSettle(rest, rate);

  const input = (grant: number): CheckoutInput => ({
    appointment_id: appointmentId,
    discount,
    payments:
      rate === null || restInCurrency === null
        ? []
        : [{ amount: sentAmount(choices, restInCurrency), currency: choices.currency, exchange_rate: rate, method: choices.method }],
    forgive_remainder: false,
    credit_grant_syp: grant,
    credit_used_syp: used,
  });
  // The overpayment follows from the payment alone; what is kept of it is then capped by it.
  const before = computeCheckout(lines, input(0));
  const overpaid = Math.max(0, exact(before.covered).minus(before.final).toNumber());
  const grant = Math.min(creditSyp(choices.creditKeep), overpaid);
  const draft = input(grant);
  const remainderBefore = computeCheckout(lines, draft).remainder;
  const sent: CheckoutInput = { ...draft, forgive_remainder: choices.forgive && remainderBefore > 0 };
  const figures = computeCheckout(lines, sent);

  const byBarber = new Map<string, number>();
  lines.forEach((line, i) => {
    if (!line.barber_id) return;
    byBarber.set(line.barber_id, (byBarber.get(line.barber_id) ?? 0) + (figures.commissions[i] ?? 0));
  });
  const commissions = barberOrder
    .map((id) => ({ barber_id: id, amount: byBarber.get(id) ?? 0 }))
    .filter((c) => c.amount !== 0);

  return {
    total,
    discount,
    due,
    balance,
    creditCap,
    used,
    rest,
    rate,
    restInCurrency,
    paid: figures.paid,
    covered: figures.covered,
    overpaid,
    grant: figures.grant,
    tip: figures.tip,
    remainder: figures.remainder,
    factor: figures.factor,
    commissions,
    input: rate === null ? null : sent,
    figures,
  };
}
