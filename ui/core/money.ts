// Every money conversion and rounding of the business rules. Amounts and rates are taken at the
// decimal value they were typed with (the shortest text that reads back as the same number), and
// products and ratios are computed exactly as fractions, so 11.25 at 2.8 is exactly 31.5 and
// rounds to 32 (binary floating point gives 31.499999999999996 and 31). Rounding is to a whole
// number, halves toward positive infinity: 2.5 gives 3, -2.5 gives -2.

export const baseCurrency = "SYP";

type Operand = Exact | number | string;

const decimalPattern = /^([+-]?)(\d*)(?:\.(\d*))?(?:e([+-]?\d+))?$/i;

function gcd(a: bigint, b: bigint): bigint {
  let x = a < 0n ? -a : a;
  let y = b < 0n ? -b : b;
  while (y !== 0n) [x, y] = [y, x % y];
  return x;
}

/** Floor of n / d for a positive d (BigInt division truncates toward zero). */
function floorDiv(n: bigint, d: bigint): bigint {
  const q = n / d;
  return n % d !== 0n && n < 0n ? q - 1n : q;
}

/** An exact rational number: numerator over a positive denominator, in lowest terms. */
export class Exact {
  private constructor(
    readonly numerator: bigint,
    readonly denominator: bigint,
  ) {}

  static fraction(numerator: bigint, denominator: bigint): Exact {
    if (denominator === 0n) throw new RangeError("division by zero");
    const sign = denominator < 0n ? -1n : 1n;
    const g = gcd(numerator, denominator) || 1n;
    return new Exact((sign * numerator) / g, (sign * denominator) / g);
  }

  /** The decimal value of a number (as JavaScript writes it) or of a numeric text. */
  static of(value: Operand): Exact {
    if (value instanceof Exact) return value;
    let text: string;
    if (typeof value === "number") {
      if (!Number.isFinite(value)) throw new RangeError(`not a finite amount: ${value}`);
      text = String(value);
    } else {
      text = value.trim();
    }
    const match = decimalPattern.exec(text);
    if (!match || (match[2] === "" && (match[3] ?? "") === "")) {
      throw new RangeError(`not an amount: ${String(value)}`);
    }
    const [, sign, whole = "", fraction = "", exponentText] = match;
    const exponent = Number(exponentText ?? "0") - fraction.length;
    let numerator = BigInt(`${whole}${fraction}` || "0");
    if (sign === "-") numerator = -numerator;
    return exponent >= 0
      ? Exact.fraction(numerator * 10n ** BigInt(exponent), 1n)
      : Exact.fraction(numerator, 10n ** BigInt(-exponent));
  }

  plus(other: Operand): Exact {
    const o = Exact.of(other);
    return Exact.fraction(
      this.numerator * o.denominator + o.numerator * this.denominator,
      this.denominator * o.denominator,
    );
  }

  minus(other: Operand): Exact {
    const o = Exact.of(other);
    return this.plus(Exact.fraction(-o.numerator, o.denominator));
  }

  times(other: Operand): Exact {
    const o = Exact.of(other);
    return Exact.fraction(this.numerator * o.numerator, this.denominator * o.denominator);
  }

  dividedBy(other: Operand): Exact {
    const o = Exact.of(other);
    return Exact.fraction(this.numerator * o.denominator, this.denominator * o.numerator);
  }

  compare(other: Operand): number {
    const o = Exact.of(other);
    const left = this.numerator * o.denominator;
    const right = o.numerator * this.denominator;
    return left < right ? -1 : left > right ? 1 : 0;
  }

  /** The nearest whole number, halves toward positive infinity: floor(x + 1/2). */
  round(): number {
    return Number(floorDiv(2n * this.numerator + this.denominator, 2n * this.denominator));
  }

  /** The whole number at or below the value. */
  floor(): number {
    return Number(floorDiv(this.numerator, this.denominator));
  }

  /** The whole number at or above the value. */
  ceil(): number {
    return Number(-floorDiv(-this.numerator, this.denominator));
  }

  /** The nearest double, for display and for fields that keep fractions (a rate, a share). */
  toNumber(): number {
    return Number(this.numerator) / Number(this.denominator);
  }
}

/** An amount as the actions take it: a number, and finite. */
export function isAmount(value: unknown): value is number {
  return typeof value === "number" && Number.isFinite(value);
}

/**
 * A stored value as money counts it: an amount as it is, anything else (none, or text such as "12x"
 * that a number column kept) as 0. Its SQL, which the database's sums count by, is `SORVANE_NUMBER`
 * (src/db/money_rules.hpp).
 */
export function amountOr0(value: unknown): number {
  return isAmount(value) ? value : 0;
}

/**
 * The largest amount, and SYP value of an amount, that the books take: 10^12. Whole lira up to it
 * add up exactly in binary floating point (and in the database's sums) over more than 9,000 such
 * amounts (2^53 is about 9 x 10^15), where a salon's largest figure is far below it.
 */
export const largestAmount = 1_000_000_000_000;

/** What is wrong with an amount as money: above `largestAmount`, or lira that are not whole. */
export type AmountFault = "AMOUNT_TOO_LARGE" | "AMOUNT_NOT_WHOLE";

/**
 * Why an amount in `currency` (at `rate` SYP per unit) cannot be booked, or null: its size or its
 * SYP value above `largestAmount`, or an SYP amount with a fraction (foreign amounts keep theirs).
 * No currency means SYP.
 */
export function amountFault(amount: number, currency: string | null | undefined = baseCurrency, rate = 1): AmountFault | null {
  if (!(Math.abs(amount) <= largestAmount)) return "AMOUNT_TOO_LARGE";
  if (!currency || currency === baseCurrency) return Number.isInteger(amount) ? null : "AMOUNT_NOT_WHOLE";
  return Math.abs(roundProduct(amount, rate)) <= largestAmount ? null : "AMOUNT_TOO_LARGE";
}

/** Shorthand for `Exact.of`. */
export function exact(value: Operand): Exact {
  return Exact.of(value);
}

/** A number rounded to a whole number, halves upward, taken at its decimal value (in SQL: `SORVANE_HALF_UP`, src/db/money_rules.hpp). */
export function roundHalfUp(value: number): number {
  return Exact.of(value).round();
}

/** The rounded product of its factors: round(a x b x ...). */
export function roundProduct(...factors: Operand[]): number {
  return factors.reduce<Exact>((product, factor) => product.times(factor), Exact.of(1)).round();
}

/** The SYP value of an amount: the amount itself in SYP, else round(amount x rate). */
export function sypValue(amount: number, currency: string, rate: number): number {
  return currency === baseCurrency ? amount : roundProduct(amount, rate);
}

/** A payment's SYP value: always the rounded product, also in SYP (where the rate is 1). */
export function paymentSyp(amount: number, rate: number): number {
  return roundProduct(amount, rate);
}

/**
 * The fewest whole units of a foreign currency at `rate` whose payment settles `due` SYP by the
 * payment's own rounding: round(n x rate) >= due, so 3,578 at 132.5 asks 27 (3,577.5 rounds to
 * 3,578), not 28. Nothing is asked for a due of 0 or less.
 */
export function unitsToSettle(due: number, rate: number): number {
  if (!(due > 0)) return 0;
  // A rounded value is whole: round(x) >= due exactly when x >= ceil(due) - 1/2.
  return exact(exact(due).ceil()).minus(exact(1).dividedBy(2)).dividedBy(rate).ceil();
}

/** round(amount x percent / 100): commissions and partners' shares. */
export function percentOf(amount: Operand, percent: Operand): number {
  return Exact.of(amount).times(percent).dividedBy(100).round();
}

/** A database sum of amounts, freed of the binary fractions the sum picked up (amounts keep at most 4 decimals). */
export const settled = (value: unknown) => exact(exact(Number(value ?? 0)).times(10_000).round()).dividedBy(10_000).toNumber();

/**
 * The exact sum of amounts (a missing one counts 0). Whole numbers add exactly in floating point
 * up to 2^53, so they take the fast path; any fraction makes the whole sum exact.
 */
export function sumAmounts(values: Iterable<number | null | undefined>): number {
  let whole = 0;
  let fractions: Exact | null = null;
  for (const value of values) {
    if (value === null || value === undefined) continue;
    if (Number.isInteger(value)) whole += value;
    else fractions = (fractions ?? Exact.of(0)).plus(value);
  }
  return fractions === null ? whole : fractions.plus(whole).toNumber();
}
