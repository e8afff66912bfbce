// Role checks inside the store's actions, so that an action reserved to a role is refused whatever
// screen (or script) calls it. The logged-in user is judged by her row as last loaded: a user
// disabled or given another role since her login loses the right at once.
import { canAccessPage, hasFinanceAccess, type PageId } from "../access";
import { refuse } from "./refusals";
import type { AppStore, User } from "./types";

function actingUser(state: AppStore): User {
  const session = state.currentUser;
  if (!session) refuse("NOT_LOGGED_IN");
  const row = state.users.find((user) => user.id === session.id) ?? session;
  if (!row.is_active) refuse("NOT_LOGGED_IN");
  return row;
}

/** The logged-in user, who must be an active owner; else OWNER_ONLY (or NOT_LOGGED_IN). */
export function requireOwner(state: AppStore): User {
  const user = actingUser(state);
  if (user.role !== "owner") refuse("OWNER_ONLY");
  return user;
}

/** The logged-in user, who must be allowed to open the page (one of the pages); else ACCESS_DENIED. */
export function requirePage(state: AppStore, page: PageId | readonly PageId[]): User {
  const user = actingUser(state);
  const pages: readonly PageId[] = typeof page === "string" ? [page] : page;
  if (!pages.some((p) => canAccessPage(user, p))) refuse("ACCESS_DENIED");
  return user;
}

/** The logged-in user, who must see the salon's money; else ACCESS_DENIED. */
export function requireFinance(state: AppStore): User {
  const user = actingUser(state);
  if (!hasFinanceAccess(user)) refuse("ACCESS_DENIED");
  return user;
}
