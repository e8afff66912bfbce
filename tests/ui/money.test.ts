// The one money module: exact decimal products and ratios, rounded halves upward.
import { describe, expect, it } from "vitest";
import { Exact, exact, paymentSyp, percentOf, roundHalfUp, roundProduct, sypValue, unitsToSettle } from "../../ui/core/money";
import { lineReceived } from "../../ui/core/visitEarned";
import roundingCases from "../fixtures/rounding-cases.json";

describe("rounding halves upward at the typed decimal value", () => {
  it.each([
    // [amount, rate, rounded product]; plain floating point gets the first three wrong
    [11.25, 2.8, 32], // 31.499999999999996 in binary
    [1.005, 1000, 1005], // 1004.9999999999999
    [4.35, 100, 435], // 434.99999999999994
    [0.7, 2.5, 2],
    [2.5, 1, 3],
    [-2.5, 1, -2],
    [-2.6, 1, -3],
    [10, 130, 1300],
    [0.1, 0.2, 0],
  ])("%s at %s gives %s", (amount, rate, expected) => {
    expect(roundProduct(amount, rate)).toBe(expected);
  });

  it("rounds a value taken on its own the same way", () => {
    expect([0.5, 1.5, -0.5, -1.5, 31.5, 2.675 * 1].map(roundHalfUp)).toEqual([1, 2, 0, -1, 32, 3]);
  });

  it("keeps chained ratios exact until the one final rounding", () => {
    // A barber's commission held back on the unpaid part of a visit: 600 at 40 %, 400 of 900 unpaid.
    expect(exact(600).times(40).dividedBy(100).times(400).dividedBy(900).round()).toBe(107);
    expect(exact(400).times(50).dividedBy(100).times(400).dividedBy(900).round()).toBe(89);
    // A share of 53.5 (107 x 200 / 400) rounds up, not to the even neighbour.
    expect(exact(107).times(200).dividedBy(400).round()).toBe(54);
    expect(percentOf(10001, 60)).toBe(6001);
  });
});

describe("the table of roundings the database holds to the same whole numbers", () => {
  // The native tests run the database's SQL over the same rows (tests/native/rounding_test.cpp).
  const rules: Record<string, (a: number, b: number, c: number) => number> = {
    value: (value) => roundHalfUp(value),
    product: (amount, rate) => roundProduct(amount, rate),
    percent: (amount, percent) => percentOf(amount, percent),
    share: (received, price, total) => lineReceived({ paid_amount_syp: received, final_amount: received, total_amount: total }, price),
  };

  it.each(roundingCases.cases)("$case", ({ kind, of: [a = NaN, b = NaN, c = NaN], rounded }) => {
    expect(rules[kind]?.(a, b, c)).toBe(rounded);
  });
});

describe("SYP values", () => {
  it("leaves an SYP amount as it is and converts a foreign one at its rate", () => {
    expect(sypValue(250.5, "SYP", 1)).toBe(250.5);
    expect(sypValue(11.25, "TRY", 2.8)).toBe(32);
    expect(sypValue(20, "USD", 130)).toBe(2600);
  });

  it("always rounds a payment, also in SYP", () => {
    expect(paymentSyp(250.5, 1)).toBe(251);
    expect(paymentSyp(11.25, 2.8)).toBe(32);
  });
});

describe("the foreign units that settle a due", () => {
  it.each([
    // [due, rate, units]: the fewest units whose rounded value reaches the due, one fewer falls short
    [3578, 132.5, 27], // 27 x 132.5 = 3,577.5 rounds to 3,578
    [3500, 132.5, 27],
    [3500, 130, 27],
    [3500, 3.75, 934], // 933 x 3.75 = 3,498.75 rounds to 3,499
    [90000, 130, 693],
    [1, 0.4, 2], // 2 x 0.4 = 0.8 rounds to 1; 1 x 0.4 rounds to 0
    [1, 3, 1],
  ])("%d SYP at %d: %d", (due, rate, units) => {
    expect(unitsToSettle(due, rate)).toBe(units);
    expect(paymentSyp(units, rate)).toBeGreaterThanOrEqual(due);
    expect(paymentSyp(units - 1, rate)).toBeLessThan(due);
  });

  it("asks nothing of a due of 0", () => {
    expect(unitsToSettle(0, 132.5)).toBe(0);
  });
});

describe("Exact", () => {
  it("reads numbers in exponent form and numeric texts", () => {
    expect(exact(1e-7).times(1e7).round()).toBe(1);
    expect(exact(1.5e21).compare("1500000000000000000000")).toBe(0);
    expect(exact(" 11.25 ").times("2.8").toNumber()).toBe(31.5);
  });

  it.each([[Number.NaN], [Number.POSITIVE_INFINITY], ["abc"], [""], ["."]])("refuses %s", (value) => {
    expect(() => Exact.of(value)).toThrow(RangeError);
  });

  it.each([
    // 0.7 / 0.1 is 6.999... in binary floating point
    ["0.7", "0.1", 7],
    [500, 40, 12],
    [-1, 3, -1],
    [-6, 3, -2],
  ])("floors %s / %s exactly to %d", (n, d, expected) => {
    expect(exact(n).dividedBy(d).floor()).toBe(expected);
  });

  it("refuses a division by zero", () => {
    expect(() => exact(5).dividedBy(0)).toThrow(RangeError);
  });
});
