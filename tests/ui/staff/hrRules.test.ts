// HR rules: leave days, the yearly balance and its question, and the attendance sheet's entries.
import { describe, expect, it } from "vitest";
import { parseTypedNumber } from "../../../ui/frame/kit";
import {
  addReady,
  checkLeave,
  fillSheet,
  leaveBalance,
  leaveBalanceQuestion,
  leaveDaysBetween,
  leaveDaysField,
  sheetEntries,
  sheetKey,
} from "../../../ui/staff/hrRules";

describe("leaveDaysBetween", () => {
  it.each<[string, string, number]>([
    ["2026-03-01", "2026-03-03", 3],
    ["2026-03-05", "2026-03-05", 1],
    ["2026-02-28", "2026-03-01", 2], // a common year
    ["2024-02-28", "2024-03-01", 3], // a leap year
    ["2026-03-28", "2026-03-30", 3], // over the spring clock change in Damascus
    ["2026-12-30", "2027-01-02", 4],
    ["2026-03-03", "2026-03-01", 0], // last before first
    ["", "2026-03-01", 0],
    ["2026-03-01", "", 0],
  ])("%s to %s is %i days", (first, last, days) => {
    expect(leaveDaysBetween(first, last)).toBe(days);
  });
  it("the days field becomes 1 where the count is 0", () => {
    expect(leaveDaysField("2026-03-03", "2026-03-01")).toBe(1);
    expect(leaveDaysField("2026-03-01", "2026-03-04")).toBe(4);
  });
});

describe("the yearly leave balance", () => {
  const leaves = [
    { barber_id: "b1", kind: "paid", from_date: "2026-02-10", days: 5 },
    { barber_id: "b1", kind: "paid", from_date: "2026-06-01", days: 6 },
    { barber_id: "b1", kind: "paid", from_date: "2025-12-20", days: 4 }, // last year
    { barber_id: "b1", kind: "unpaid", from_date: "2026-07-01", days: 9 },
    { barber_id: "b2", kind: "paid", from_date: "2026-07-01", days: 2 },
  ];
  it.each<[string, number | null, string, { allowance: number; used: number; rest: number }]>([
    ["this year's paid leaves only", 14, "b1", { allowance: 14, used: 11, rest: 3 }],
    ["a missing allowance counts as 0 and the rest goes negative", null, "b2", { allowance: 0, used: 2, rest: -2 }],
    ["no leaves", 14, "b3", { allowance: 14, used: 0, rest: 14 }],
  ])("%s", (_case, allowance, barber, balance) => {
    expect(leaveBalance(allowance, leaves, barber, "2026")).toEqual(balance);
  });
  it.each<[string, number, number, string | null]>([
    ["paid", 3, 5, "الرصيد المتبقي (3 يوم) أقل من مدة الإجازة (5 يوم). المتابعة؟"],
    ["paid", 3, 3, null],
    ["paid", -2, 1, "الرصيد المتبقي (-2 يوم) أقل من مدة الإجازة (1 يوم). المتابعة؟"],
    ["unpaid", 0, 10, null],
  ])("%s leave, rest %i, %i days", (kind, rest, days, question) => {
    expect(leaveBalanceQuestion(kind, rest, days)).toBe(question);
  });
});

describe("the attendance sheet", () => {
  const barbers = [
    { id: "b1", start_time: "09:00", end_time: "17:00" },
    { id: "b2", start_time: "12:00", end_time: "21:00" },
    { id: "b3", start_time: null, end_time: null },
  ];
  it("fills from stored rows, else present with her own hours", () => {
    expect(fillSheet(barbers, [{ barber_id: "b2", status: "late", check_in: "12:40", check_out: null, notes: "زحمة" }])).toEqual({
      b1: { status: "present", check_in: "09:00", check_out: "17:00", notes: "" },
      b2: { status: "late", check_in: "12:40", check_out: "21:00", notes: "زحمة" },
      b3: { status: "present", check_in: "", check_out: "", notes: "" },
    });
  });
  it("sends times only for present and late, and leaves blanks out", () => {
    const sheet = {
      b1: { status: "absent", check_in: "09:00", check_out: "17:00", notes: " " },
      b2: { status: "late", check_in: "12:40", check_out: "", notes: " زحمة " },
      b3: { status: "present", check_in: "10:00", check_out: "18:00", notes: "" },
    };
    expect(sheetEntries(barbers, sheet)).toEqual([
      { barber_id: "b1", status: "absent" },
      { barber_id: "b2", status: "late", check_in: "12:40", notes: "زحمة" },
      { barber_id: "b3", status: "present", check_in: "10:00", check_out: "18:00" },
    ]);
  });
  it("refills only when the date, the barbers' hours or the rows' content change", () => {
    const rows = [{ barber_id: "b1", status: "present", check_in: "09:00" }];
    const key = sheetKey("2026-03-01", barbers, rows);
    expect(sheetKey("2026-03-01", barbers.map((b) => ({ ...b })), rows.map((r) => ({ ...r, id: "new" })))).toBe(key);
    expect(sheetKey("2026-03-02", barbers, rows)).not.toBe(key);
    expect(sheetKey("2026-03-01", barbers, [{ ...rows[0]!, status: "late" }])).not.toBe(key);
    expect(sheetKey("2026-03-01", [barbers[0]!, { ...barbers[1]!, end_time: "20:00" }, barbers[2]!], rows)).not.toBe(key);
  });
});

describe("the leave and reward forms' checks", () => {
  it.each<[string, string, string, string, string | number]>([
    ["the counted days", "3", "2026-02-27", "2026-03-01", 3],
    ["days typed in Arabic-Indic figures", "٢", "2026-03-01", "2026-03-02", 2],
    ["a fraction of a day", "1.5", "2026-03-01", "2026-03-02", "عدد الأيام: أدخلي عدداً صحيحاً بلا كسور"],
    ["0 days", "0", "2026-03-01", "2026-03-01", "عدد الأيام: يجب ألا تقل القيمة عن ١"],
    ["an emptied days field", " ", "2026-03-01", "2026-03-01", "عدد الأيام: أدخلي قيمة"],
    ["a last day before the first", "1", "2026-03-02", "2026-03-01", "آخر يوم: يجب ألا يسبق أول يوم"],
  ])("%s", (_case, days, from, to, expected) => {
    const check = checkLeave(days, from, to);
    expect(check.ok ? check.days : check.message).toBe(expected);
  });

  it.each<[string, string, boolean]>([
    ["", "500", false],
    ["b1", "", false],
    ["b1", "0", false],
    ["b1", "-5", false],
    ["b1", "500", true],
    // Not a number: the button works and the save names the field.
    ["b1", "5x", true],
  ])("barber %j and %j: the add button enabled %s", (barber, text, ready) => {
    expect(addReady(barber, parseTypedNumber(text), text)).toBe(ready);
  });
});
