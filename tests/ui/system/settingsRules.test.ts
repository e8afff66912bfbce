// The settings page's rules: phone numbers, the count of automatic backups, working hours,
// inserting a placeholder and the text of a failure.
import { describe, expect, it } from "vitest";
import { BusinessRefusal } from "../../../ui/core/store/refusals";
import type { WorkingDay } from "../../../ui/core/workingHours";
import {
  backupKeepFieldText,
  copyDayToWeek,
  failureText,
  insertAtSelection,
  isValidSalonPhone,
  parseBackupKeepField,
  settingsRefusalTexts,
  workingWeekError,
} from "../../../ui/system/settingsRules";

describe("salon phone numbers", () => {
  it.each<[string, boolean]>([
    ["", true],
    ["   ", true],
    ["0944 123 456", true],
    ["+963 (944) 123-456", true],
    [" 963944123456 ", true],
    ["094412", true], // the shortest: a first sign and five more
    ["09441", false],
    ["+12345678901234567890", false], // twenty after the plus
    ["+1234567890123456789", true], // nineteen after the plus
    ["0944abc456", false],
    ["-944123456", false], // must start with a digit or "+"
    ["0944+123456", false],
    ["٠٩٤٤ ١٢٣-٤٥٦", true], // Arabic-Indic digits count as digits
    ["۰۹۴۴۱۲۳۴۵۶", true],
    ["٠٩٤٤١", false],
  ])("%j is valid: %s", (value, valid) => {
    expect(isValidSalonPhone(value)).toBe(valid);
  });
});

describe("count of automatic backups", () => {
  it.each<[string, number]>([
    ["45", 30],
    ["2", 3],
    ["12abc", 12],
    ["", 7],
    ["abc", 7],
    [" 9 ", 9],
    ["-4", 3],
    ["3.9", 3],
    ["30", 30],
    ["١٠", 10],
    ["۱۲", 12],
    ["٤٥", 30],
  ])("the field %j saves %d", (typed, n) => {
    expect(parseBackupKeepField(typed)).toBe(n);
  });

  it.each<[string | null, string]>([
    [null, "7"],
    ["12", "12"],
    ["0", "7"],
    ["-4", "7"],
    ["x", "7"],
    ["3.6", "4"],
    ["99", "30"],
  ])("a stored %j shows as %s, the count the exit keeps", (stored, shown) => {
    expect(backupKeepFieldText(stored)).toBe(shown);
  });
});

const open = (o: string, c: string): WorkingDay => ({ closed: false, open: o, close: c });
const closed = (o = "09:00", c = "09:00"): WorkingDay => ({ closed: true, open: o, close: c });
const week = (changes: Record<number, WorkingDay>): WorkingDay[] =>
  Array.from({ length: 7 }, (_, i) => changes[i] ?? open("09:00", "21:00"));

describe("working week", () => {
  it.each<[string, WorkingDay[], string | null]>([
    ["the default week", week({}), null],
    ["09:00 to 09:00 on Monday", week({ 1: open("09:00", "09:00") }), "وقت الإغلاق يجب أن يكون بعد الفتح يوم الإثنين."],
    ["22:00 to 02:00 on Thursday", week({ 4: open("22:00", "02:00") }), "وقت الإغلاق يجب أن يكون بعد الفتح يوم الخميس."],
    ["an emptied time on Sunday", week({ 0: open("", "21:00") }), "صيغة الوقت غير صالحة يوم الأحد — استخدم نمط ساعة:دقيقة (مثال 09:00)."],
    ["a time without minutes", week({ 6: open("9", "21:00") }), "صيغة الوقت غير صالحة يوم السبت — استخدم نمط ساعة:دقيقة (مثال 09:00)."],
    ["one-digit hours within blanks", week({ 2: open(" 9:30 ", "17:00") }), null],
    ["Monday and Tuesday both wrong: Monday only", week({ 1: open("10:00", "09:00"), 2: open("x", "y") }), "وقت الإغلاق يجب أن يكون بعد الفتح يوم الإثنين."],
    ["a closed day's times are not checked", week({ 5: closed("", "x") }), null],
  ])("%s", (_name, days, error) => {
    expect(workingWeekError(days)).toBe(error);
  });

  it("copies a closed Friday to the whole week, a week that is accepted", () => {
    const copied = copyDayToWeek(week({ 5: closed("10:00", "14:00") }), 5);
    expect(copied).toEqual(Array.from({ length: 7 }, () => closed("10:00", "14:00")));
    expect(workingWeekError(copied)).toBeNull();
    copied[0]!.open = "11:00"; // the days are copies, not one shared entry
    expect(copied[1]!.open).toBe("10:00");
  });
});

describe("inserting a placeholder", () => {
  it.each<[string, string, number, number, { text: string; caret: number }]>([
    ["at the caret in the middle", "مرحبا  شكرا", 6, 6, { text: "مرحبا {اسم الزبونة} شكرا", caret: 19 }],
    ["over a selected range", "مرحبا XXX شكرا", 6, 9, { text: "مرحبا {اسم الزبونة} شكرا", caret: 19 }],
    ["a range selected backwards", "مرحبا XXX شكرا", 9, 6, { text: "مرحبا {اسم الزبونة} شكرا", caret: 19 }],
    ["at the end", "مرحبا ", 6, 6, { text: "مرحبا {اسم الزبونة}", caret: 19 }],
    ["into an empty text", "", 0, 0, { text: "{اسم الزبونة}", caret: 13 }],
    ["with a selection beyond the text", "ab", 5, 9, { text: "ab{اسم الزبونة}", caret: 15 }],
  ])("%s", (_name, text, start, end, expected) => {
    expect(insertAtSelection(text, start, end, "{اسم الزبونة}")).toEqual(expected);
  });
});

describe("failure texts", () => {
  it.each<[string, unknown, string]>([
    ["an error's message", new Error("القرص ممتلئ"), "القرص ممتلئ"],
    ["a text as it is", "تعذر الكتابة", "تعذر الكتابة"],
    ["another value as JSON", { code: 5 }, '{"code":5}'],
    ["an empty error", new Error(""), "خطأ غير معروف"],
    ["nothing", undefined, "خطأ غير معروف"],
    ["an owner-only refusal", new BusinessRefusal("OWNER_ONLY"), settingsRefusalTexts.OWNER_ONLY!],
    ["a session that ended", new BusinessRefusal("NOT_LOGGED_IN"), settingsRefusalTexts.NOT_LOGGED_IN!],
  ])("%s", (_name, failure, text) => {
    expect(failureText(failure)).toBe(text);
  });
});
