// Folding the native progress events into one bar: a restore by bytes, the full backup's reads table
// by table, and events that are not progress left out.
import { describe, expect, it } from "vitest";
import { addProgress, emptyTally, progressOf, progressText } from "../../../ui/frame/exit/workProgress";

const read = (collection: string, done: number, total: number) => ({ work: "read", unit: "rows", collection, done, total });

function fold(events: unknown[], tables = 4) {
  return progressOf(events.reduce((tally: ReturnType<typeof emptyTally>, e) => addProgress(tally, e, tables), emptyTally()));
}

describe("work progress", () => {
  it.each([
    ["nothing told yet", [], null],
    ["a restore part-way", [{ work: "restore", unit: "bytes", done: 250, total: 1000 }], { work: "restore", fraction: 0.25, rows: 0 }],
    ["a restore of nothing is done", [{ work: "restore", unit: "bytes", done: 0, total: 0 }], { work: "restore", fraction: 1, rows: 0 }],
    // Four tables of the same weight: one read whole, the second half-way.
    ["reads part-way", [read("users", 2, 2), read("customers", 50, 100)], { work: "read", fraction: 0.375, rows: 52 }],
    ["a table's later event replaces its earlier one", [read("customers", 10, 100), read("customers", 100, 100)], { work: "read", fraction: 0.25, rows: 100 }],
    ["an empty table counts as read", [read("leaves", 0, 0)], { work: "read", fraction: 0.25, rows: 0 }],
    ["never past the whole", [read("a", 9, 9), read("b", 9, 9), read("c", 9, 9), read("d", 9, 9), read("e", 9, 9)], { work: "read", fraction: 1, rows: 45 }],
    ["a backup's reads, then the restore", [read("users", 1, 1), { work: "restore", unit: "bytes", done: 10, total: 100 }], { work: "restore", fraction: 0.1, rows: 1 }],
    ["the reload after a restore is not shown as a backup", [{ work: "restore", unit: "bytes", done: 100, total: 100 }, read("users", 0, 1)], { work: "restore", fraction: 1, rows: 0 }],
    ["what is no progress is left out", [null, "x", { work: "read", done: 1, total: 2 }, { work: "restore", done: -1, total: 5 }, { work: "other", done: 1, total: 2 }], null],
  ])("%s", (_name, events, expected) => {
    expect(fold(events as unknown[])).toEqual(expected);
  });

  it("says what is being done and how far, in whole percents", () => {
    expect(progressText({ work: "restore", fraction: 0.999, rows: 0 })).toBe("جارٍ استعادة البيانات… 99%");
    expect(progressText({ work: "read", fraction: 0.5, rows: 12345 })).toBe("جارٍ قراءة البيانات للنسخة الاحتياطية… 50% (12,345 سجلاً)");
  });
});
