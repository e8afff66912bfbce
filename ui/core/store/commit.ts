// The end of every writing action: its planned writes applied in one batch, then only the rows
// they changed read again into the state.
import type { Changed, Write } from "../adapter";
import type { StoreContext } from "./context";
import { mergeChanged } from "./residency";
import { stampFrom, type Stamp } from "./plans/stamp";
import type { AppState, AppStore } from "./types";

type Set = (partial: Partial<AppState>) => void;

export async function commitWrites(ctx: StoreContext, set: Set, get: () => AppStore, writes: readonly Write[]): Promise<Changed> {
  if (writes.length === 0) return {};
  const changed = await ctx.adapter.applyWrites(writes);
  set(await mergeChanged(ctx.adapter, get, changed));
  return changed;
}

/** The stamp of an action by the logged-in user, now. */
export function stampNow(ctx: StoreContext, state: AppState): Stamp {
  return stampFrom(ctx.clock, state.currentUser);
}
