// The writes of the owner's management of accounts, planned from the users as stored now: the
// rules that keep the salon reachable (one active owner at least, four-digit PINs, no PIN that
// another account holds, unique usernames, the four roles). Accounts are never deleted, only
// disabled.
import type { Write } from "../../adapter";
import { isRole } from "../../access";
import { hashPin, isValidPin, pinInUse, storedPinDigest } from "../../pin";
import type { RecordOf, UserRow } from "../../records";
import { found, refuse } from "../refusals";
import { activityWrite, type Stamp } from "./stamp";

export interface UserForm {
  username: string;
  display_name: string;
  /** The PIN as typed; only its digest is stored. */
  pin: string;
  role: string;
  allowed_pages?: string[];
}

export interface UserPatch {
  username?: string;
  display_name?: string;
  /** A newly typed PIN; left out (or empty) keeps the stored one. */
  pin?: string;
  role?: string;
  allowed_pages?: string[];
  is_active?: boolean;
}

/** A typed PIN as stored; refuses anything but four digits. */
function digestOfTypedPin(typed: string): string {
  const pin = typed.trim();
  if (!isValidPin(pin)) refuse("PIN_INVALID");
  return hashPin(pin);
}

function assertPinFree(users: readonly UserRow[], selfId: string | null, digest: string | null): void {
  if (digest === null) return;
  if (pinInUse(digest, users.filter((u) => u.id !== selfId).map((u) => u.pin_hash))) refuse("PIN_IN_USE");
}

function assertUsernameFree(users: readonly UserRow[], selfId: string | null, username: string): void {
  if (users.some((u) => u.id !== selfId && u.username === username)) refuse("USERNAME_IN_USE");
}

/** Refuses LAST_OWNER when the account is the last active owner. */
function assertNotLastOwner(users: readonly UserRow[], account: UserRow): void {
  if (account.is_active !== true || account.role !== "owner") return;
  if (users.filter((u) => u.is_active === true && u.role === "owner").length <= 1) refuse("LAST_OWNER");
}

export function planAddUser(users: readonly UserRow[], form: UserForm, stamp: Stamp): Write[] {
  if (!isRole(form.role)) refuse("ROLE_INVALID");
  const username = form.username.trim();
  assertUsernameFree(users, null, username);
  const digest = digestOfTypedPin(form.pin);
  assertPinFree(users, null, digest);
  const record: RecordOf<"users"> = {
    username,
    display_name: form.display_name.trim(),
    pin_hash: digest,
    role: form.role,
    allowed_pages: form.allowed_pages ?? [],
    id: stamp.newId(),
    is_active: true,
    created_at: stamp.now,
  };
  return [
    { op: "insert", collection: "users", record },
    activityWrite(stamp, "add", "user", record.id ?? undefined, `${stamp.actor?.display_name ?? ""} أضافت المستخدمة ${record.display_name ?? ""}`),
  ];
}

export function planUpdateUser(users: readonly UserRow[], id: string, patch: UserPatch): Write[] {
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
  if (patch.pin !== undefined && patch.pin.trim() !== "") write.pin_hash = digestOfTypedPin(patch.pin);

  const staysActive = write.is_active ?? current.is_active === true;
  const staysOwner = (write.role ?? current.role) === "owner";
  if (!(staysActive && staysOwner)) assertNotLastOwner(users, current);
  // A new PIN, or an account coming back to life with its old one, must not collide.
  if (staysActive && (write.pin_hash !== undefined || current.is_active !== true)) {
    assertPinFree(users, id, write.pin_hash ?? storedPinDigest(current.pin_hash));
  }
  return [{ op: "update", collection: "users", id, record: write }];
}

export function planDisableUser(users: readonly UserRow[], id: string): Write[] {
  const target = found(users.find((u) => u.id === id));
  assertNotLastOwner(users, target);
  return [{ op: "update", collection: "users", id, record: { is_active: false } }];
}
