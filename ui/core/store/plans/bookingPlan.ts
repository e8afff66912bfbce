// The writes of a visit before its checkout: a booking, a walk-in's quick service, an edit, a
// status change and a barber's assignment. Pure: each takes the rows its action read, the input
// and a stamp, and answers the writes of one batch, the activity row included.
import type { Write } from "../../adapter";
import { lineCommissionRate, priceLine, type BarberRates, type ServiceLine } from "../../booking";
import { appointmentStatusLabels, type AppointmentStatus } from "../../domain";
import { percentOf } from "../../money";
import type { AppointmentRow, AppointmentServiceRow, RecordOf, ServiceRow } from "../../records";
import { activityWrite, type Stamp } from "./stamp";

/** What pricing a service row needs: the active services and barbers. */
export interface Catalogue {
  services: readonly ServiceRow[];
  barbers: readonly (BarberRates & { name?: string })[];
}

export const quickServiceNote = "خدمة سريعة — زبونة مباشرة";
export const editNote = "تعديل الموعد";

function lineInsert(visitId: string, line: ServiceLine, visitBarberId: string | null, cat: Catalogue, stamp: Stamp, listPriceOnly: boolean): Write {
  const priced = priceLine(line, visitBarberId, cat.services, cat.barbers, listPriceOnly);
  return {
    op: "insert",
    collection: "appointment_services",
    record: { id: stamp.newId(), appointment_id: visitId, ...priced, created_at: stamp.now },
  };
}

/** A new visit with one service row per line, in order, and its activity row. */
export function planNewVisit(row: AppointmentRow, lines: readonly ServiceLine[], cat: Catalogue, stamp: Stamp, details?: string): Write[] {
  return [
    { op: "insert", collection: "appointments", record: row },
    ...lines.map((line) => lineInsert(row.id, line, row.barber_id ?? null, cat, stamp, false)),
    activityWrite(stamp, "create", "appointment", row.id, details),
  ];
}

export interface VisitPatch {
  customer_id?: string;
  /** null removes the barber. */
  barber_id?: string | null;
  date?: string;
  start_time?: string;
  duration_minutes?: number;
  /** An empty text clears the notes. */
  notes?: string | null;
  /**
   * The services as they should be: a row whose service stays keeps its price (its barber and rate
   * follow the line), added ones get the list price, dropped ones go. Sent only when they changed.
   */
  services?: ServiceLine[];
}

/**
 * An edit: the visit's fields given in the patch and, when services are sent, its rows brought to
 * them. A row whose service stays keeps its price (a package's share included); only its barber
 * and that barber's rate follow the line. Added services are priced at their list price, dropped
 * ones deleted.
 */
export function planEdit(
  visit: AppointmentRow,
  stored: readonly AppointmentServiceRow[],
  patch: VisitPatch,
  barberId: string | null,
  cat: Catalogue,
  stamp: Stamp,
): Write[] {
  const writes: Write[] = [];
  const record: RecordOf<"appointments"> = {};
  if (patch.customer_id !== undefined) record.customer_id = patch.customer_id;
  if ("barber_id" in patch) {
    record.barber_id = barberId;
    record.actual_barber_id = barberId;
  }
  if (patch.date !== undefined) record.date = patch.date;
  if (patch.start_time !== undefined) record.start_time = patch.start_time;
  if (patch.duration_minutes !== undefined) record.duration_minutes = patch.duration_minutes;
  if ("notes" in patch) record.notes = patch.notes ? patch.notes : null;
  if (Object.keys(record).length > 0) writes.push({ op: "update", collection: "appointments", id: visit.id, record });

  if (patch.services) {
    const unused = [...stored];
    for (const line of patch.services) {
      const lineBarber = line.barber_id || barberId || null;
      // The same service with the same barber first, else the same service.
      let at = unused.findIndex((r) => r.service_id === line.service_id && (r.barber_id ?? null) === lineBarber);
      if (at < 0) at = unused.findIndex((r) => r.service_id === line.service_id);
      if (at < 0) {
        writes.push(lineInsert(visit.id, { service_id: line.service_id, barber_id: line.barber_id ?? null }, barberId, cat, stamp, true));
        continue;
      }
      const [kept] = unused.splice(at, 1);
      if (!kept || (kept.barber_id ?? null) === lineBarber) continue;
      const service = cat.services.find((s) => s.id === kept.service_id);
      const rate = lineCommissionRate(service, lineBarber, cat.barbers);
      writes.push({
        op: "update",
        collection: "appointment_services",
        id: kept.id,
        record: { barber_id: lineBarber, commission_rate: rate, commission_amount: percentOf(kept.price_at_time, rate) },
      });
    }
    for (const gone of unused) writes.push({ op: "delete", collection: "appointment_services", id: gone.id });
  }
  if (writes.length === 0) return [];
  writes.push(activityWrite(stamp, "update", "appointment", visit.id, editNote));
  return writes;
}

/** The status line of the activity log. */
export function statusDetails(status: string, reason?: string): string {
  const label = appointmentStatusLabels[status as AppointmentStatus] ?? status;
  return reason ? `الحالة: ${label} — السبب: ${reason}` : `الحالة: ${label}`;
}

export function planStatus(visit: AppointmentRow, status: string, reason: string | undefined, stamp: Stamp): Write[] {
  const withReason = reason !== undefined && reason !== "";
  const record: RecordOf<"appointments"> = { status };
  if (withReason) record.cancel_reason = reason;
  return [
    { op: "update", collection: "appointments", id: visit.id, record },
    activityWrite(stamp, "update", "appointment", visit.id, statusDetails(status, withReason ? reason : undefined)),
  ];
}

/**
 * A barber given to a visit: she becomes its barber, and every service row that has none becomes
 * hers at her rate (the service's override first), so the checkout pays her commission.
 */
export function planAssignment(
  visit: AppointmentRow,
  lines: readonly AppointmentServiceRow[],
  barber: BarberRates,
  cat: Catalogue,
  details: string,
  stamp: Stamp,
): Write[] {
  const writes: Write[] = [
    { op: "update", collection: "appointments", id: visit.id, record: { barber_id: barber.id, actual_barber_id: barber.id } },
  ];
  for (const line of lines) {
    if (line.barber_id) continue;
    const rate = lineCommissionRate(cat.services.find((s) => s.id === line.service_id), barber.id, [barber]);
    writes.push({
      op: "update",
      collection: "appointment_services",
      id: line.id,
      record: { barber_id: barber.id, commission_rate: rate, commission_amount: percentOf(line.price_at_time, rate) },
    });
  }
  writes.push(activityWrite(stamp, "update", "appointment", visit.id, details));
  return writes;
}

/** A visit that holds no money, deleted with its service rows. */
export function planDeletion(visit: AppointmentRow, lines: readonly AppointmentServiceRow[], reason: string | undefined, stamp: Stamp): Write[] {
  return [
    ...lines.map((line): Write => ({ op: "delete", collection: "appointment_services", id: line.id })),
    { op: "delete", collection: "appointments", id: visit.id },
    activityWrite(stamp, "delete", "appointment", visit.id, reason ? `السبب: ${reason}` : `حذف موعد ${visit.date} ${visit.start_time}`),
  ];
}

/** Visits carried over to another date, with one activity row for all. */
export function planPostpone(ids: readonly string[], date: string, stamp: Stamp): Write[] {
  if (ids.length === 0) return [];
  return [
    ...ids.map((id): Write => ({ op: "update", collection: "appointments", id, record: { date } })),
    activityWrite(stamp, "update", "appointment", undefined, `ترحيل ${ids.length} موعد إلى ${date}`),
  ];
}
