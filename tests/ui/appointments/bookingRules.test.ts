// The booking's pure rules: the package price spread, the conflict test over every barber of a visit,
// the dialogs' figures, the working-hours warning, what an edit sends and the card's money line.
import { describe, expect, it } from "vitest";
import {
  assignedBarbers,
  bookingFailureText,
  bookingLines,
  chosenDuration,
  editExpectedTotal,
  editPatch,
  longConflictText,
  moveMainBarber,
  paidSuffix,
  workingHoursWarning,
  closedPastDayWarning,
  dayWarnings,
  onLeaveWarning,
  assignedNotice,
} from "../../../ui/appointments/bookingRules";
import { awayBarbersOf } from "../../../ui/core/leaves";
import { defaultWorkingHours } from "../../../ui/core/workingHours";
import { BusinessRefusal } from "../../../ui/core/store/refusals";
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
    id, customer_id: "c", barber_id: barber, date: "2025-03-01", start_time: start, duration_minutes: 60, status, is_walk_in: false, created_at: "t",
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

const list = [
  { id: "cut", price: 60_000, duration_minutes: 45 },
  { id: "dye", price: 50_000, duration_minutes: 0 },
  { id: "free", price: 0, duration_minutes: 20 },
];

describe("the dialogs' figures", () => {
  it("counts 30 minutes for a service without a duration or gone from the list", () => {
    expect(chosenDuration([{ service_id: "cut" }, { service_id: "dye" }, { service_id: "gone" }], list)).toBe(105);
  });

  it.each<[string, (string | null)[], string | null, number]>([
    ["each service its own barber", ["b1", "b2", null], "b1", 2],
    ["all on the main barber", [null, null], "b1", 1],
    ["no barber anywhere", [null], null, 0],
  ])("assigned barbers: %s", (_name, own, main, n) => {
    expect(assignedBarbers(own.map((barber_id) => ({ service_id: "cut", barber_id })), main)).toBe(n);
  });

  it.each<[string, string[], number | null, (number | undefined)[]]>([
    ["a package spreads its price", ["cut", "dye"], 100_000, [54_545, 45_455]],
    ["a package over a list total of 0 sends no prices", ["free"], 5_000, [undefined]],
    ["no package sends no prices", ["cut", "dye"], null, [undefined, undefined]],
  ])("booking lines: %s", (_name, ids, price, prices) => {
    expect(bookingLines(ids.map((service_id) => ({ service_id })), list, price).map((l) => l.price)).toEqual(prices);
  });
});

describe("dayWarnings", () => {
  const hiba = { id: "b1", name: "هبة" };
  const lama = { id: "b2", name: "لمى" };
  const today = "2025-03-10";
  it.each<[string, { date: string; closed: boolean | null; away: string[] | null }, { id: string; name: string }[], string[]]>([
    ["an open day, nobody away", { date: today, closed: false, away: [] }, [hiba], []],
    ["a past day already closed", { date: "2025-03-09", closed: true, away: [] }, [], [closedPastDayWarning]],
    ["today closed is no past day", { date: today, closed: true, away: [] }, [], []],
    ["a past day not closed", { date: "2025-03-09", closed: false, away: [] }, [hiba], []],
    ["the booking's barber on leave", { date: today, closed: false, away: ["b1"] }, [hiba, lama], [onLeaveWarning("هبة")]],
    ["a barber on leave who is not the booking's", { date: today, closed: false, away: ["b2"] }, [hiba], []],
    ["both at once", { date: "2025-03-01", closed: true, away: ["b1", "b2"] }, [lama, hiba], [closedPastDayWarning, onLeaveWarning("لمى"), onLeaveWarning("هبة")]],
    ["nothing said while unread", { date: "2025-03-01", closed: null, away: null }, [hiba], []],
  ])("%s", (_case, { date, closed, away }, barbers, expected) => {
    expect(dayWarnings({ date, today, closed, away: away && new Set(away) }, barbers)).toEqual(expected);
  });
});

describe("a visit's barbers on leave", () => {
  it.each<[string, { status: string; barber_id: string | null }, (string | null)[], string[] | null, string[]]>([
    ["its main barber", { status: "booked", barber_id: "b1" }, [null], ["b1"], ["b1"]],
    ["one service's barber, after the main one", { status: "arrived", barber_id: "b2" }, ["b1", null], ["b1", "b2"], ["b2", "b1"]],
    ["nobody of hers away", { status: "confirmed", barber_id: "b1" }, ["b2"], ["b3"], []],
    ["a visit done is not marked", { status: "completed", barber_id: "b1" }, [], ["b1"], []],
    ["a cancelled visit is not marked", { status: "cancelled", barber_id: "b1" }, [], ["b1"], []],
    ["nothing while the leaves are unread", { status: "booked", barber_id: "b1" }, [], null, []],
  ])("%s", (_case, visit, lines, away, expected) => {
    expect(awayBarbersOf(visit, lines, away && new Set(away))).toEqual(expected);
  });

  it("assigning her warns, assigning another says it was done", () => {
    expect(assignedNotice("لمى", false)).toEqual({ ok: true, text: "تم إسناد الموعد إلى لمى ✓" });
    expect(assignedNotice("هبة", true)).toMatchObject({ ok: false, text: expect.stringContaining("🏖️ الصانعة هبة في إجازة في هذا اليوم") });
  });
});

describe("workingHoursWarning", () => {
  const week = defaultWorkingHours.map((d, i) => (i === 5 ? { ...d, closed: true } : d));
  it.each<[string, string, string, number, RegExp | null]>([
    ["20:30 for 60 minutes on a day closing at 21:00", "2025-03-01", "20:30", 60, /^🕐 هذا الموعد يقع خارج أوقات دوام الصالون/],
    ["20:00 for 60 minutes ends as the salon closes", "2025-03-01", "20:00", 60, null],
    ["08:45 starts before it opens", "2025-03-01", "08:45", 30, /^🕐/],
    ["a Friday marked closed", "2025-02-28", "12:00", 30, /^🌙 هذا اليوم مُحدَّد كيوم عطلة/],
  ])("%s", (_name, date, start, minutes, expected) => {
    const warning = workingHoursWarning(week, date, start, minutes);
    if (expected) expect(warning).toMatch(expected);
    else expect(warning).toBeNull();
  });
});

describe("editing", () => {
  it("moves only the services of the old main barber, or of none, to the new one", () => {
    const chosen = [{ service_id: "a", barber_id: "b1" }, { service_id: "b", barber_id: null }, { service_id: "c", barber_id: "b2" }];
    expect(moveMainBarber(chosen, "b1", "b3").map((c) => c.barber_id)).toEqual(["b3", "b3", "b2"]);
    expect(moveMainBarber(chosen, "b1", null).map((c) => c.barber_id)).toEqual([null, null, "b2"]);
  });

  const original = { barber_id: "b1", chosen: [{ service_id: "cut", barber_id: null }, { service_id: "dye", barber_id: "b2" }] };
  const values = { customer_id: "c1", barber_id: "b1", date: "2025-03-01", start_time: "11:00", notes: "", chosen: original.chosen };
  it.each<[string, Partial<typeof values>, boolean]>([
    ["only the hour and notes: no services sent", {}, false],
    ["the same services in another order: none sent", { chosen: [...original.chosen].reverse() }, false],
    ["a service's barber named as the main one: none sent", { chosen: [{ service_id: "cut", barber_id: "b1" }, { service_id: "dye", barber_id: "b2" }] }, false],
    ["a service added: sent", { chosen: [...original.chosen, { service_id: "free", barber_id: null }] }, true],
    ["the main barber changed: sent", { barber_id: "b3" }, true],
  ])("%s", (_name, change, sent) => {
    const patch = editPatch({ ...values, ...change }, original, list);
    expect(patch.services !== undefined).toBe(sent);
    expect(patch.notes).toBe("");
  });

  it("expects the kept rows at their prices and an added service at its list price", () => {
    const rows = [{ service_id: "cut", price_at_time: 54_545 }, { service_id: "dye", price_at_time: 45_455 }];
    expect(editExpectedTotal([{ service_id: "cut" }, { service_id: "dye" }], rows, list)).toBe(100_000);
    expect(editExpectedTotal([{ service_id: "cut" }, { service_id: "cut" }], rows, list)).toBe(114_545);
  });

  it("builds the long conflict line, leaving the barber out when none is named", () => {
    const detail = { appointment_id: "v", start_time: "10:00", duration_minutes: 60, customer_name: "نور", break_minutes: 15 };
    expect(longConflictText(detail, "10:30", 60, "هبة")).toContain("عند 11:30 ويُضاف إليها استراحة الصانعة (هبة) المطلوبة 15 دقيقة");
    expect(longConflictText(detail, "10:30", 60, null)).toContain("استراحة الصانعة المطلوبة 15 دقيقة");
  });
});

describe("paidSuffix", () => {
  it.each<[string, Record<string, number | null>, string]>([
    ["nothing paid recorded", { final_amount: 1000, paid_amount_syp: null }, ""],
    ["a tip", { final_amount: 1000, paid_amount_syp: 1200 }, " +إكرامية"],
    ["a debt", { final_amount: 1000, paid_amount_syp: 600 }, " منه دين"],
    ["a forgiven rest is no debt", { final_amount: 1000, paid_amount_syp: 600, forgiven_amount_syp: 400 }, ""],
    ["store credit making up the final amount", { final_amount: 1000, paid_amount_syp: 700, credit_used_syp: 300 }, ""],
  ])("%s", (_name, visit, suffix) => {
    expect(paidSuffix(visit)).toBe(suffix);
  });
});

describe("bookingFailureText", () => {
  it.each<[string, Error, string]>([
    ["a busy barber", new BusinessRefusal("BARBER_CONFLICT"), "تعارض في المواعيد! هذه الصانعة لديه حجز في هذا الوقت."],
    ["another refusal is no conflict", new BusinessRefusal("NOT_FOUND"), "تعذّر حفظ الموعد لخطأ غير متوقع: لم يعد هذا الموعد موجوداً في اليوم المختار."],
    ["a failure of the core", new Error("disk I/O error"), "تعذّر حفظ الموعد لخطأ غير متوقع: disk I/O error"],
  ])("%s", (_name, error, line) => {
    expect(bookingFailureText(error)).toBe(line);
  });
});
