// Appointments before their checkout: booking, a walk-in's quick service, edits, status changes,
// assigning a barber by hand or automatically, deletion and carrying visits over to another day.
// Bookings and edits are guarded by the barber-conflict test.
import {
  busyVisits,
  findClash,
  visitBarbers,
  visitDuration,
  type BusyVisit,
  type Clash,
  type ServiceLine,
} from "../booking";
import { openAppointmentStatuses } from "../domain";
import { barbersOnLeave } from "../leaves";
import { barberDefaults } from "../payModels";
import type { AppointmentRow, ServiceRow } from "../records";
import { localTimeNow, timeToMinutes, weekdayOf } from "../time";
import { commitWrites, stampNow } from "./commit";
import type { StoreContext } from "./context";
import { requirePage } from "./guards";
import {
  planAssignment,
  planDeletion,
  planEdit,
  planNewVisit,
  planPostpone,
  planStatus,
  quickServiceNote,
  type VisitPatch,
} from "./plans/bookingPlan";
import { found, refuse } from "./refusals";
import { readDay } from "./residency";
import type { SliceCreator } from "./slice";
import type { AppStore, Barber } from "./types";

/** The activity line of a barber assigned by hand. */
export const assignNote = "إسناد إلى صانعة";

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

export type AppointmentPatch = VisitPatch;

export interface BookingActions {
  /** The new appointment; refuses BARBER_CONFLICT (with the visit she is busy with) and writes nothing. */
  addAppointment(input: BookingInput): Promise<AppointmentRow>;
  addQuickService(input: QuickServiceInput): Promise<AppointmentRow>;
  /** Refuses NOT_FOUND for a visit not on the selected day, BARBER_CONFLICT as a booking does (every barber of the visit). */
  updateAppointment(id: string, patch: AppointmentPatch): Promise<void>;
  /**
   * Writes any status but moves no completed visit out of it (COMPLETED_APPOINTMENT: use the undo);
   * a cancelled or missed visit reopened is refused BARBER_CONFLICT when its barbers are busy since.
   */
  updateAppointmentStatus(id: string, status: string, reason?: string): Promise<void>;
  /**
   * Makes the barber the visit's, and hers every service row without one at her rate; refuses
   * NOT_FOUND, COMPLETED_APPOINTMENT, BARBER_CONFLICT. Logged. At the checkout (`atCheckout`) the
   * visit is being completed by the barber who did it, so her other bookings do not refuse it.
   */
  assignBarber(id: string, barberId: string, options?: { atCheckout?: boolean }): Promise<void>;
  /**
   * The first barber free for the visit (working that weekday and those hours, not on leave that
   * day, no clash), assigned as by hand; refuses NO_BARBER_FREE when none fits.
   */
  autoAssignBarber(id: string): Promise<string | null>;
  /** Refuses NOT_FOUND, COMPLETED_APPOINTMENT, then HAS_PAYMENTS, then HAS_DEBTS. */
  deleteAppointment(id: string, reason?: string): Promise<void>;
  /** Moves the visits to the date; answers how many. */
  postponeAppointments(ids: string[], date: string): Promise<number>;
}

function barberOrNull(id: string | null | undefined): string | null {
  return id ? id : null;
}

/** The day's visits with the barbers each occupies, as stored now. */
async function busyDay(ctx: StoreContext, date: string): Promise<BusyVisit[]> {
  const rows = (await ctx.adapter.query("appointments", { date })).filter((r) => openAppointmentStatuses.has(r.status));
  if (rows.length === 0) return [];
  const lines = await ctx.adapter.selectRows("appointment_services", { where: [["appointment_id", "in", rows.map((r) => r.id)]] });
  return busyVisits(rows, lines);
}

/** Refuses BARBER_CONFLICT with the visit the barber is busy with, when the test found one. */
function refuseConflict(state: AppStore, clash: Clash | undefined): void {
  if (!clash) return;
  refuse("BARBER_CONFLICT", {
    appointment_id: clash.row.id,
    start_time: clash.row.start_time,
    duration_minutes: clash.row.duration_minutes,
    customer_name: state.customers.find((c) => c.id === clash.row.customer_id)?.name ?? "زبونة",
    break_minutes: clash.pause,
    barber_id: clash.barberId,
    barber_name: state.barbers.find((b) => b.id === clash.barberId)?.name ?? "",
  });
}

/** The barbers a booking of these lines occupies (each line's own, else the main barber). */
function lineBarbers(mainBarberId: string | null, lines: readonly { barber_id?: string | null }[]): string[] {
  return visitBarbers(mainBarberId, lines.map((l) => l.barber_id || mainBarberId));
}

/** The services the rows name, deactivated ones included (a stored override still holds). */
async function servicesOf(ctx: StoreContext, state: AppStore, ids: readonly string[]): Promise<ServiceRow[]> {
  const missing = [...new Set(ids)].filter((id) => !state.services.some((s) => s.id === id));
  if (missing.length === 0) return state.services;
  return [...state.services, ...(await ctx.adapter.selectRows("services", { where: [["id", "in", missing]] }))];
}

export const createBookingActions: SliceCreator<BookingActions> = (ctx) => (set, get) => {
  const { adapter, clock, queue } = ctx;

  /** The loaded visit as stored now; NOT_FOUND when it is not on the selected day or gone. */
  async function dayVisit(id: string): Promise<AppointmentRow> {
    if (!get().appointments.some((a) => a.id === id)) refuse("NOT_FOUND");
    return found(await adapter.getById("appointments", id));
  }

  /** Gives the visit the barber (refusing a clash with her day first) and logs it. */
  async function assign(visit: AppointmentRow, barber: Barber, details: string, clash: Clash | undefined): Promise<void> {
    const state = get();
    if (visit.status === "completed") refuse("COMPLETED_APPOINTMENT");
    refuseConflict(state, clash);
    const lines = await adapter.query("appointment_services", { appointment_id: visit.id });
    const services = await servicesOf(ctx, state, lines.map((l) => l.service_id));
    const writes = planAssignment(visit, lines, barber, { services, barbers: state.barbers }, details, stampNow(ctx, state));
    await commitWrites(ctx, set, get, writes);
  }

  return {
    addAppointment: (input) =>
      queue.run(async () => {
        const state = get();
        requirePage(state, "appointments");
        const barberId = barberOrNull(input.barber_id);
        const duration = visitDuration(input.services, state.services);
        const barbers = lineBarbers(barberId, input.services);
        if (barbers.length > 0) {
          refuseConflict(state, findClash(await busyDay(ctx, input.date), barbers, state.barbers, input.start_time, duration));
        }
        const stamp = stampNow(ctx, state);
        const row: AppointmentRow = {
          id: stamp.newId(),
          customer_id: input.customer_id,
          barber_id: barberId,
          actual_barber_id: null,
          date: input.date,
          start_time: input.start_time,
          duration_minutes: duration,
          status: "booked",
          source: input.source,
          is_walk_in: false,
          notes: input.notes ? input.notes : null,
          total_amount: 0,
          discount: 0,
          final_amount: 0,
          created_at: stamp.now,
        };
        await commitWrites(ctx, set, get, planNewVisit(row, input.services, state, stamp));
        return row;
      }),

    addQuickService: (input) =>
      queue.run(async () => {
        const state = get();
        requirePage(state, "appointments");
        const stamp = stampNow(ctx, state);
        const barberId = barberOrNull(input.barber_id);
        const row: AppointmentRow = {
          id: stamp.newId(),
          customer_id: input.customer_id,
          barber_id: barberId,
          actual_barber_id: barberId,
          date: stamp.today,
          start_time: localTimeNow(clock),
          duration_minutes: visitDuration(input.services, state.services),
          status: "in_progress",
          source: "walk_in",
          is_walk_in: true,
          notes: input.notes ? input.notes : null,
          total_amount: 0,
          discount: 0,
          final_amount: 0,
          created_at: stamp.now,
        };
        const writes = planNewVisit(row, input.services, state, stamp, quickServiceNote);
        if (get().selectedDate === stamp.today) {
          await commitWrites(ctx, set, get, writes);
        } else {
          // Today's visits are loaded whole once the visit is written, the new one among them.
          await adapter.applyWrites(writes);
          set({ selectedDate: stamp.today, ...(await readDay(adapter, stamp.today)) });
        }
        return row;
      }),

    updateAppointment: (id, patch) =>
      queue.run(async () => {
        const state = get();
        requirePage(state, "appointments");
        const current = await dayVisit(id);
        // A completed visit's rows are its money (what each line received is its share of the
        // visit's totals): they change only through the correction, which reworks both.
        if (current.status === "completed") refuse("COMPLETED_APPOINTMENT");
        const barberId = "barber_id" in patch ? barberOrNull(patch.barber_id) : barberOrNull(current.barber_id);
        const date = patch.date ?? current.date;
        const start = patch.start_time ?? current.start_time;
        const duration = patch.duration_minutes ?? current.duration_minutes;
        const stored = await adapter.query("appointment_services", { appointment_id: id });
        const lines = patch.services ?? stored.map((r) => ({ service_id: r.service_id, barber_id: r.barber_id }));
        const barbers = lineBarbers(barberId, lines);
        const moved =
          barberId !== barberOrNull(current.barber_id) ||
          date !== current.date ||
          start !== current.start_time ||
          duration !== current.duration_minutes ||
          patch.services !== undefined;
        if (barbers.length > 0 && moved) {
          refuseConflict(state, findClash(await busyDay(ctx, date), barbers, state.barbers, start, duration, id));
        }
        const services = await servicesOf(ctx, state, [...lines.map((l) => l.service_id)]);
        const writes = planEdit(current, stored, patch, barberId, { services, barbers: state.barbers }, stampNow(ctx, state));
        await commitWrites(ctx, set, get, writes);
      }),

    updateAppointmentStatus: (id, status, reason) =>
      queue.run(async () => {
        const state = get();
        requirePage(state, "appointments");
        // A completed visit leaves that state only through the undo, which reverses its money;
        // reopened by a status it could be checked out again and its payments counted twice.
        const stored = found(await adapter.getById("appointments", id));
        if (stored.status === "completed" && status !== "completed") refuse("COMPLETED_APPOINTMENT");
        // A cancelled or missed visit taken back into the day occupies its barbers again.
        if (!openAppointmentStatuses.has(stored.status) && openAppointmentStatuses.has(status)) {
          const lines = await adapter.query("appointment_services", { appointment_id: id });
          const barbers = lineBarbers(barberOrNull(stored.barber_id), lines);
          if (barbers.length > 0) {
            const day = await busyDay(ctx, stored.date);
            refuseConflict(state, findClash(day, barbers, state.barbers, stored.start_time, stored.duration_minutes, id));
          }
        }
        await commitWrites(ctx, set, get, planStatus(stored, status, reason, stampNow(ctx, state)));
      }),

    assignBarber: (id, barberId, options) =>
      queue.run(async () => {
        requirePage(get(), "appointments");
        const visit = await dayVisit(id);
        const barber = found(get().barbers.find((b) => b.id === barberId));
        const clash = options?.atCheckout
          ? undefined
          : findClash(await busyDay(ctx, visit.date), [barber.id], get().barbers, visit.start_time, visit.duration_minutes, id);
        await assign(visit, barber, `${assignNote}: ${barber.name}`, clash);
      }),

    autoAssignBarber: (id) =>
      queue.run(async () => {
        const state = get();
        requirePage(state, "appointments");
        const visit = await dayVisit(id);
        const weekday = weekdayOf(visit.date);
        const start = timeToMinutes(visit.start_time);
        const end = start + visit.duration_minutes;
        const [day, away] = await Promise.all([busyDay(ctx, visit.date), barbersOnLeave(adapter, visit.date)]);
        for (const barber of state.barbers) {
          if (!barber.is_active || away.has(barber.id)) continue;
          if (barber.work_days.length > 0 && !barber.work_days.includes(weekday)) continue;
          if (start < timeToMinutes(barber.start_time || barberDefaults.start_time)) continue;
          if (end > timeToMinutes(barber.end_time || barberDefaults.end_time)) continue;
          if (findClash(day, [barber.id], state.barbers, visit.start_time, visit.duration_minutes, id)) continue;
          await assign(visit, barber, `توزيع تلقائي: ${barber.name}`, undefined);
          return barber.id;
        }
        refuse("NO_BARBER_FREE");
      }),

    deleteAppointment: (id, reason) =>
      queue.run(async () => {
        requirePage(get(), "appointments");
        const visit = found(await adapter.getById("appointments", id));
        if (visit.status === "completed") refuse("COMPLETED_APPOINTMENT");
        const [payments, debts, lines] = await Promise.all([
          adapter.query("payments", { appointment_id: id }),
          adapter.query("debts", { appointment_id: id }),
          adapter.query("appointment_services", { appointment_id: id }),
        ]);
        if (payments.length > 0) refuse("HAS_PAYMENTS");
        if (debts.length > 0) refuse("HAS_DEBTS");
        await commitWrites(ctx, set, get, planDeletion(visit, lines, reason, stampNow(ctx, get())));
      }),

    postponeAppointments: (ids, date) =>
      queue.run(async () => {
        // Also the daily closing's step, so not bound to the appointments page.
        await commitWrites(ctx, set, get, planPostpone(ids, date, stampNow(ctx, get())));
        return ids.length;
      }),
  };
};
