// The people who use the program: login and logout, and the owner's management of accounts.
// Accounts are never deleted, only disabled. The rules that keep the salon reachable are checked
// here, whatever screen calls (plans/userPlan.ts): one active owner at least, four-digit PINs, no
// PIN that another account holds.
import { verifyPin } from "../pin";
import type { UserRow } from "../records";
import { logWithoutFailing } from "./activityActions";
import { commitWrites, stampNow } from "./commit";
import type { StoreContext } from "./context";
import { requireOwner } from "./guards";
import { normalizeUser } from "./normalize";
import { planAddUser, planDisableUser, planUpdateUser, type UserForm, type UserPatch } from "./plans/userPlan";
import type { SliceCreator } from "./slice";

export type { UserForm, UserPatch };

export interface UserActions {
  login(pin: string): Promise<boolean>;
  logout(): void;
  addUser(form: UserForm): Promise<void>;
  updateUser(id: string, patch: UserPatch): Promise<void>;
  /** Disables the account (accounts are never deleted). */
  disableUser(id: string): Promise<void>;
}

async function freshUsers(ctx: StoreContext): Promise<UserRow[]> {
  return ctx.adapter.getAll("users");
}

export const createUserActions: SliceCreator<UserActions> = (ctx) => (set, get) => {
  const { adapter, queue } = ctx;
  const commit = async (writes: Parameters<typeof commitWrites>[3]) => {
    await commitWrites(ctx, set, get, writes);
  };
  return {
    login: (pin) =>
      queue.run(async () => {
        for (const row of await freshUsers(ctx)) {
          if (row.is_active !== true) continue;
          const check = verifyPin(row.pin_hash, pin);
          if (!check.match) continue;
          let user = row;
          if (check.needsMigration) {
            try {
              await adapter.update("users", row.id, { pin_hash: check.hashed });
              user = { ...row, pin_hash: check.hashed };
            } catch {
              // Logging in matters more; the start-up conversion tries again.
            }
          }
          set({ currentUser: normalizeUser(user) });
          await logWithoutFailing(ctx, () => get().logActivity("login", "user", user.id, user.display_name));
          return true;
        }
        return false;
      }),

    // Nothing the last user asked for is left for the next one.
    logout: () => set({ currentUser: null, currentPage: "dashboard", bookingRequestOpen: false, navFocus: null }),

    addUser: (form) =>
      queue.run(async () => {
        requireOwner(get());
        await commit(planAddUser(await freshUsers(ctx), form, stampNow(ctx, get())));
      }),

    updateUser: (id, patch) =>
      queue.run(async () => {
        requireOwner(get());
        await commit(planUpdateUser(await freshUsers(ctx), id, patch));
      }),

    disableUser: (id) =>
      queue.run(async () => {
        requireOwner(get());
        await commit(planDisableUser(await freshUsers(ctx), id));
      }),
  };
};
