// The staff screens' reads of rows the store does not hold whole: a barber's open bookings from
// today on, a day's attendance, the rewards and penalties, the leaves. Every such read of these
// screens goes through here, by the database's reads and totals and a page at a time.
import { useCallback, useEffect, useState } from "react";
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

export interface AreaRows<T> {
  rows: T[] | null;
  failed: boolean;
  reload: () => void;
}

/**
 * Rows read by `read`, again whenever `key` changes or `reload` is called; a late answer is dropped.
 * Rows read for another key are not handed out (null until the key's own answer is in); a reload
 * keeps the key's rows until the new answer replaces them.
 */
export function useAreaRows<T>(read: () => Promise<T[]>, key: string): AreaRows<T> {
  const [state, setState] = useState<{ key: string; rows: T[] | null; failed: boolean }>({ key, rows: null, failed: false });
  const [version, setVersion] = useState(0);
  // `read` is rebuilt on every render; the key says when its answer can differ.
  // eslint-disable-next-line react-hooks/exhaustive-deps
  const stableRead = useCallback(read, [key]);
  useEffect(() => {
    let current = true;
    stableRead().then(
      (rows) => current && setState({ key, rows, failed: false }),
      () => current && setState((s) => ({ key, rows: s.key === key ? s.rows : null, failed: true })),
    );
    return () => {
      current = false;
    };
  }, [stableRead, version, key]);
  const reload = useCallback(() => setVersion((v) => v + 1), []);
  return { rows: state.key === key ? state.rows : null, failed: state.key === key && state.failed, reload };
}

/** Names of services by id, read one by one (for a package's services that are no longer active). */
export async function readServiceNames(adapter: DataAdapter, ids: readonly string[]): Promise<{ id: string; name: string }[]> {
  const rows = await Promise.all(ids.map((id) => adapter.getById("services", id)));
  return rows.flatMap((row, i) => (row ? [{ id: ids[i] ?? row.id, name: row.name }] : []));
}
