// Typed dates, the month grid of the day navigator and the time picker's dial.
import { describe, expect, it } from "vitest";
import { dateEntry, isMarkedInvalid, isoToDisplayDate, parseDisplayDate } from "../../../ui/frame/widgets/dateText";
import { monthCells, saturdayFirstIndex, stepMonth } from "../../../ui/frame/widgets/monthGrid";
import { minuteOptions, parseTime12, toTime24 } from "../../../ui/frame/widgets/time12";

describe("parseDisplayDate", () => {
  it.each([
    ["5/3/2026", "2026-03-05"],
    ["05/03/2026", "2026-03-05"],
    [" 31-12-2026 ", "2026-12-31"],
    ["29-02-2024", "2024-02-29"],
    ["1.2/2026", "2026-02-01"],
    ["٥/٣/٢٠٢٦", "2026-03-05"],
    ["۲۹/۰۲/۲۰۲۴", "2024-02-29"],
    ["29.02.2025", null],
    ["31/04/2026", null],
    ["29/02/1900", null],
    ["0/1/2026", null],
    ["1/13/2026", null],
    ["1/1/26", null],
    ["123/1/2026", null],
    ["1/1/20266", null],
    ["2026-03-05", null],
    ["1 / 1 / 2026", null],
    ["", null],
  ])("%j gives %j", (text, expected) => {
    expect(parseDisplayDate(text)).toBe(expected);
  });

  it.each([
    ["29.02.2025", true],
    ["31/04/2026", true],
    ["1/1/26", false],
    ["31/04/2", false],
    ["31/04/20", true],
    ["5/3/2026", false],
  ])("marks %j as wrong: %s", (text, marked) => {
    expect(isMarkedInvalid(text)).toBe(marked);
  });

  it("shows stored dates as day/month/year and empty as empty", () => {
    expect(isoToDisplayDate("2026-03-05")).toBe("05/03/2026");
    expect(isoToDisplayDate("")).toBe("");
    expect(isoToDisplayDate(null)).toBe("");
  });
});

describe("month grid", () => {
  it.each([
    [2026, 5, 6], // 1 May 2026 is a Friday
    [2026, 8, 0], // 1 August 2026 is a Saturday
    [2026, 3, 1], // 1 March 2026 is a Sunday
  ])("%i-%i starts with %i empty cells", (year, month, empty) => {
    const cells = monthCells(year, month);
    expect(cells.findIndex((c) => c !== null)).toBe(empty);
    expect(cells.filter((c) => c !== null)).toHaveLength(new Date(year, month, 0).getDate());
  });

  it("counts Saturday as the first column", () => {
    expect([6, 0, 1, 5].map(saturdayFirstIndex)).toEqual([0, 1, 2, 6]);
  });

  it("steps across the year's end both ways", () => {
    expect(stepMonth(2026, 12, 1)).toEqual({ year: 2027, month: 1 });
    expect(stepMonth(2026, 1, -1)).toEqual({ year: 2025, month: 12 });
  });
});

describe("time picker dial", () => {
  it.each([
    ["13:07", { hour: 1, minute: 7, period: "pm" }],
    ["00:30", { hour: 12, minute: 30, period: "am" }],
    ["12:00", { hour: 12, minute: 0, period: "pm" }],
    ["9:05", { hour: 9, minute: 5, period: "am" }],
    ["", { hour: 9, minute: 0, period: "am" }],
    ["7:5", { hour: 9, minute: 0, period: "am" }],
    ["noon", { hour: 9, minute: 0, period: "am" }],
  ])("reads %j", (value, dial) => {
    expect(parseTime12(value)).toEqual(dial);
  });

  it.each([
    [12, 7, "am", "00:07"],
    [12, 0, "pm", "12:00"],
    [1, 7, "pm", "13:07"],
    [11, 55, "pm", "23:55"],
    [9, 0, "am", "09:00"],
  ] as const)("%i:%i %s is %s", (hour, minute, period, time) => {
    expect(toTime24(hour, minute, period)).toBe(time);
  });

  it("offers the step's minutes with an off-step current minute put in order", () => {
    expect(minuteOptions(15, 0)).toEqual([0, 15, 30, 45]);
    expect(minuteOptions(5, 7)).toEqual([0, 5, 7, 10, 15, 20, 25, 30, 35, 40, 45, 50, 55]);
    expect(minuteOptions(0, 0)).toHaveLength(12);
  });
});

describe("dateEntry", () => {
  it.each([
    ["emptied, may be emptied", "", "1990-04-12", true, { report: "", invalid: false }],
    ["emptied, may not be emptied", "  ", "2026-12-16", false, { invalid: false }],
    ["emptied, already empty", "", "", true, { invalid: false }],
    ["a new complete date", "13/4/1990", "1990-04-12", true, { report: "1990-04-13", invalid: false }],
    ["the same date again", "12/04/1990", "1990-04-12", false, { invalid: false }],
    ["still being typed", "12/04", "1990-04-12", true, { invalid: false }],
    ["not a calendar day", "31/02/2026", "2026-02-01", false, { invalid: true }],
  ])("%s", (_label, text, value, clearable, expected) => {
    expect(dateEntry(text, value, clearable)).toEqual(expected);
  });
});
