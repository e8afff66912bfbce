// The HR plans without a core: each case gives the rows an action read and checks the batch it
// would write, or the refusal. The store tests over the devhost run the same actions end to end.
import { describe, expect, it } from "vitest";
import type { Write } from "../../../ui/core/adapter";
import {
  planAddAdjustment,
  planAddLeave,
  planAttendanceDay,
  planDeleteAdjustment,
  type AdjustmentForm,
  type AttendanceEntry,
  type LeaveForm,
} from "../../../ui/core/store/plans/hrPlan";
import type { Stamp } from "../../../ui/core/store/plans/stamp";

function stamp(): Stamp {
  let n = 0;
  return { now: "2025-03-01T09:15:00.000Z", today: "2025-03-01", newId: () => `new${++n}`, actor: { id: "u1", display_name: "صاحبة الصالون" } };
}

const known = new Set(["a", "b", "c"]);
const day = "2025-03-01";

function shape(writes: readonly Write[]): string[] {
  return writes.map((w) => (w.op === "insert" ? `insert ${w.collection}` : `${w.op} ${w.collection} ${w.id}`));
}

function inserted(writes: readonly Write[], collection: string): Record<string, unknown>[] {
  return writes.flatMap((w) => (w.op === "insert" && w.collection === collection ? [w.record as Record<string, unknown>] : []));
}

describe("planAttendanceDay", () => {
  // The day's stored rows: a, b and c on the day; a again on another day.
  const stored = [
    { id: "ra", barber_id: "a", date: day },
    { id: "rb", barber_id: "b", date: day },
    { id: "rc", barber_id: "c", date: day },
    { id: "old", barber_id: "a", date: "2025-02-28" },
  ];

  it.each<{ name: string; entries: AttendanceEntry[]; stored: typeof stored; shape: string[]; rows: Record<string, unknown>[] }>([
    {
      name: "a first save inserts one row per barber",
      entries: [
        { barber_id: "a", status: "present", check_in: "09:00", check_out: "17:00" },
        { barber_id: "b", status: "absent", notes: "  مريضة " },
      ],
      stored: [],
      shape: ["insert attendance", "insert attendance", "insert activity_log"],
      rows: [
        { barber_id: "a", date: day, status: "present", check_in: "09:00", check_out: "17:00", created_by: "u1", created_at: "2025-03-01T09:15:00.000Z" },
        { barber_id: "b", date: day, status: "absent", notes: "مريضة" },
      ],
    },
    {
      name: "saving again replaces the listed barbers' rows and leaves the others and other days",
      entries: [
        { barber_id: "a", status: "leave_paid", check_in: "", notes: "" },
        { barber_id: "b", status: "late", check_in: "10:10" },
      ],
      stored,
      shape: ["delete attendance ra", "delete attendance rb", "insert attendance", "insert attendance", "insert activity_log"],
      rows: [{ barber_id: "a", status: "leave_paid" }, { barber_id: "b", status: "late", check_in: "10:10" }],
    },
    {
      name: "a barber listed twice keeps one row, her last entry",
      entries: [
        { barber_id: "c", status: "present" },
        { barber_id: "c", status: "absent" },
      ],
      stored,
      shape: ["delete attendance rc", "insert attendance", "insert activity_log"],
      rows: [{ barber_id: "c", status: "absent" }],
    },
  ])("$name", ({ entries, stored: rows, shape: expected, rows: records }) => {
    const writes = planAttendanceDay(day, entries, rows, known, stamp());
    expect(shape(writes)).toEqual(expected);
    const written = inserted(writes, "attendance");
    expect(written).toHaveLength(records.length);
    records.forEach((r, i) => expect(written[i]).toMatchObject(r));
    // Blanks are left out, never stored as empty text.
    for (const row of written) for (const key of ["check_in", "check_out", "notes"]) expect(row[key] ?? null).not.toBe("");
    expect(inserted(writes, "activity_log")[0]).toMatchObject({ action: "update", entity_type: "attendance", entity_id: day, details: `تسجيل دوام ${day}`, user_name: "صاحبة الصالون" });
  });

  it.each<[string, string, AttendanceEntry[], RegExp]>([
    ["a barber not stored", day, [{ barber_id: "ghost", status: "present" }], /^NOT_FOUND$/],
    ["a status not among the five", day, [{ barber_id: "a", status: "sick" }], /^INVALID_CHOICE$/],
    ["a day that does not exist", "2025-02-29", [{ barber_id: "a", status: "present" }], /^INVALID_DATES$/],
    ["a date in another form", "01/03/2025", [{ barber_id: "a", status: "present" }], /^INVALID_DATES$/],
  ])("refuses %s", (_name, date, entries, refusal) => {
    expect(() => planAttendanceDay(date, entries, [], known, stamp())).toThrow(refusal);
  });
});

describe("planAddAdjustment and planDeleteAdjustment", () => {
  const form: AdjustmentForm = { barber_id: "a", kind: "penalty", amount: 2500, reason: " تأخير ", date: day };

  it("inserts the reward or penalty with the trimmed reason, an empty one left out", () => {
    expect(inserted(planAddAdjustment(form, known, stamp()), "pay_adjustments")).toEqual([
      { id: "new1", created_at: "2025-03-01T09:15:00.000Z", created_by: "u1", barber_id: "a", kind: "penalty", amount: 2500, date: day, reason: "تأخير" },
    ]);
    expect(inserted(planAddAdjustment({ ...form, reason: "   " }, known, stamp()), "pay_adjustments")[0]).not.toHaveProperty("reason");
  });

  it.each<[string, Partial<AdjustmentForm>, RegExp]>([
    ["an amount of 0", { amount: 0 }, /^INVALID_AMOUNT$/],
    ["a negative amount", { amount: -5 }, /^INVALID_AMOUNT$/],
    ["an amount that is not a number", { amount: Number.NaN }, /^INVALID_AMOUNT$/],
    ["a kind that is neither", { kind: "bonus" as "reward" }, /^INVALID_CHOICE$/],
    ["a barber not stored", { barber_id: "ghost" }, /^NOT_FOUND$/],
    ["a day that does not exist", { date: "2025-13-01" }, /^INVALID_DATES$/],
  ])("refuses %s", (_name, change, refusal) => {
    expect(() => planAddAdjustment({ ...form, ...change }, known, stamp())).toThrow(refusal);
  });

  it.each<[string, { id: string; ref_type?: string | null } | null, string[] | RegExp]>([
    ["a hand-entered row is deleted", { id: "p1", ref_type: null }, ["delete pay_adjustments p1"]],
    ["a reward of a debt repayment is kept", { id: "p2", ref_type: "debt" }, /^DERIVED_ADJUSTMENT_PROTECTED$/],
    ["a row that is gone", null, /^NOT_FOUND$/],
  ])("%s", (_name, row, expected) => {
    if (expected instanceof RegExp) expect(() => planDeleteAdjustment(row)).toThrow(expected);
    else expect(shape(planDeleteAdjustment(row))).toEqual(expected);
  });
});

describe("planAddLeave", () => {
  const form: LeaveForm = { barber_id: "a", kind: "paid", from_date: "2024-02-28", to_date: "2024-03-01", days: 3, reason: "" };

  it("stores the typed days as they are, the reason left out when empty", () => {
    const [row] = inserted(planAddLeave({ ...form, days: 2 }, known, [], stamp()), "leaves");
    expect(row).toMatchObject({ barber_id: "a", kind: "paid", from_date: "2024-02-28", to_date: "2024-03-01", days: 2, created_by: "u1" });
    expect(row).not.toHaveProperty("reason");
  });

  it.each<[string, Partial<LeaveForm>, RegExp]>([
    ["a last day before the first", { from_date: "2024-03-02", to_date: "2024-03-01" }, /^INVALID_DATES$/],
    ["0 days", { days: 0 }, /^INVALID_DAYS$/],
    ["a fraction of a day", { days: 1.5 }, /^INVALID_DAYS$/],
    ["a kind that is neither", { kind: "sick" as "paid" }, /^INVALID_CHOICE$/],
    ["a barber not stored", { barber_id: "ghost" }, /^NOT_FOUND$/],
  ])("refuses %s", (_name, change, refusal) => {
    expect(() => planAddLeave({ ...form, ...change }, known, [], stamp())).toThrow(refusal);
  });
});
