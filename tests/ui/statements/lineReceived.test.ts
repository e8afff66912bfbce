// A line's share of what its visit received, as the barber's statement shows it and the database
// keeps it by day (the SQL beside it is tested in tests/native/work_days_test.cpp).
import { describe, expect, it } from "vitest";
import { lineReceived } from "../../../ui/core/visitEarned";

describe("a line's received", () => {
  it.each([
    ["its share of the total, halves up: 1,500 x 1,000 / 1,750.5", { paid_amount_syp: 1500, final_amount: 1750.5, total_amount: 1750.5 }, 1000, 857],
    ["the whole when the total is 0", { paid_amount_syp: 900, final_amount: 900, total_amount: 0 }, 600, 900],
    ["the whole when the total is text, as an older file may hold", { paid_amount_syp: 900, final_amount: 900, total_amount: "abc" }, 600, 900],
    ["the whole when the final amount is 0", { paid_amount_syp: 0, final_amount: 0, total_amount: 1000 }, 600, 0],
  ] as const)("%s", (_name, visit, billed, expected) => {
    expect(lineReceived(visit as Parameters<typeof lineReceived>[0], billed)).toBe(expected);
  });
});
