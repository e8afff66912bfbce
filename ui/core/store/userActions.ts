// The people who use the program: login and logout, and the owner's management of accounts.
// Accounts are never deleted, only disabled. The rules that keep the salon reachable are checked
// here, whatever screen calls: one active owner at least, four-digit PINs, no PIN shared by two
// active accounts.
import { isRole } from "../access";
import { hashPin, isPinHash, isValidPin, verifyPin } from "../pin";
import type { RecordOf, UserRow } from "../records";
import { newId, nowIso } from "../time";
import { logWithoutFailing } from "./activityActions";
import type { StoreContext } from "./context";
import { requireOwner } from "./guards";
import { normalizeUser } from "./normalize";
import { found, refuse } from "./refusals";
import type { SliceCreator } from "./slice";

export interface UserForm {
  username: string;
  display_name: string;
  /** The PIN as typed; the store keeps only its digest. */
  pin_hash: string;
  role: string;
  allowed_pages?: string[];
}

export interface UserPatch {
  username?: string;
  display_name?: string;
  /** A newly typed PIN; left out (or empty) keeps the stored one. */
  pin_hash?: string;
  role?: string;
  allowed_pages?: string[];
  is_active?: boolean;
}

export interface UserActions {
  login(pin: string): Promise<boolean>;
  logout(): void;
  addUser(form: UserForm): Promise<void>;
  updateUser(id: string, patch: UserPatch): Promise<void>;
  /** Disables the account. */
  deleteUser(id: string): Promise<void>;
}

/** The digest a stored value stands for: itself, or the digest of a legacy plain PIN. */
function storedDigest(stored: string | null | undefined): string | null {
  if (!stored) return null;
  return isPinHash(stored) ? stored : hashPin(stored);
}

function isActive(row: UserRow): boolean {
  return row.is_active === true;
}

/** A typed PIN as the store keeps it; refuses anything but four digits. */
function digestOfTypedPin(typed: string): string {
  const pin = typed.trim();
  if (!isValidPin(pin)) refuse("PIN_INVALID");
  return hashPin(pin);
}

/** Refuses when another active account would share the PIN behind `digest`. */
function assertPinFree(users: UserRow[], selfId: string | null, digest: string | null): void {
  if (digest === null) return;
  if (users.some((u) => u.id !== selfId && isActive(u) && storedDigest(u.pin_hash) === digest)) refuse("PIN_IN_USE");
}

function assertUsernameFree(users: UserRow[], selfId: string | null, username: string): void {
  if (users.some((u) => u.id !== selfId && u.username === username)) refuse("USERNAME_IN_USE");
}

async function freshUsers(ctx: StoreContext): Promise<UserRow[]> {
  return ctx.adapter.getAll("users");
}

export const createUserActions: SliceCreator<UserActions> = (ctx) => (set, get) => {
  const { adapter, clock, queue } = ctx;
  return {
    login: (pin) =>
      queue.run(async () => {
        for (const row of await freshUsers(ctx)) {
          if (!isActive(row)) continue;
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
        const actor = requireOwner(get());
        if (!isRole(form.role)) refuse("ROLE_INVALID");
        const users = await freshUsers(ctx);
        const username = form.username.trim();
        assertUsernameFree(users, null, username);
        const digest = digestOfTypedPin(form.pin_hash);
        assertPinFree(users, null, digest);
        const id = newId();
        const row: RecordOf<"users"> = {
          username,
          display_name: form.display_name.trim(),
          pin_hash: digest,
          role: form.role,
          allowed_pages: form.allowed_pages ?? [],
          id,
          is_active: true,
          created_at: nowIso(clock),
        };
        await adapter.insert("users", row);
        await get().logActivity("add", "user", id, `${actor.display_name} أضافت المستخدمة ${row.display_name ?? ""}`);
        await get().refreshAll();
      }),

    updateUser: (id, patch) =>
      queue.run(async () => {
        requireOwner(get());
        const users = await freshUsers(ctx);
        const current = found(users.find((u) => u.id === id));
        const write: RecordOf<"users"> = {};
        if (patch.display_name !== undefined) write.display_name = patch.display_name.trim();
        if (patch.username !== undefined) {
          write.username = patch.username.trim();
          assertUsernameFree(users, id, write.username);
        }
        if (patch.role !== undefined) {
          if (!isRole(patch.role)) refuse("ROLE_INVALID");
          write.role = patch.role;
        }
        if (patch.allowed_pages !== undefined) write.allowed_pages = patch.allowed_pages;
        if (patch.is_active !== undefined) write.is_active = patch.is_active;
        if (patch.pin_hash !== undefined && patch.pin_hash.trim() !== "") write.pin_hash = digestOfTypedPin(patch.pin_hash);

        const staysActive = write.is_active ?? isActive(current);
        const staysOwner = (write.role ?? current.role) === "owner";
        if (isActive(current) && current.role === "owner" && !(staysActive && staysOwner)) {
          const owners = users.filter((u) => isActive(u) && u.role === "owner");
          if (owners.length <= 1) refuse("LAST_OWNER");
        }
        // A new PIN, or an account coming back to life with its old one, must not collide.
        if (staysActive && (write.pin_hash !== undefined || !isActive(current))) {
          assertPinFree(users, id, write.pin_hash ?? storedDigest(current.pin_hash));
        }
        await adapter.update("users", id, write);
        await get().refreshAll();
      }),

    deleteUser: (id) =>
      queue.run(async () => {
        requireOwner(get());
        const users = await freshUsers(ctx);
        const target = users.find((u) => u.id === id);
        if (target && isActive(target) && target.role === "owner") {
          if (users.filter((u) => isActive(u) && u.role === "owner").length <= 1) refuse("LAST_OWNER");
        }
        await adapter.update("users", id, { is_active: false });
        await get().refreshAll();
      }),
  };
};
