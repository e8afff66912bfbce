// Appointments before their checkout: booking, a walk-in's quick service, edits, status changes,
// assigning a barber by hand or automatically, deletion and carrying visits over to another day.
// Bookings and edits are guarded by the barber-conflict test.
import {
  breakOf,
  firstConflict,
  priceLine,
  visitDuration,
  type ServiceLine,
} from "../booking";
import { appointmentStatusLabels, type AppointmentStatus } from "../domain";
import type { AppointmentRow, RecordOf } from "../records";
import { localTimeNow, localToday, newId, nowIso, timeToMinutes, weekdayOf } from "../time";
import type { StoreContext } from "./context";
import { found, refuse } from "./refusals";
import type { SliceCreator } from "./slice";
import type { AppStore } from "./types";

export interface BookingInput {
  customer_id: string;
  /** Empty or null: no barber yet. */
  barber_id?: string | null;
  date: string;
  start_time: string;
  source: string;
  notes?: string | null;
  services: ServiceLine[];
  /** Ignored: the duration follows from the services. */
  duration_minutes?: number;
}

export interface QuickServiceInput {
  customer_id: string;
  barber_id?: string | null;
  notes?: string | null;
  services: ServiceLine[];
}

export interface AppointmentPatch {
  customer_id?: string;
  /** null removes the barber. */
  barber_id?: string | null;
  date?: string;
  start_time?: string;
  duration_minutes?: number;
  /** An empty text clears the notes. */
  notes?: string | null;
  /** Replaces every service row, at list prices. */
  services?: ServiceLine[];
}

export interface BookingActions {
  /** The new appointment; refuses BARBER_CONFLICT (with the visit she is busy with) and writes nothing. */
  addAppointment(input: BookingInput): Promise<AppointmentRow>;
  addQuickService(input: QuickServiceInput): Promise<AppointmentRow>;
  /** Refuses NOT_FOUND for a visit not on the selected day, BARBER_CONFLICT as a booking does. */
  updateAppointment(id: string, patch: AppointmentPatch): Promise<void>;
  /** Writes any status but moves no completed visit out of it (COMPLETED_APPOINTMENT: use the undo). */
  updateAppointmentStatus(id: string, status: string, reason?: string): Promise<void>;
  assignBarber(id: string, barberId: string): Promise<void>;
  /** The first barber free for the visit, written to it; refuses NO_BARBER_FREE when none fits. */
  autoAssignBarber(id: string): Promise<string | null>;
  /** Refuses NOT_FOUND, COMPLETED_APPOINTMENT, then HAS_PAYMENTS, then HAS_DEBTS. */
  deleteAppointment(id: string, reason?: string): Promise<void>;
  /** Moves the visits to the date; answers how many. */
  postponeAppointments(ids: string[], date: string): Promise<number>;
}

/** Writes one service row per line, in order. */
async function insertServiceRows(
  ctx: StoreContext,
  state: AppStore,
  appointmentId: string,
  lines: readonly ServiceLine[],
  visitBarberId: string | null,
  listPriceOnly: boolean,
): Promise<void> {
  for (const line of lines) {
    const priced = priceLine(line, visitBarberId, state.services, state.barbers, listPriceOnly);
    await ctx.adapter.insert("appointment_services", {
      id: newId(),
      appointment_id: appointmentId,
      ...priced,
      created_at: nowIso(ctx.clock),
    });
  }
}

function barberOrNull(id: string | null | undefined): string | null {
  return id ? id : null;
}

/** The barber's first open visit that day overlapping the window (her break around each), if any. */
async function barberConflict(
  ctx: StoreContext,
  state: AppStore,
  barberId: string,
  date: string,
  start: string,
  duration: number,
  excludeId?: string,
): Promise<{ row: AppointmentRow; pause: number } | undefined> {
  const pause = breakOf(state.barbers.find((b) => b.id === barberId));
  const rows = await ctx.adapter.query("appointments", { date, barber_id: barberId });
  const row = firstConflict(rows, start, duration, pause, excludeId);
  return row ? { row, pause } : undefined;
}

/** Refuses BARBER_CONFLICT with the visit she is busy with, when there is one. */
async function refuseConflict(
  ctx: StoreContext,
  state: AppStore,
  barberId: string,
  date: string,
  start: string,
  duration: number,
  excludeId?: string,
): Promise<void> {
  const clash = await barberConflict(ctx, state, barberId, date, start, duration, excludeId);
  if (!clash) return;
  refuse("BARBER_CONFLICT", {
    appointment_id: clash.row.id,
    start_time: clash.row.start_time,
    duration_minutes: clash.row.duration_minutes,
    customer_name: state.customers.find((c) => c.id === clash.row.customer_id)?.name ?? "زبونة",
    break_minutes: clash.pause,
  });
}

export const createBookingActions: SliceCreator<BookingActions> = (ctx) => (set, get) => {
  const { adapter, clock, queue } = ctx;

  async function insertVisit(row: AppointmentRow, lines: readonly ServiceLine[], details?: string): Promise<AppointmentRow> {
    const state = get();
    await adapter.insert("appointments", row);
    await insertServiceRows(ctx, state, row.id, lines, row.barber_id ?? null, false);
    await get().logActivity("create", "appointment", row.id, details);
    await get().refreshAll();
    return row;
  }

  return {
    addAppointment: (input) =>
      queue.run(async () => {
        const state = get();
        const barberId = barberOrNull(input.barber_id);
        const duration = visitDuration(input.services, state.services);
        if (barberId) await refuseConflict(ctx, state, barberId, input.date, input.start_time, duration);
        const row: AppointmentRow = {
          id: newId(),
          customer_id: input.customer_id,
          barber_id: barberId,
          actual_barber_id: null,
          date: input.date,
          start_time: input.start_time,
          duration_minutes: duration,
          status: "booked",
          source: input.source,
          notes: input.notes ?? null,
          total_amount: 0,
          discount: 0,
          final_amount: 0,
          created_at: nowIso(clock),
        };
        return insertVisit(row, input.services);
      }),

    addQuickService: (input) =>
      queue.run(async () => {
        const today = localToday(clock);
        // The reload at the end then brings today's visits, the new one among them.
        if (get().selectedDate !== today) set({ selectedDate: today });
        const barberId = barberOrNull(input.barber_id);
        const row: AppointmentRow = {
          id: newId(),
          customer_id: input.customer_id,
          barber_id: barberId,
          actual_barber_id: barberId,
          date: today,
          start_time: localTimeNow(clock),
          duration_minutes: visitDuration(input.services, get().services),
          status: "in_progress",
          source: "walk_in",
          is_walk_in: true,
          notes: input.notes ?? null,
          total_amount: 0,
          discount: 0,
          final_amount: 0,
          created_at: nowIso(clock),
        };
        return insertVisit(row, input.services, "خدمة سريعة — زبونة مباشرة");
      }),

    updateAppointment: (id, patch) =>
      queue.run(async () => {
        const state = get();
        const current = found(state.appointments.find((a) => a.id === id));
        const barberId = "barber_id" in patch ? barberOrNull(patch.barber_id) : barberOrNull(current.barber_id);
        const date = patch.date ?? current.date;
        const start = patch.start_time ?? current.start_time;
        const duration = patch.duration_minutes ?? current.duration_minutes;
        const moved =
          barberId !== barberOrNull(current.barber_id) ||
          date !== current.date ||
          start !== current.start_time ||
          duration !== current.duration_minutes;
        if (barberId && moved) await refuseConflict(ctx, state, barberId, date, start, duration, id);

        const write: RecordOf<"appointments"> = {};
        if (patch.customer_id !== undefined) write.customer_id = patch.customer_id;
        if ("barber_id" in patch) {
          write.barber_id = barberId;
          write.actual_barber_id = barberId;
        }
        if (patch.date !== undefined) write.date = patch.date;
        if (patch.start_time !== undefined) write.start_time = patch.start_time;
        if (patch.duration_minutes !== undefined) write.duration_minutes = patch.duration_minutes;
        if ("notes" in patch) write.notes = patch.notes ? patch.notes : null;
        if (Object.keys(write).length > 0) await adapter.update("appointments", id, write);

        if (patch.services) {
          for (const row of await adapter.query("appointment_services", { appointment_id: id })) {
            await adapter.delete("appointment_services", row.id);
          }
          await insertServiceRows(ctx, state, id, patch.services, barberId, true);
        }
        await get().refreshAll();
      }),

    updateAppointmentStatus: (id, status, reason) =>
      queue.run(async () => {
        // A completed visit leaves that state only through the undo, which reverses its money;
        // reopened by a status it could be checked out again and its payments counted twice.
        const stored = await adapter.getById("appointments", id);
        if (stored?.status === "completed" && status !== "completed") refuse("COMPLETED_APPOINTMENT");
        const write: RecordOf<"appointments"> = { status };
        const withReason = reason !== undefined && reason !== "";
        if (withReason) write.cancel_reason = reason;
        await adapter.update("appointments", id, write);
        const label = appointmentStatusLabels[status as AppointmentStatus] ?? status;
        await get().logActivity(
          "update",
          "appointment",
          id,
          withReason ? `الحالة: ${label} — السبب: ${reason}` : `الحالة: ${label}`,
        );
        await get().refreshAll();
      }),

    assignBarber: (id, barberId) =>
      queue.run(async () => {
        await adapter.update("appointments", id, { barber_id: barberId, actual_barber_id: barberId });
        await get().refreshAll();
      }),

    autoAssignBarber: (id) =>
      queue.run(async () => {
        const state = get();
        const visit = found(state.appointments.find((a) => a.id === id));
        const weekday = weekdayOf(visit.date);
        const start = timeToMinutes(visit.start_time);
        const end = start + visit.duration_minutes;
        for (const barber of state.barbers) {
          if (!barber.is_active) continue;
          if (barber.work_days.length > 0 && !barber.work_days.includes(weekday)) continue;
          if (start < timeToMinutes(barber.start_time || "09:00")) continue;
          if (end > timeToMinutes(barber.end_time || "21:00")) continue;
          if (await barberConflict(ctx, state, barber.id, visit.date, visit.start_time, visit.duration_minutes, id)) continue;
          await adapter.update("appointments", id, { barber_id: barber.id, actual_barber_id: barber.id });
          await get().logActivity("update", "appointment", id, `توزيع تلقائي: ${barber.name}`);
          await get().refreshAll();
          return barber.id;
        }
        refuse("NO_BARBER_FREE");
      }),

    deleteAppointment: (id, reason) =>
      queue.run(async () => {
        const visit = found(await adapter.getById("appointments", id));
        if (visit.status === "completed") refuse("COMPLETED_APPOINTMENT");
        const [payments, debts] = await Promise.all([
          adapter.query("payments", { appointment_id: id }),
          adapter.query("debts", { appointment_id: id }),
        ]);
        if (payments.length > 0) refuse("HAS_PAYMENTS");
        if (debts.length > 0) refuse("HAS_DEBTS");
        for (const row of await adapter.query("appointment_services", { appointment_id: id })) {
          await adapter.delete("appointment_services", row.id);
        }
        await adapter.delete("appointments", id);
        await get().logActivity(
          "delete",
          "appointment",
          id,
          reason ? `السبب: ${reason}` : `حذف موعد ${visit.date} ${visit.start_time}`,
        );
        await get().refreshAppointments();
      }),

    postponeAppointments: (ids, date) =>
      queue.run(async () => {
        for (const id of ids) await adapter.update("appointments", id, { date });
        await get().logActivity("update", "appointment", undefined, `ترحيل ${ids.length} موعد إلى ${date}`);
        await get().refreshAll();
        return ids.length;
      }),
  };
};
