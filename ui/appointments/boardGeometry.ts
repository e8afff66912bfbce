// Where the day's visits sit on the board: the hours it spans, each block's top and height, the
// columns (barbers, and the visits waiting for one), what each column draws (a barber's own visits
// and her lines on others'), the shaded hours outside the salon's day and the cells of the printed
// board. Pure, so the board and its printed form draw the same day.
import { appointmentPaidValue, openAppointmentStatuses } from "../core/domain";
import { sumAmounts } from "../core/money";
import type { AppointmentRow, AppointmentServiceRow } from "../core/records";
import { minutesToTime, timeToMinutes } from "../core/time";
import type { WorkingDay } from "../core/workingHours";

/** 48 px an hour. */
export const pxPerMinute = 0.8;
export const minBlockHeight = 26;
/** A block shows its money from this height up (65 minutes). */
export const moneyMinHeight = 52;

const startPattern = /^([01]?\d|2[0-3]):[0-5]\d$/;

/** A start time the board can place ("H:MM" or "HH:MM" within the day). */
export function isPlaceable(start: unknown): start is string {
  return typeof start === "string" && startPattern.test(start);
}

export interface BarberHours {
  id: string;
  start_time?: string | null;
  end_time?: string | null;
}

export interface Range {
  first: number;
  last: number;
}

/**
 * Minutes since midnight of the board's first and last full hour: at least 08:00 to 22:00, widened
 * to the barbers' earliest start and latest end and to every placeable visit.
 */
export function boardRange(barbers: readonly BarberHours[], visits: readonly Pick<AppointmentRow, "start_time" | "duration_minutes">[]): Range {
  let low = 480;
  let high = 1320;
  for (const b of barbers) {
    if (isPlaceable(b.start_time)) low = Math.min(low, timeToMinutes(b.start_time));
    if (isPlaceable(b.end_time)) high = Math.max(high, timeToMinutes(b.end_time));
  }
  for (const v of visits) {
    if (!isPlaceable(v.start_time)) continue;
    const start = timeToMinutes(v.start_time);
    low = Math.min(low, start);
    high = Math.max(high, start + Math.max(0, v.duration_minutes || 0));
  }
  return { first: Math.floor(low / 60) * 60, last: Math.ceil(high / 60) * 60 };
}

export function gridHeight(range: Range): number {
  return (range.last - range.first) * pxPerMinute;
}

/** Every full hour from first to last, both included. */
export function hourMarks(range: Range): { minutes: number; label: string; top: number }[] {
  const marks = [];
  for (let m = range.first; m <= range.last; m += 60) marks.push({ minutes: m, label: minutesToTime(m), top: (m - range.first) * pxPerMinute });
  return marks;
}

export interface Block {
  top: number;
  height: number;
  /** The paid value fits (and only a user with finance access sees it). */
  showsMoney: boolean;
}

export function blockOf(start: string, duration: number, range: Range, financeAccess: boolean): Block {
  const top = Math.max(0, (timeToMinutes(start) - range.first) * pxPerMinute);
  const height = Math.max(minBlockHeight, (duration || 0) * pxPerMinute);
  return { top, height, showsMoney: financeAccess && height >= moneyMinHeight };
}

/**
 * The money a block shows: what a completed visit brought in; for a visit still to be served its
 * booked price (its service rows' prices), when it has one; nothing for a visit cancelled or missed.
 */
export function blockMoney(
  visit: Parameters<typeof appointmentPaidValue>[0] & Pick<AppointmentRow, "status">,
  rows: readonly Pick<AppointmentServiceRow, "price_at_time">[],
): number | null {
  if (visit.status === "completed") return appointmentPaidValue(visit);
  if (!openAppointmentStatuses.has(visit.status)) return null;
  const booked = sumAmounts(rows.map((r) => r.price_at_time));
  return booked > 0 ? booked : null;
}

/** The column of the visits waiting for a barber. */
export const unassignedColumn = "unassigned";

/**
 * The column of a visit: its barber's when she is active, else the waiting column (no barber, or
 * one deactivated since, whose visit would otherwise be in no column).
 */
export function columnOf(visit: Pick<AppointmentRow, "barber_id">, activeBarberIds: ReadonlySet<string>): string {
  return visit.barber_id && activeBarberIds.has(visit.barber_id) ? visit.barber_id : unassignedColumn;
}

export interface Shade {
  top: number;
  height: number;
}

/** The parts of the grid outside the salon's day; a closed day is shaded whole. */
export function shadedParts(day: WorkingDay, range: Range): { closed: boolean; shades: Shade[] } {
  const whole = gridHeight(range);
  if (day.closed) return { closed: true, shades: [{ top: 0, height: whole }] };
  const shades: Shade[] = [];
  const open = isPlaceable(day.open) ? timeToMinutes(day.open) : range.first;
  const close = isPlaceable(day.close) ? timeToMinutes(day.close) : range.last;
  if (open > range.first) shades.push({ top: 0, height: (Math.min(open, range.last) - range.first) * pxPerMinute });
  if (close < range.last) {
    const from = Math.max(close, range.first);
    shades.push({ top: (from - range.first) * pxPerMinute, height: (range.last - from) * pxPerMinute });
  }
  return { closed: false, shades };
}

/** The red line of now, when the selected day is today and now lies in the range. */
export function nowLineTop(selectedDate: string, today: string, nowMinutes: number, range: Range): number | null {
  if (selectedDate !== today || nowMinutes < range.first || nowMinutes > range.last) return null;
  return (nowMinutes - range.first) * pxPerMinute;
}

/** The visits the board places and those it lists below the grid (a start it cannot read). */
export function splitPlaceable<T extends { start_time: unknown }>(visits: readonly T[]): { placed: T[]; unplaced: T[] } {
  const placed: T[] = [];
  const unplaced: T[] = [];
  for (const v of visits) (isPlaceable(v.start_time) ? placed : unplaced).push(v);
  return { placed, unplaced };
}

/**
 * What a column draws: a visit of its own, or the lines its barber does on another barber's visit
 * (a dye by one barber on a visit booked with another keeps her busy just as well).
 */
export interface ColumnEntry<V, R> {
  /** Unique on the board: the visit's id, or "{visit id}@{barber id}" for lines on another's visit. */
  id: string;
  visit: V;
  /** The lines the column's barber does on a visit of another column; null for the column's own visit. */
  part: R[] | null;
}

/**
 * Every column's entries, in the visits' order, made in one pass over the visits and their lines:
 * the visit in its own column, and in the column of each other active barber who does one of its
 * lines, those lines once per barber.
 */
export function columnEntries<V extends Pick<AppointmentRow, "id" | "barber_id">, R extends Pick<AppointmentServiceRow, "barber_id">>(
  visits: readonly V[],
  rowsOf: ReadonlyMap<string, readonly R[]>,
  activeBarberIds: ReadonlySet<string>,
): Map<string, ColumnEntry<V, R>[]> {
  const byColumn = new Map<string, ColumnEntry<V, R>[]>();
  const add = (column: string, entry: ColumnEntry<V, R>) => {
    const list = byColumn.get(column);
    if (list) list.push(entry);
    else byColumn.set(column, [entry]);
  };
  for (const visit of visits) {
    const own = columnOf(visit, activeBarberIds);
    add(own, { id: visit.id, visit, part: null });
    const parts = new Map<string, R[]>();
    for (const row of rowsOf.get(visit.id) ?? []) {
      const barber = row.barber_id;
      if (!barber || barber === own || !activeBarberIds.has(barber)) continue;
      const lines = parts.get(barber);
      if (lines) lines.push(row);
      else parts.set(barber, [row]);
    }
    for (const [barber, lines] of parts) add(barber, { id: `${visit.id}@${barber}`, visit, part: lines });
  }
  return byColumn;
}

/** A column's entries by printed cell: the hour their visit starts in, each cell by start text. */
export function hourCells<E extends { visit: Pick<AppointmentRow, "start_time"> }>(entries: readonly E[]): Map<number, E[]> {
  const cells = new Map<number, E[]>();
  for (const entry of entries) {
    if (!isPlaceable(entry.visit.start_time)) continue;
    const hour = Math.floor(timeToMinutes(entry.visit.start_time) / 60) * 60;
    const cell = cells.get(hour);
    if (cell) cell.push(entry);
    else cells.set(hour, [entry]);
  }
  for (const cell of cells.values()) cell.sort((a, b) => (a.visit.start_time < b.visit.start_time ? -1 : a.visit.start_time > b.visit.start_time ? 1 : 0));
  return cells;
}

export interface Lane {
  /** 0 stands at the column's right, as an Arabic calendar reads. */
  lane: number;
  /** How many lanes share the column around this block. */
  lanes: number;
}

/**
 * Blocks of one column that would be drawn over each other stand side by side: each takes the
 * first lane free at its top, and every block of a run of overlapping blocks shares the width
 * by the most lanes that run needs (half each for two, a third for three). Blocks are judged by
 * the space they take on the grid, so a short visit whose block is taller than its minutes counts
 * with its whole block.
 */
export function laneLayout<T extends { id: string; top: number; height: number }>(blocks: readonly T[]): Map<string, Lane> {
  const order = [...blocks].sort((a, b) => a.top - b.top || b.height - a.height);
  const layout = new Map<string, Lane>();
  let run: { id: string; lane: number }[] = [];
  let runEnd = -Infinity;
  let laneEnds: number[] = [];
  const closeRun = () => {
    const lanes = laneEnds.length;
    for (const member of run) layout.set(member.id, { lane: member.lane, lanes });
    run = [];
    laneEnds = [];
  };
  for (const block of order) {
    const end = block.top + block.height;
    if (block.top >= runEnd) closeRun();
    runEnd = run.length === 0 ? end : Math.max(runEnd, end);
    let lane = laneEnds.findIndex((laneEnd) => laneEnd <= block.top);
    if (lane === -1) lane = laneEnds.push(0) - 1;
    laneEnds[lane] = end;
    run.push({ id: block.id, lane });
  }
  closeRun();
  return layout;
}
