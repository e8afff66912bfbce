// How loaded rows become the store's lists.
import { describe, expect, it } from "vitest";
import { newestRates } from "../../ui/core/store/normalize";

describe("newestRates", () => {
  const rate = (id: string, code: string, value: number, at: string) => ({
    id,
    currency_code: code,
    rate: value,
    created_at: at,
  });

  it.each([
    ["a newer stamp wins", [rate("1", "USD", 13000, "2026-12-16T08:00:00.000Z"), rate("2", "USD", 13500, "2026-12-16T09:00:00.000Z")], 13500],
    ["an older row stored later loses", [rate("2", "USD", 13500, "2026-12-16T09:00:00.000Z"), rate("1", "USD", 13000, "2026-12-16T08:00:00.000Z")], 13500],
    ["of two rows stamped alike, the one stored later wins", [rate("1", "USD", 13000, "2026-12-16T09:00:00.000Z"), rate("2", "USD", 13500, "2026-12-16T09:00:00.000Z")], 13500],
  ])("%s", (_label, rows, expected) => {
    const newest = newestRates(rows);
    expect(newest).toHaveLength(1);
    expect(newest[0]?.rate).toBe(expected);
  });

  it("keeps one row per currency", () => {
    const rows = [rate("1", "USD", 13000, "a"), rate("2", "TRY", 400, "a"), rate("3", "USD", 13100, "b")];
    expect(newestRates(rows).map((r) => [r.currency_code, r.rate])).toEqual([["USD", 13100], ["TRY", 400]]);
  });
});
