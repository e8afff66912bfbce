// The booking's pure rules: the package price spread and the conflict test over every barber of a visit.
import { describe, expect, it } from "vitest";
import { busyVisits, findClash, spreadPackagePrice } from "../../../ui/core/booking";
import type { AppointmentRow } from "../../../ui/core/records";

describe("spreadPackagePrice", () => {
  it.each<[string, number[], number, number[] | null]>([
    ["100,000 over 60,000 and 50,000", [60_000, 50_000], 100_000, [54_545, 45_455]],
    ["a half rounds up, the last takes the rest", [1, 1], 3, [2, 1]],
    ["three services, the rest on the last", [100, 100, 100], 100, [33, 33, 34]],
    ["one service takes the whole price", [700], 500, [500]],
    ["a list total of 0 sends no prices", [0, 0], 500, null],
    ["no services", [], 500, null],
  ])("%s", (_name, prices, packagePrice, shares) => {
    const spread = spreadPackagePrice(prices, packagePrice);
    expect(spread).toEqual(shares);
    if (spread) expect(spread.reduce((a, b) => a + b, 0)).toBe(packagePrice);
  });
});

describe("findClash", () => {
  const visit = (id: string, barber: string | null, start: string, status = "booked"): AppointmentRow => ({
    id, customer_id: "c", barber_id: barber, date: "2025-03-01", start_time: start, duration_minutes: 60, status, created_at: "t",
  });
  // v1: b1's, with a service of b2; v2: nobody's main, a row of b3; v3: b1's but cancelled.
  const day = busyVisits(
    [visit("v1", "b1", "10:00"), visit("v2", null, "14:00"), visit("v3", "b1", "16:00", "cancelled")],
    [{ appointment_id: "v1", barber_id: "b1" }, { appointment_id: "v1", barber_id: "b2" }, { appointment_id: "v2", barber_id: "b3" }],
  );
  const barbers = [{ id: "b1", break_minutes: 15 }, { id: "b2", break_minutes: 0 }, { id: "b3" }];

  it.each<[string, string[], string, string | null, number | null]>([
    ["the main barber busy", ["b1"], "10:30", "v1", 15],
    ["a service's own barber busy, with her own break", ["b9", "b2"], "10:30", "v1", 0],
    ["her break of 0 lets her start as the visit ends", ["b2"], "11:00", null, null],
    ["a barber of a service row only", ["b3"], "14:30", "v2", 15],
    ["a cancelled visit occupies nobody", ["b1"], "16:00", null, null],
  ])("%s", (_name, ids, start, clashWith, pause) => {
    const clash = findClash(day, ids, barbers, start, 30);
    expect(clash ? [clash.row.id, clash.pause] : [null, null]).toEqual([clashWith, pause]);
  });

  it("never finds the edited visit itself", () => {
    expect(findClash(day, ["b1"], barbers, "10:00", 60, "v1")).toBeUndefined();
  });
});
