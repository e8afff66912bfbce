// The staff screens' reads of rows the store does not hold whole: a barber's open bookings from
// today on, a day's attendance, the rewards and penalties, the leaves. Every such read of these
// screens goes through here, by the database's reads and totals and a page at a time.
import type { DataAdapter } from "../core/adapter";
import { openAppointmentStatuses } from "../core/domain";
import type { AttendanceRow, LeaveRow, PayAdjustmentRow } from "../core/records";

/** How many of the barber's bookings from `today` on are still open. */
export async function openBookingsFrom(adapter: DataAdapter, barberId: string, today: string): Promise<number> {
  const [counted] = await adapter.sumRows("appointments", {
    where: [
      ["barber_id", "=", barberId],
      ["date", ">=", today],
      ["status", "in", [...openAppointmentStatuses]],
    ],
    count: true,
  });
  return counted?.count ?? 0;
}

export function readAttendanceOfDay(adapter: DataAdapter, date: string): Promise<AttendanceRow[]> {
  return adapter.selectRows("attendance", { where: [["date", "=", date]] });
}

/** How many rows a list of the HR page reads at a time. */
export const hrPageSize = 100;

/**
 * A page of the rewards and penalties entered by hand (not those a debt repayment wrote), of one
 * barber or of all, newest date first and, within a date, newest entry first.
 */
export function readManualAdjustments(adapter: DataAdapter, barberId: string | null, limit = hrPageSize): Promise<PayAdjustmentRow[]> {
  return adapter.selectRows("pay_adjustments", {
    where: [["ref_type", "is null"], ...(barberId ? [["barber_id", "=", barberId] as ["barber_id", "=", string]] : [])],
    order: [
      ["date", "desc"],
      ["created_at", "desc"],
    ],
    limit,
  });
}

/** A page of the leaves, newest first day first. */
export function readLeaves(adapter: DataAdapter, limit = hrPageSize): Promise<LeaveRow[]> {
  return adapter.selectRows("leaves", {
    order: [
      ["from_date", "desc"],
      ["created_at", "desc"],
    ],
    limit,
  });
}

/** The paid leaves whose first day is in `year` (what the year's balances count). */
export function readPaidLeavesOfYear(adapter: DataAdapter, year: string): Promise<LeaveRow[]> {
  return adapter.selectRows("leaves", {
    where: [
      ["kind", "=", "paid"],
      ["from_date", ">=", `${year}-01-01`],
      ["from_date", "<=", `${year}-12-31`],
    ],
  });
}

/** Names of services by id, read one by one (for a package's services that are no longer active). */
export async function readServiceNames(adapter: DataAdapter, ids: readonly string[]): Promise<{ id: string; name: string }[]> {
  const rows = await Promise.all(ids.map((id) => adapter.getById("services", id)));
  return rows.flatMap((row, i) => (row ? [{ id: ids[i] ?? row.id, name: row.name }] : []));
}
