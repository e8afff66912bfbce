// What every plan needs from outside: one moment for all the rows an action writes, the local day,
// fresh ids, and who acts. Plans are pure over their rows and this stamp, so tests fix all of it.
import type { Write } from "../../adapter";
import type { ActivityRow } from "../../records";
import { localToday, newId, nowIso, type Clock } from "../../time";

export interface Actor {
  id: string;
  display_name: string;
}

export interface Stamp {
  /** The moment written as `created_at`. */
  now: string;
  /** The local day. */
  today: string;
  newId(): string;
  actor?: Actor | null;
}

export function stampFrom(clock: Clock, actor?: Actor | null): Stamp {
  return { now: nowIso(clock), today: localToday(clock), newId, actor: actor ?? null };
}

/** The activity row of an action, written in the action's own batch. */
export function activityWrite(stamp: Stamp, action: string, entityType: string, entityId?: string, details?: string): Write {
  const row: ActivityRow = { id: stamp.newId(), action, entity_type: entityType, created_at: stamp.now };
  if (stamp.actor) {
    row.user_id = stamp.actor.id;
    row.user_name = stamp.actor.display_name;
  }
  if (entityId !== undefined) row.entity_id = entityId;
  if (details !== undefined) row.details = details;
  return { op: "insert", collection: "activity_log", record: row };
}
