// The activity log page's reads: never the whole log. The newest rows of a type a page at a time
// with the number of its rows, the types present in the order they first appear newest first with
// the number of all rows, and the number of rows a purge would delete.
import type { Condition } from "../core/adapter";
import type { Reads } from "../core/periodRows";
import type { ActivityRow } from "../core/records";

export interface ActivityView {
  rows: ActivityRow[];
  /** All the rows of the type, not only those shown; null for every type (the types' total counts them). */
  count: number | null;
}

const ofType = (type: string): Condition<"activity_log">[] => (type === "" ? [] : [["entity_type", "=", type]]);

/**
 * The newest `limit` rows of a type and how many it has: `known` when the types' read of the same
 * log counted them already (counting a type of ten years walks its whole index), else counted here.
 */
export async function readActivity(reads: Reads, type: string, limit: number, known: number | null = null): Promise<ActivityView> {
  const where = ofType(type);
  const [rows, counted] = await Promise.all([
    reads.selectRows("activity_log", { where, order: [["created_at", "desc"]], limit }),
    type === "" || known !== null ? null : reads.sumRows("activity_log", { where, count: true }),
  ]);
  return { rows, count: type === "" ? null : (known ?? counted?.[0]?.count ?? 0) };
}

export interface ActivityTypes {
  types: string[];
  /** The rows of every type. */
  total: number;
  /** The rows of each type. */
  counts: Map<string, number>;
}

/**
 * The entity types present, by their newest row, newest first: the order in which they first
 * appear in the newest-first log, and the rows of all of them (the sum of each type's count). The
 * types among the newest rows need no further read.
 */
export async function readActivityTypes(reads: Reads, newestCount: number): Promise<ActivityTypes> {
  const [groups, newest] = await Promise.all([
    reads.sumRows("activity_log", { group: ["entity_type"], count: true }),
    reads.selectRows("activity_log", { order: [["created_at", "desc"]], limit: newestCount }),
  ]);
  const present = groups.map((g) => String(g.entity_type ?? ""));
  const seen = [...new Set(newest.map((r) => r.entity_type))].filter((t) => present.includes(t));
  const rest = present.filter((t) => !seen.includes(t));
  const latest = await Promise.all(
    rest.map(async (type) => {
      const [row] = await reads.selectRows("activity_log", { where: ofType(type), order: [["created_at", "desc"]], limit: 1 });
      return { type, at: row?.created_at ?? "" };
    }),
  );
  latest.sort((a, b) => (a.at < b.at ? 1 : a.at > b.at ? -1 : 0));
  return {
    types: [...seen, ...latest.map((l) => l.type)],
    total: groups.reduce((n, g) => n + Number(g.count ?? 0), 0),
    counts: new Map(groups.map((g) => [String(g.entity_type ?? ""), Number(g.count ?? 0)])),
  };
}

/** How many rows are older than the cut-off, and how many there are in all. */
export async function countOlder(reads: Reads, cutOff: string): Promise<{ count: number; total: number }> {
  const [[older], [all]] = await Promise.all([
    reads.sumRows("activity_log", { where: [["created_at", "<", cutOff]], count: true }),
    reads.sumRows("activity_log", { count: true }),
  ]);
  return { count: older?.count ?? 0, total: all?.count ?? 0 };
}
