// The money of one checkout: what the visit cost, what was paid and in which way, and how the
// barbers' commissions, a debt for an unpaid rest and store credit follow from it. Pure: the
// checkout dialog previews these figures and the store writes them.
import { paymentInDrawer } from "./cashBox";
import { amountFault, exact, paymentSyp, percentOf, sumAmounts, type AmountFault, type Exact } from "./money";
import type { PaymentMethod } from "./domain";
import type { BarberShare } from "./records";

export interface PaymentInput {
  /** In its currency. */
  amount: number;
  currency: string;
  /** SYP per unit; 1 for SYP. */
  exchange_rate: number;
  method: PaymentMethod | string;
}

export interface CheckoutInput {
  appointment_id: string;
  /** Whole SYP. */
  discount: number;
  payments: PaymentInput[];
  forgive_remainder?: boolean;
  /** The part of an overpayment kept as store credit (SYP). */
  credit_grant_syp?: number | null;
  /** Store credit spent on this visit (SYP). */
  credit_used_syp?: number | null;
}

/** A service row as the figures need it. */
export interface CheckoutServiceLine {
  barber_id?: string | null;
  price_at_time: number;
  commission_rate?: number | null;
}

export interface CheckoutFigures {
  total: number;
  final: number;
  /** SYP value of each payment, in order. */
  paymentsSyp: number[];
  paid: number;
  grant: number;
  used: number;
  covered: number;
  /** What the salon really earned from the visit. */
  effective: number;
  remainder: number;
  forgiven: number;
  debt: number;
  /** The part paid in hand (cash, or the part paid now of a partial checkout), which reaches the cash box. */
  cash: number;
  /** effective / final (0 when final is 0), exact. */
  factor: Exact;
  tip: number;
  /** Each service row's commission scaled by the factor, in row order. */
  commissions: number[];
  /** The commission held back on the unpaid part, one entry per barber. */
  barberShares: BarberShare[];
}

/** A credit figure as the checkout counts it: rounded, 0 when missing or below 0. */
export function creditSyp(value: number | null | undefined): number {
  if (value === null || value === undefined || !Number.isFinite(value)) return 0;
  return Math.max(0, exact(value).round());
}

/** round(price x rate / 100): a service row's commission at full price. */
export function fullCommission(line: CheckoutServiceLine): number {
  return line.barber_id ? percentOf(line.price_at_time, line.commission_rate ?? 0) : 0;
}

/**
 * round(price x rate / 100 x ratio); 0 for a row without a barber, whatever rate an older row
 * stored: nobody is paid for it, so it costs the salon nothing.
 */
function scaledCommission(line: CheckoutServiceLine, ratio: Exact): number {
  if (!line.barber_id) return 0;
  return exact(line.price_at_time)
    .times(line.commission_rate ?? 0)
    .dividedBy(100)
    .times(ratio)
    .round();
}

export function sumPrices(lines: readonly CheckoutServiceLine[]): number {
  return sumAmounts(lines.map((line) => line.price_at_time));
}

/**
 * Each payment's SYP value, round(amount x rate). A foreign amount is paid in whole units, so
 * paying what is due in it overshoots by less than one unit (a due of 90,000 at 130 is 693 USD,
 * worth 90,090): an overshoot of the due smaller than one unit of a payment's currency is that
 * currency's rounding, not a tip, and the last such payment is valued at what it settles.
 */
export function settledPayments(payments: readonly PaymentInput[], due: number): number[] {
  const values = payments.map((p) => paymentSyp(p.amount, p.exchange_rate));
  const overshoot = exact(sumAmounts(values)).minus(Math.max(0, due)).toNumber();
  if (overshoot <= 0) return values;
  for (let i = payments.length - 1; i >= 0; i--) {
    const value = values[i] ?? 0;
    if ((payments[i]?.exchange_rate ?? 0) > overshoot && value >= overshoot) {
      values[i] = exact(value).minus(overshoot).toNumber();
      break;
    }
  }
  return values;
}

export function computeCheckout(lines: readonly CheckoutServiceLine[], input: CheckoutInput): CheckoutFigures {
  const total = sumPrices(lines);
  const final = Math.max(0, exact(total).minus(input.discount).toNumber());
  const grant = creditSyp(input.credit_grant_syp);
  const used = creditSyp(input.credit_used_syp);
  const paymentsSyp = settledPayments(input.payments, final - used);
  const paid = paymentsSyp.reduce((a, b) => a + b, 0);
  const covered = paid + used;
  const effective = Math.max(0, covered - grant);
  const remainder = Math.max(0, exact(final).minus(covered).toNumber());
  const forgiven = remainder > 0 && input.forgive_remainder === true ? remainder : 0;
  const debt = remainder - forgiven;
  const cash = input.payments.reduce((sum, p, i) => (paymentInDrawer(p.method) ? sum + (paymentsSyp[i] ?? 0) : sum), 0);
  const factor = final > 0 ? exact(effective).dividedBy(final) : exact(0);
  const tip = effective > final ? exact(effective).minus(final).toNumber() : 0;
  const commissions = lines.map((line) => scaledCommission(line, factor));

  const barberShares: BarberShare[] = [];
  if (debt > 0 && final > 0) {
    const unpaidPart = exact(debt).dividedBy(final);
    for (const line of lines) {
      if (!line.barber_id) continue;
      const share = scaledCommission(line, unpaidPart);
      if (share <= 0) continue;
      const entry = barberShares.find((s) => s.barber_id === line.barber_id);
      if (entry) entry.amount += share;
      else barberShares.push({ barber_id: line.barber_id, amount: share });
    }
  }

  return {
    total, final, paymentsSyp, paid, grant, used, covered, effective, remainder, forgiven, debt, cash, factor, tip,
    commissions, barberShares,
  };
}

/** The activity text of a checkout: "مقبوض {paid}", then each part that applies. */
export function checkoutDetails(f: CheckoutFigures): string {
  const parts = [`مقبوض ${f.paid}`];
  if (f.used > 0) parts.push(`من الرصيد ${f.used}`);
  if (f.grant > 0) parts.push(`رصيد دائن ممنوح ${f.grant}`);
  if (f.effective > f.final) parts.push(`إكرامية ${f.tip}`);
  if (f.forgiven > 0) parts.push(`إعفاء ${f.forgiven}`);
  if (f.debt > 0) parts.push(`دين ${f.debt}`);
  return parts.join(" · ");
}

/** A usable amount: a finite number, not below 0. */
function isAmount(value: unknown): boolean {
  return typeof value === "number" && Number.isFinite(value) && value >= 0;
}

/**
 * What keeps a valid checkout's amounts out of the books (`amountFault`): the discount and the
 * credit figures are lira, each payment is in its own currency; null when none does.
 */
export function checkoutAmountFault(input: CheckoutInput): AmountFault | null {
  // The credit figures are rounded where they are booked, so only their size can keep them out.
  const credit = [input.credit_grant_syp ?? 0, input.credit_used_syp ?? 0].map((n) => amountFault(Math.round(n)));
  const lira = [amountFault(input.discount), ...credit];
  const paid = input.payments.map((p) => amountFault(p.amount, p.currency, p.exchange_rate));
  return [...lira, ...paid].find((fault) => fault !== null) ?? null;
}

/** Whether a checkout's input can be booked: amounts finite and not negative, rates above 0. */
export function isValidCheckoutInput(input: CheckoutInput): boolean {
  if (!isAmount(input.discount) || !Array.isArray(input.payments)) return false;
  for (const p of input.payments) {
    if (!isAmount(p.amount) || !isAmount(p.exchange_rate) || p.exchange_rate === 0) return false;
  }
  return [input.credit_grant_syp, input.credit_used_syp].every(
    (credit) => credit === null || credit === undefined || (typeof credit === "number" && Number.isFinite(credit)),
  );
}
