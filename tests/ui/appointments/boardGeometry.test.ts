// The board's geometry: the hours a day spans, where blocks sit, which column a visit takes, the
// lines a barber does on another's visit, the shaded hours and the printed board's cells.
import { describe, expect, it } from "vitest";
import {
  blockMoney,
  blockOf,
  boardRange,
  columnEntries,
  columnOf,
  hourCells,
  isPlaceable,
  nowLineTop,
  shadedParts,
  splitPlaceable,
  laneLayout,
} from "../../../ui/appointments/boardGeometry";

const visit = (start_time: string, duration_minutes = 60, barber_id: string | null = "b1") => ({ id: start_time, start_time, duration_minutes, barber_id });

describe("boardRange", () => {
  it.each<[string, { start_time?: string; end_time?: string }[], ReturnType<typeof visit>[], [number, number]]>([
    ["barbers 10:00-18:00 and no visits still span 08:00-22:00", [{ start_time: "10:00", end_time: "18:00" }], [], [480, 1320]],
    ["a visit at 07:15 opens at 07:00", [], [visit("07:15", 15)], [420, 1320]],
    ["a visit ending 22:10 closes at 23:00", [], [visit("21:10")], [480, 1380]],
    ["a barber from 06:30 to 23:30", [{ start_time: "06:30", end_time: "23:30" }], [], [360, 1440]],
    ["an unreadable start and a barber's bad hours are left out", [{ start_time: "x", end_time: "" }], [visit("9h30"), visit("25:00")], [480, 1320]],
  ])("%s", (_name, barbers, visits, [first, last]) => {
    expect(boardRange(barbers.map((b, i) => ({ id: `b${i}`, ...b })), visits)).toEqual({ first, last });
  });
});

describe("blockOf", () => {
  const range = { first: 420, last: 1380 };
  it.each<[string, string, number, boolean, { top: number; height: number; showsMoney: boolean }]>([
    ["15 minutes take the least height", "07:15", 15, true, { top: 12, height: 26, showsMoney: false }],
    ["64 minutes are too low for money", "08:00", 64, true, { top: 48, height: 51.2, showsMoney: false }],
    ["65 minutes show money with finance access", "08:00", 65, true, { top: 48, height: 52, showsMoney: true }],
    ["and never without it", "08:00", 120, false, { top: 48, height: 96, showsMoney: false }],
    ["a start before the range sits at the top", "06:00", 30, false, { top: 0, height: 26, showsMoney: false }],
  ])("%s", (_name, start, minutes, finance, block) => {
    expect(blockOf(start, minutes, range, finance)).toEqual(block);
  });
});

describe("blockMoney", () => {
  const rows = [{ price_at_time: 30_000 }, { price_at_time: 15_000 }];
  const paid = { final_amount: 45_000, paid_amount_syp: 50_000, credit_used_syp: 0, credit_granted_syp: 0 };
  it.each<[string, Record<string, unknown>, { price_at_time: number }[], number | null]>([
    ["a booked visit shows its booked price, not what it has paid (nothing yet)", { status: "booked" }, rows, 45_000],
    ["so does one being served", { status: "in_progress" }, rows, 45_000],
    ["a booking without priced services shows nothing", { status: "confirmed" }, [{ price_at_time: 0 }], null],
    ["and one without services", { status: "booked" }, [], null],
    ["a completed visit shows what it brought in", { status: "completed", ...paid }, rows, 50_000],
    ["a cancelled one shows nothing", { status: "cancelled" }, rows, null],
    ["a missed one neither", { status: "no_show" }, rows, null],
  ])("%s", (_name, visit, lines, money) => {
    expect(blockMoney(visit as unknown as Parameters<typeof blockMoney>[0], lines)).toBe(money);
  });
});

describe("columns and placing", () => {
  const active = new Set(["b1"]);
  it.each<[string, string | null, string]>([
    ["an active barber's own column", "b1", "b1"],
    ["no barber waits", null, "unassigned"],
    ["a deactivated barber's visit waits too", "b-gone", "unassigned"],
  ])("%s", (_name, barber, column) => {
    expect(columnOf({ barber_id: barber }, active)).toBe(column);
  });

  it("tells readable starts from the rest", () => {
    expect(["9:05", "09:05", "23:59", "24:00", "9h30", "", "10:5"].map(isPlaceable)).toEqual([true, true, true, false, false, false, false]);
    expect(splitPlaceable([visit("10:00"), visit("bad")]).unplaced.map((v) => v.start_time)).toEqual(["bad"]);
  });

  it("fills a printed cell with the column's visits of that hour, by start text", () => {
    const visits = [visit("10:45"), visit("10:05"), visit("11:00"), visit("10:30", 30, null), visit("10:10", 30, "b-gone")];
    const entries = columnEntries(visits, new Map(), active);
    const cell = (column: string) => (hourCells(entries.get(column) ?? []).get(600) ?? []).map((e) => e.visit.start_time);
    expect(cell("b1")).toEqual(["10:05", "10:45"]);
    expect(cell("unassigned")).toEqual(["10:10", "10:30"]);
  });

  it("puts a barber's lines on another barber's visit in her column too, once per visit, marked as part of it", () => {
    const both = new Set(["b1", "b2"]);
    const line = (id: string, barber_id: string | null) => ({ id, barber_id });
    const visits = [visit("10:00", 60, "b1"), visit("12:00", 60, null), visit("14:00", 60, "b-gone")];
    const rows = new Map([
      // b2's dye and nails on b1's visit, b1's own cut, a line of a barber who left.
      ["10:00", [line("cut", "b1"), line("dye", "b2"), line("nails", "b2"), line("old", "b-gone")]],
      ["12:00", [line("wash", "b2"), line("free", null)]],
      ["14:00", [line("blow", "b1")]],
    ]);
    const entries = columnEntries(visits, rows, both);
    const drawn = (column: string) => (entries.get(column) ?? []).map((e) => [e.id, e.part?.map((l) => l.id) ?? null]);
    expect(drawn("b1")).toEqual([["10:00", null], ["14:00@b1", ["blow"]]]);
    expect(drawn("b2")).toEqual([["10:00@b2", ["dye", "nails"]], ["12:00@b2", ["wash"]]]);
    expect(drawn("unassigned")).toEqual([["12:00", null], ["14:00", null]]);
    expect(entries.has("b-gone")).toBe(false);
    expect([...hourCells(entries.get("b2") ?? []).keys()]).toEqual([600, 720]);
  });
});

describe("shaded hours and the now line", () => {
  const range = { first: 480, last: 1320 };
  it.each<[string, { closed: boolean; open: string; close: string }, { closed: boolean; shades: { top: number; height: number }[] }]>([
    ["09:00-21:00 shades an hour each side", { closed: false, open: "09:00", close: "21:00" }, { closed: false, shades: [{ top: 0, height: 48 }, { top: 624, height: 48 }] }],
    ["a day open across the range shades nothing", { closed: false, open: "07:00", close: "23:00" }, { closed: false, shades: [] }],
    ["a closed day shades the whole grid", { closed: true, open: "09:00", close: "21:00" }, { closed: true, shades: [{ top: 0, height: 672 }] }],
  ])("%s", (_name, day, expected) => {
    expect(shadedParts(day, range)).toEqual(expected);
  });

  it("draws now only on today within the range", () => {
    expect(nowLineTop("2025-03-01", "2025-03-01", 600, range)).toBe(96);
    expect(nowLineTop("2025-03-02", "2025-03-01", 600, range)).toBeNull();
    expect(nowLineTop("2025-03-01", "2025-03-01", 1400, range)).toBeNull();
  });
});

describe("laneLayout", () => {
  // [id, top, height] of the blocks of one column, and each block's [lane, lanes].
  const lanesOf = (blocks: [string, number, number][]) =>
    Object.fromEntries([...laneLayout(blocks.map(([id, top, height]) => ({ id, top, height })))].map(([id, l]) => [id, [l.lane, l.lanes]]));

  it.each<[string, [string, number, number][], Record<string, [number, number]>]>([
    ["one block takes the whole column", [["a", 0, 48]], { a: [0, 1] }],
    ["blocks one after another keep the whole width", [["a", 0, 48], ["b", 48, 48]], { a: [0, 1], b: [0, 1] }],
    ["two overlapping blocks take half each", [["a", 0, 48], ["b", 24, 48]], { a: [0, 2], b: [1, 2] }],
    ["three at once take a third each", [["a", 0, 96], ["b", 0, 48], ["c", 24, 48]], { a: [0, 3], b: [1, 3], c: [2, 3] }],
    [
      "a lane freed within a run is taken again, the run keeps its width",
      [["a", 0, 96], ["b", 0, 48], ["c", 48, 48]],
      { a: [0, 2], b: [1, 2], c: [1, 2] },
    ],
    [
      "a later block after the run stands alone again",
      [["a", 0, 48], ["b", 24, 48], ["c", 200, 26]],
      { a: [0, 2], b: [1, 2], c: [0, 1] },
    ],
    ["a short visit's taller block counts as drawn", [["a", 0, 26], ["b", 16, 26]], { a: [0, 2], b: [1, 2] }],
    ["given out of order", [["b", 24, 48], ["a", 0, 48]], { a: [0, 2], b: [1, 2] }],
  ])("%s", (_case, blocks, expected) => {
    expect(lanesOf(blocks)).toEqual(expected);
  });
});
