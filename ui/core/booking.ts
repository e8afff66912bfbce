// The rules of a booking before its checkout: how long a visit takes, what each service line costs
// and earns its barber, and whether a barber is free at a time.
import { openAppointmentStatuses } from "./domain";
import { exact, percentOf } from "./money";
import type { AppointmentRow, BarberRow, RowPart, ServiceRow } from "./records";
import { barberDefaults } from "./payModels";
import { timeToMinutes } from "./time";

/** One service of a booking as a dialog gives it. */
export interface ServiceLine {
  service_id: string;
  barber_id?: string | null;
  /** A price other than the list price (a package's share of its price). */
  price?: number | null;
}

export type BarberRates = Pick<BarberRow, "id"> & RowPart<"barbers", "commission_rate" | "break_minutes">;

/** Minutes a service occupies: its own duration, 30 when it has none or is not active. */
export const defaultServiceMinutes = 30;
/** A barber's pause between visits when she has none stored. */
export const defaultBreakMinutes = barberDefaults.break_minutes;

export function visitDuration(lines: readonly ServiceLine[], services: readonly ServiceRow[]): number {
  return lines.reduce((sum, line) => {
    const minutes = services.find((s) => s.id === line.service_id)?.duration_minutes;
    return sum + (minutes ? minutes : defaultServiceMinutes);
  }, 0);
}

/** The break around a barber's visits; a stored 0 stays 0. */
export function breakOf(barber: BarberRates | undefined): number {
  return barber?.break_minutes ?? defaultBreakMinutes;
}

/**
 * A line's commission rate: 0 for a line without a barber (nobody is paid for it, the service's
 * override notwithstanding); else the service's override when set (0 included), else the
 * barber's rate, else 0.
 */
export function lineCommissionRate(service: ServiceRow | undefined, barberId: string | null | undefined, barbers: readonly BarberRates[]): number {
  if (!barberId) return 0;
  const override = service?.commission_override;
  if (override !== null && override !== undefined) return override;
  return barbers.find((b) => b.id === barberId)?.commission_rate ?? barberDefaults.commission_rate;
}

/** A service row ready to insert, without id and timestamps. */
export interface PricedLine {
  service_id: string;
  barber_id?: string;
  price_at_time: number;
  commission_rate: number;
  commission_amount: number;
}

/**
 * Prices one line: with `listPriceOnly` (an edit) the service's current list price, else the
 * line's own price when given. The line's barber falls back to the visit's.
 */
export function priceLine(
  line: ServiceLine,
  visitBarberId: string | null,
  services: readonly ServiceRow[],
  barbers: readonly BarberRates[],
  listPriceOnly: boolean,
): PricedLine {
  const service = services.find((s) => s.id === line.service_id);
  const barberId = line.barber_id || visitBarberId || undefined;
  const given = line.price;
  const price = !listPriceOnly && given !== null && given !== undefined ? given : (service?.price ?? 0);
  const rate = lineCommissionRate(service, barberId, barbers);
  const priced: PricedLine = {
    service_id: line.service_id,
    price_at_time: price,
    commission_rate: rate,
    commission_amount: percentOf(price, rate),
  };
  if (barberId) priced.barber_id = barberId;
  return priced;
}

/** Two visits of one barber overlap: each window is its start to start + duration + break. */
export function windowsOverlap(start: number, duration: number, otherStart: number, otherDuration: number, pause: number): boolean {
  const end = start + duration + pause;
  const otherEnd = otherStart + otherDuration + pause;
  return start < otherEnd && otherStart < end;
}

/** The first open visit in `rows` (other than `excludeId`) whose window overlaps the new one. */
export function firstConflict(
  rows: readonly AppointmentRow[],
  startTime: string,
  duration: number,
  pause: number,
  excludeId?: string,
): AppointmentRow | undefined {
  const start = timeToMinutes(startTime);
  return rows.find(
    (row) =>
      row.id !== excludeId &&
      openAppointmentStatuses.has(row.status) &&
      windowsOverlap(start, duration, timeToMinutes(row.start_time), row.duration_minutes, pause),
  );
}

/**
 * A package's price spread over its services in proportion to their list prices, rounded half up;
 * the last service takes the rest, so the shares add up to the package price exactly. No shares
 * (null) when the list total is not above 0.
 */
export function spreadPackagePrice(listPrices: readonly number[], packagePrice: number): number[] | null {
  const listTotal = listPrices.reduce((sum, p) => sum + p, 0);
  if (!(listTotal > 0) || listPrices.length === 0) return null;
  const shares: number[] = [];
  let running = 0;
  listPrices.forEach((price, i) => {
    if (i === listPrices.length - 1) {
      shares.push(exact(packagePrice).minus(running).toNumber());
      return;
    }
    const share = exact(price).times(packagePrice).dividedBy(listTotal).round();
    running += share;
    shares.push(share);
  });
  return shares;
}

/** The barbers a visit occupies: its main barber and every service row's own. */
export function visitBarbers(mainBarberId: string | null | undefined, lineBarberIds: readonly (string | null | undefined)[]): string[] {
  const ids = new Set<string>();
  if (mainBarberId) ids.add(mainBarberId);
  for (const id of lineBarberIds) if (id) ids.add(id);
  return [...ids];
}

/** A visit of the day as the conflict test sees it: its window and the barbers it occupies. */
export interface BusyVisit {
  row: AppointmentRow;
  barbers: readonly string[];
}

/** The day's visits with the barbers each occupies (main barber and service rows' barbers). */
export function busyVisits(rows: readonly AppointmentRow[], lines: readonly { appointment_id: string; barber_id?: string | null }[]): BusyVisit[] {
  const byVisit = new Map<string, (string | null | undefined)[]>();
  for (const line of lines) {
    const list = byVisit.get(line.appointment_id) ?? [];
    list.push(line.barber_id);
    byVisit.set(line.appointment_id, list);
  }
  return rows.map((row) => ({ row, barbers: visitBarbers(row.barber_id, byVisit.get(row.id) ?? []) }));
}

export interface Clash {
  row: AppointmentRow;
  barberId: string;
  pause: number;
}

/**
 * The first clash of any of the barbers with an open visit of the day (other than `excludeId`),
 * each barber tested with her own break.
 */
export function findClash(
  day: readonly BusyVisit[],
  barberIds: readonly string[],
  barbers: readonly BarberRates[],
  startTime: string,
  duration: number,
  excludeId?: string,
): Clash | undefined {
  for (const barberId of barberIds) {
    const pause = breakOf(barbers.find((b) => b.id === barberId));
    const theirs = day.filter((v) => v.barbers.includes(barberId)).map((v) => v.row);
    const row = firstConflict(theirs, startTime, duration, pause, excludeId);
    if (row) return { row, barberId, pause };
  }
  return undefined;
}
