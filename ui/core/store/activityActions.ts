// The activity log: the one writer of its rows, and the purge of old ones.
import { newId, nowIso } from "../time";
import type { ActivityRow } from "../records";
import { requirePage } from "./guards";
import { deleteWrites } from "./cashRows";
import { stampNow } from "./commit";
import type { StoreContext } from "./context";
import { activityWrite } from "./plans/stamp";
import type { SliceCreator } from "./slice";

export interface ActivityActions {
  /** Appends one row for the logged-in user (actions that write put theirs in their own batch). */
  logActivity(action: string, entityType: string, entityId?: string, details?: string): Promise<void>;
  /** Deletes the rows older than the given number of days; answers how many. */
  purgeActivityLog(days: number): Promise<number>;
}

const dayMs = 86_400_000;
const purgePage = 5000;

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

export const createActivityActions: SliceCreator<ActivityActions> = (ctx) => (_set, get) => {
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
  }

  return {
    logActivity,
    purgeActivityLog: (days) =>
      ctx.queue.run(async () => {
        requirePage(get(), "activity");
        const cutOff = new Date(ctx.clock.now().getTime() - days * dayMs).toISOString();
        const older: ["created_at", "<", string] = ["created_at", "<", cutOff];
        const [counted] = await ctx.adapter.sumRows("activity_log", { where: [older], count: true });
        const count = counted?.count ?? 0;
        if (count === 0) return 0;
        // Page by page, so a log of years never travels whole: one batch per page, the last with
        // the purge's own activity row.
        const stamp = stampNow(ctx, get());
        const note = activityWrite(stamp, "delete", "system", undefined, `تنظيف سجل العمليات: حذف ${count} عملية أقدم من ${days} يوماً`);
        for (let deleted = 0; deleted < count; ) {
          const page = await ctx.adapter.selectRows("activity_log", { where: [older], limit: purgePage });
          if (page.length === 0) break;
          deleted += page.length;
          const last = deleted >= count || page.length < purgePage;
          await ctx.adapter.applyWrites([...deleteWrites("activity_log", page), ...(last ? [note] : [])]);
          if (last) return count;
        }
        await ctx.adapter.applyWrites([note]);
        return count;
      }),
  };
};
