// The rules of a booking before its checkout: how long a visit takes, what each service line costs
// and earns its barber, and whether a barber is free at a time.
import { openAppointmentStatuses } from "./domain";
import { percentOf } from "./money";
import type { AppointmentRow, ServiceRow } from "./records";
import { timeToMinutes } from "./time";

/** One service of a booking as a dialog gives it. */
export interface ServiceLine {
  service_id: string;
  barber_id?: string | null;
  /** A price other than the list price (a package's share of its price). */
  price?: number | null;
}

export interface BarberRates {
  id: string;
  commission_rate?: number | null;
  break_minutes?: number | null;
}

/** Minutes a service occupies: its own duration, 30 when it has none or is not active. */
export const defaultServiceMinutes = 30;
/** A barber's pause between visits when she has none stored. */
export const defaultBreakMinutes = 15;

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

/** The service's override when set (0 included), else the barber's rate, else 0. */
export function lineCommissionRate(service: ServiceRow | undefined, barber: BarberRates | undefined): number {
  const override = service?.commission_override;
  if (override !== null && override !== undefined) return override;
  return barber?.commission_rate ?? 0;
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
  const barber = barberId ? barbers.find((b) => b.id === barberId) : undefined;
  const given = line.price;
  const price = !listPriceOnly && given !== null && given !== undefined ? given : (service?.price ?? 0);
  const rate = lineCommissionRate(service, barber);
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
