// The weekly plan of an advance: the amounts add up to the total exactly and none is negative.
import { describe, expect, it } from "vitest";
import { installmentAmounts, installmentPlan } from "../../ui/core/installments";

describe("installment amounts", () => {
  it.each([
    [1000, 3, [333, 333, 334]],
    [1167, 2, [584, 583]],
    [1000, 4, [250, 250, 250, 250]],
    // round(12.5) = 13 would leave the last at 500 - 39 x 13 = -7.
    [500, 40, [...Array<number>(20).fill(12), ...Array<number>(20).fill(13)]],
    // While the last stays at 0 or above it takes the whole rest.
    [100, 7, [14, 14, 14, 14, 14, 14, 16]],
    [0, 3, [0, 0, 0]],
  ])("%s in %s", (total, count, amounts) => {
    const got = installmentAmounts(total, count);
    expect(got).toEqual(amounts);
    expect(got.reduce((a, b) => a + b, 0)).toBe(total);
  });

  it("never gives a negative installment", () => {
    for (let total = 1; total <= 200; total += 1) {
      for (let count = 2; count <= 45; count += 1) {
        const got = installmentAmounts(total, count);
        expect(Math.min(...got)).toBeGreaterThanOrEqual(0);
        expect(got.reduce((a, b) => a + b, 0)).toBe(total);
      }
    }
  });

  it("dates installment k seven times k days after the advance, across a month's end", () => {
    expect(installmentPlan(900, 3, "2025-02-20")).toEqual([
      { amount: 300, due_date: "2025-02-27" },
      { amount: 300, due_date: "2025-03-06" },
      { amount: 300, due_date: "2025-03-13" },
    ]);
  });
});
