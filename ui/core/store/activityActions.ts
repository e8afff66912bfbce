// The activity log: the one writer of its rows, and the purge of old ones.
import { newId, nowIso } from "../time";
import type { ActivityRow } from "../records";
import { requirePage } from "./guards";
import type { StoreContext } from "./context";
import type { SliceCreator } from "./slice";

export interface ActivityActions {
  /** Appends one row for the logged-in user and puts it at the front of `activityLog`. */
  logActivity(action: string, entityType: string, entityId?: string, details?: string): Promise<void>;
  /** Deletes the rows older than the given number of days; answers how many. */
  purgeActivityLog(days: number): Promise<number>;
}

const dayMs = 86_400_000;

/**
 * For actions that only read (a backup, an export, a login): a log row that cannot be written must
 * not fail what the user asked for. After the database has been moved every write is refused until
 * the restart, and the backup at exit is exactly what must still work then.
 */
export async function logWithoutFailing(ctx: Pick<StoreContext, "logger">, write: () => Promise<void>): Promise<void> {
  try {
    await write();
  } catch (error) {
    ctx.logger.error("activity row not written:", error);
  }
}

export const createActivityActions: SliceCreator<ActivityActions> = (ctx) => (set, get) => {
  async function logActivity(action: string, entityType: string, entityId?: string, details?: string) {
    const user = get().currentUser;
    const row: ActivityRow = { id: newId(), action, entity_type: entityType, created_at: nowIso(ctx.clock) };
    if (user) {
      row.user_id = user.id;
      row.user_name = user.display_name;
    }
    if (entityId !== undefined) row.entity_id = entityId;
    if (details !== undefined) row.details = details;
    await ctx.adapter.insert("activity_log", row);
    set({ activityLog: [row, ...get().activityLog] });
  }

  return {
    logActivity,
    purgeActivityLog: (days) =>
      ctx.queue.run(async () => {
        requirePage(get(), "activity");
        const cutOff = new Date(ctx.clock.now().getTime() - days * dayMs).toISOString();
        const old = get().activityLog.filter((row) => row.created_at < cutOff);
        if (old.length === 0) return 0;
        for (const row of old) await ctx.adapter.delete("activity_log", row.id);
        await logActivity("delete", "system", undefined, `تنظيف سجل العمليات: حذف ${old.length} عملية أقدم من ${days} يوماً`);
        set({ activityLog: get().activityLog.filter((row) => row.created_at >= cutOff) });
        return old.length;
      }),
  };
};
