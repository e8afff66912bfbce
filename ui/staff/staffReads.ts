// The staff screens' reads of rows the store does not hold whole: a barber's open bookings from
// today on, a day's attendance, the rewards and penalties, the leaves. Every such read of these
// screens goes through here, so moving them to paged store reads is a change in this file only.
import { useCallback, useEffect, useState } from "react";
import type { DataAdapter } from "../core/adapter";
import { openAppointmentStatuses } from "../core/domain";
import type { AttendanceRow, LeaveRow, PayAdjustmentRow } from "../core/records";

const newestFirst = (a: string, b: string) => (a < b ? 1 : a > b ? -1 : 0);

/** How many of the barber's bookings from `today` on are still open. */
export async function openBookingsFrom(adapter: DataAdapter, barberId: string, today: string): Promise<number> {
  const rows = await adapter.query("appointments", { barber_id: barberId });
  return rows.filter((a) => a.date >= today && openAppointmentStatuses.has(a.status)).length;
}

export function readAttendanceOfDay(adapter: DataAdapter, date: string): Promise<AttendanceRow[]> {
  return adapter.query("attendance", { date });
}

/** Rewards and penalties entered by hand (not those a debt repayment wrote), newest first. */
export async function readManualAdjustments(adapter: DataAdapter): Promise<PayAdjustmentRow[]> {
  const rows = await adapter.getAll("pay_adjustments");
  return rows
    .filter((r) => !r.ref_type)
    .sort((a, b) => newestFirst(a.date, b.date) || newestFirst(a.created_at, b.created_at));
}

/** Every leave, newest first day first. */
export async function readLeaves(adapter: DataAdapter): Promise<LeaveRow[]> {
  const rows = await adapter.getAll("leaves");
  return rows.sort((a, b) => newestFirst(a.from_date, b.from_date) || newestFirst(a.created_at, b.created_at));
}

export interface AreaRows<T> {
  rows: T[] | null;
  failed: boolean;
  reload: () => void;
}

/** Rows read by `read`, again whenever `key` changes or `reload` is called; a late answer is dropped. */
export function useAreaRows<T>(read: () => Promise<T[]>, key: string): AreaRows<T> {
  const [state, setState] = useState<{ rows: T[] | null; failed: boolean }>({ rows: null, failed: false });
  const [version, setVersion] = useState(0);
  // `read` is rebuilt on every render; the key says when its answer can differ.
  // eslint-disable-next-line react-hooks/exhaustive-deps
  const stableRead = useCallback(read, [key]);
  useEffect(() => {
    let current = true;
    stableRead().then(
      (rows) => current && setState({ rows, failed: false }),
      () => current && setState((s) => ({ rows: s.rows, failed: true })),
    );
    return () => {
      current = false;
    };
  }, [stableRead, version]);
  const reload = useCallback(() => setVersion((v) => v + 1), []);
  return { ...state, reload };
}

/** Names of services by id, read one by one (for a package's services that are no longer active). */
export async function readServiceNames(adapter: DataAdapter, ids: readonly string[]): Promise<{ id: string; name: string }[]> {
  const rows = await Promise.all(ids.map((id) => adapter.getById("services", id)));
  return rows.flatMap((row, i) => (row ? [{ id: ids[i] ?? row.id, name: row.name }] : []));
}
