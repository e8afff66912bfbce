// Who is away on a day: a barber with a recorded leave (paid or not) whose days cover it, and the
// bookings a leave falls on (visits still to be served by her, as main barber or for one service).
import type { DataAdapter } from "./adapter";
import { visitBarbers } from "./booking";
import { openAppointmentStatuses } from "./domain";
import { inIdParts } from "./readParts";
import type { AppointmentRow } from "./records";

type Reads = Pick<DataAdapter, "selectRows">;

/** The ids of the barbers on leave on `date`, from the leaves whose first and last day enclose it. */
export async function barbersOnLeave(reads: Reads, date: string): Promise<Set<string>> {
  const leaves = await reads.selectRows("leaves", {
    where: [
      ["from_date", "<=", date],
      ["to_date", ">=", date],
    ],
  });
  return new Set(leaves.map((l) => l.barber_id));
}

/**
 * The barber's bookings from `from` to `to`, both days included: the visits still to be served
 * whose main barber she is or one of whose services is hers, by day and time.
 */
export async function bookingsInLeave(reads: Reads, barberId: string, from: string, to: string): Promise<AppointmentRow[]> {
  const open = await reads.selectRows("appointments", {
    where: [
      ["date", ">=", from],
      ["date", "<=", to],
      ["status", "in", [...openAppointmentStatuses]],
    ],
    order: [
      ["date", "asc"],
      ["start_time", "asc"],
    ],
  });
  const others = open.filter((v) => v.barber_id !== barberId).map((v) => v.id);
  const byLine = new Set(
    (
      await inIdParts(others, (part) =>
        reads.selectRows("appointment_services", {
          columns: ["appointment_id"],
          where: [
            ["barber_id", "=", barberId],
            ["appointment_id", "in", part],
          ],
        }),
      )
    ).map((r) => r.appointment_id),
  );
  return open.filter((v) => v.barber_id === barberId || byLine.has(v.id));
}

/**
 * The barbers of a visit still to be served who are on leave that day (its main barber first, then
 * its services' own); none for a visit done, cancelled or missed, or while the leaves are unread.
 */
export function awayBarbersOf(
  visit: Pick<AppointmentRow, "status" | "barber_id">,
  lineBarberIds: readonly (string | null | undefined)[],
  away: ReadonlySet<string> | null,
): string[] {
  if (!away || away.size === 0 || !openAppointmentStatuses.has(visit.status)) return [];
  return visitBarbers(visit.barber_id, lineBarberIds).filter((id) => away.has(id));
}
