// HR records: the day's attendance, rewards and penalties, leaves. Each action reads what it needs
// as stored, plans its writes (plans/hrPlan.ts) and applies them in one batch.
import type { RowQuery } from "../adapter";
import type { StoreContext } from "./context";
import { commitWrites, stampNow } from "./commit";
import { requirePage } from "./guards";
import {
  planAddAdjustment,
  planAddLeave,
  planAttendanceDay,
  planDeleteAdjustment,
  planDeleteLeave,
  type AdjustmentForm,
  type AttendanceEntry,
  type LeaveForm,
} from "./plans/hrPlan";
import { refuse } from "./refusals";
import type { SliceCreator } from "./slice";
import type { AppStore } from "./types";

export type { AdjustmentForm, AttendanceEntry, LeaveForm } from "./plans/hrPlan";

export interface HrActions {
  /** Replaces the day's rows of the listed barbers; other barbers' rows of that day stay. */
  saveAttendanceDay(date: string, entries: AttendanceEntry[]): Promise<void>;
  addAdjustment(form: AdjustmentForm): Promise<void>;
  deleteAdjustment(id: string): Promise<void>;
  /** Refuses LEAVE_OVERLAPS (with that leave's days) when she already has a leave on one of its days. */
  addLeave(form: LeaveForm): Promise<void>;
  deleteLeave(id: string): Promise<void>;
}

/** Rewards, penalties and leaves are kept by the owner and the manager only. */
function requireHrManager(state: AppStore): void {
  const user = requirePage(state, "hr");
  if (user.role !== "owner" && user.role !== "manager") refuse("ACCESS_DENIED");
}

/** The ids among `ids` of barbers as stored (active or not). */
async function storedBarbers(ctx: StoreContext, ids: readonly string[]): Promise<Set<string>> {
  if (ids.length === 0) return new Set();
  const query: RowQuery<"barbers"> = { where: [["id", "in", [...new Set(ids)]]] };
  return new Set((await ctx.adapter.selectRows("barbers", query)).map((b) => b.id));
}

export const createHrActions: SliceCreator<HrActions> = (ctx) => (set, get) => {
  const { adapter, queue } = ctx;
  return {
    saveAttendanceDay: (date, entries) =>
      queue.run(async () => {
        requirePage(get(), "hr");
        const ids = entries.map((e) => e.barber_id);
        const [known, stored] = await Promise.all([
          storedBarbers(ctx, ids),
          adapter.selectRows("attendance", { where: [["date", "=", date]] }),
        ]);
        await commitWrites(ctx, set, get, planAttendanceDay(date, entries, stored, known, stampNow(ctx, get())));
      }),

    addAdjustment: (form) =>
      queue.run(async () => {
        requireHrManager(get());
        const known = await storedBarbers(ctx, [form.barber_id]);
        await commitWrites(ctx, set, get, planAddAdjustment(form, known, stampNow(ctx, get())));
      }),

    deleteAdjustment: (id) =>
      queue.run(async () => {
        requireHrManager(get());
        await commitWrites(ctx, set, get, planDeleteAdjustment(await adapter.getById("pay_adjustments", id)));
      }),

    addLeave: (form) =>
      queue.run(async () => {
        requireHrManager(get());
        const [known, hers] = await Promise.all([
          storedBarbers(ctx, [form.barber_id]),
          adapter.selectRows("leaves", {
            where: [["barber_id", "=", form.barber_id], ["from_date", "<=", form.to_date], ["to_date", ">=", form.from_date]],
            order: [["from_date", "asc"]],
          }),
        ]);
        await commitWrites(ctx, set, get, planAddLeave(form, known, hers, stampNow(ctx, get())));
      }),

    deleteLeave: (id) =>
      queue.run(async () => {
        requireHrManager(get());
        await commitWrites(ctx, set, get, planDeleteLeave(await adapter.getById("leaves", id)));
      }),
  };
};
