// HR records: the day's attendance, rewards and penalties, leaves.
import type { RecordOf } from "../records";
import { newId, nowIso } from "../time";
import { refuse } from "./refusals";
import { requirePage } from "./guards";
import type { SliceCreator } from "./slice";
import type { AppStore } from "./types";

export interface AttendanceEntry {
  barber_id: string;
  status: string;
  check_in?: string | null;
  check_out?: string | null;
  notes?: string | null;
}

export interface AdjustmentForm {
  barber_id: string;
  kind: "reward" | "penalty";
  amount: number;
  reason?: string | null;
  date: string;
}

export interface LeaveForm {
  barber_id: string;
  kind: "paid" | "unpaid";
  from_date: string;
  to_date: string;
  days: number;
  reason?: string | null;
}

export interface HrActions {
  /** Replaces the day's rows of the listed barbers; other barbers' rows of that day stay. */
  saveAttendanceDay(date: string, entries: AttendanceEntry[]): Promise<void>;
  addAdjustment(form: AdjustmentForm): Promise<void>;
  deleteAdjustment(id: string): Promise<void>;
  addLeave(form: LeaveForm): Promise<void>;
  deleteLeave(id: string): Promise<void>;
}

function textOrAbsent(value: string | null | undefined): string | undefined {
  return value ? value : undefined;
}

/** Rewards, penalties and leaves are kept by the owner and the manager only. */
function requireHrManager(state: AppStore): void {
  const user = requirePage(state, "hr");
  if (user.role !== "owner" && user.role !== "manager") refuse("ACCESS_DENIED");
}

export const createHrActions: SliceCreator<HrActions> = (ctx) => (_set, get) => {
  const { adapter, clock, queue } = ctx;
  const signed = () => ({ id: newId(), created_by: get().currentUser?.id, created_at: nowIso(clock) });
  return {
    saveAttendanceDay: (date, entries) =>
      queue.run(async () => {
        requirePage(get(), "hr");
        const listed = new Set(entries.map((e) => e.barber_id));
        for (const row of await adapter.query("attendance", { date })) {
          if (listed.has(row.barber_id)) await adapter.delete("attendance", row.id);
        }
        for (const entry of entries) {
          const row: RecordOf<"attendance"> = {
            ...signed(),
            barber_id: entry.barber_id,
            date,
            status: entry.status,
            check_in: textOrAbsent(entry.check_in),
            check_out: textOrAbsent(entry.check_out),
            notes: textOrAbsent(entry.notes),
          };
          await adapter.insert("attendance", row);
        }
        await get().logActivity("update", "attendance", date, `تسجيل دوام ${date}`);
        await get().refreshAll();
      }),

    addAdjustment: (form) =>
      queue.run(async () => {
        requireHrManager(get());
        await adapter.insert("pay_adjustments", { ...form, ...signed() });
        await get().refreshAll();
      }),

    deleteAdjustment: (id) =>
      queue.run(async () => {
        requireHrManager(get());
        const row = await adapter.getById("pay_adjustments", id);
        if (row?.ref_type) refuse("DERIVED_ADJUSTMENT_PROTECTED");
        await adapter.delete("pay_adjustments", id);
        await get().refreshAll();
      }),

    addLeave: (form) =>
      queue.run(async () => {
        requireHrManager(get());
        await adapter.insert("leaves", { ...form, ...signed() });
        await get().refreshAll();
      }),

    deleteLeave: (id) =>
      queue.run(async () => {
        requireHrManager(get());
        await adapter.delete("leaves", id);
        await get().refreshAll();
      }),
  };
};
