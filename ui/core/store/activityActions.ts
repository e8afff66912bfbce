// The activity log: the one writer of its rows, and the purge of old ones.
import { newId, nowIso } from "../time";
import type { ActivityRow } from "../records";
import { requireOwner } from "./guards";
import { refuse } from "./refusals";
import { stampNow } from "./commit";
import type { StoreContext } from "./context";
import { activityWrite } from "./plans/stamp";
import type { SliceCreator } from "./slice";

export interface ActivityActions {
  /** Appends one row for the logged-in user (actions that write put theirs in their own batch). */
  logActivity(action: string, entityType: string, entityId?: string, details?: string): Promise<void>;
  /**
   * The owner's alone: deletes the rows older than the given number of days and writes its own row,
   * in one transaction; answers how many were deleted (0, with nothing written, when none is older).
   */
  purgeActivityLog(days: number): Promise<number>;
}

const dayMs = 86_400_000;

/** The moment before which a row is older than `days` days, as an ISO UTC timestamp (the purge's and its preview's). */
export function purgeCutOff(now: Date, days: number): string {
  return new Date(now.getTime() - days * dayMs).toISOString();
}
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
        // The log is the salon's audit trail: only the owner may erase it.
        requireOwner(get());
        if (!Number.isInteger(days) || days < 1) refuse("INVALID_DAYS");
        const cutOff = purgeCutOff(ctx.clock.now(), days);
        // Counted, then deleted by the same condition natively with the purge's own row, in one
        // transaction: years of rows never travel through the page. Nothing else writes older rows
        // meanwhile (the action runs in the write queue; new rows are newer than the cut-off).
        const [counted] = await ctx.adapter.sumRows("activity_log", { where: [["created_at", "<", cutOff]], count: true });
        const older = Number(counted?.count ?? 0);
        if (older === 0) return 0;
        const note = activityWrite(stampNow(ctx, get()), "delete", "system", undefined, `تنظيف سجل العمليات: حذف ${older} عملية أقدم من ${days} يوماً`);
        if (note.op !== "insert") throw new Error("the purge's row is an insert");
        const deleted = await ctx.invoke("purge_activity_log", { before: cutOff, json: JSON.stringify(note.record) });
        return typeof deleted === "number" ? deleted : Number(deleted);
      }),
  };
};
