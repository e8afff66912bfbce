// The users form's checks, in the order the owner meets them, and the record it hands to the store.
import { grantablePages, type PageId } from "../../core/access";
import { foldArabicDigits } from "../../core/digits";
import { hashPin, pinInUse } from "../../core/pin";
import { refusalLine, refusalLinesAt } from "../kit/refusalLines";

const refused = refusalLinesAt.users;

export const userFormTexts = {
  displayNameRequired: "الاسم المعروض مطلوب",
  usernameRequired: "اسم المستخدمة مطلوب",
  usernameTaken: refused.USERNAME_IN_USE,
  pinFormat: refused.PIN_INVALID,
  pinTaken: refused.PIN_IN_USE,
  customNeedsPage: "اختاري قسماً واحداً على الأقل لإتاحته لهذه المستخدمة المخصصة",
  lastOwnerRole: refused.LAST_OWNER,
  saveFailed: "تعذّر حفظ المستخدمة",
  ownerOnly: refused.OWNER_ONLY,
  notLoggedIn: refused.NOT_LOGGED_IN,
  roleInvalid: refused.ROLE_INVALID,
} as const;

export interface UserFormValues {
  displayName: string;
  username: string;
  role: string;
  /** As typed; Arabic-script digits are accepted and folded. */
  pin: string;
  pages: readonly string[];
}

export interface UserFormContext {
  /** Editing an existing account (an empty PIN then keeps the stored one). */
  editing: boolean;
  otherUsernames: readonly string[];
  /** The non-empty stored PIN values of every other account, active or not. */
  otherPinValues: readonly string[];
  /** The account being edited is the only active owner. */
  lastActiveOwner: boolean;
}

/** The PIN as it will be kept: trimmed, digits folded to ASCII. */
export function normalizedPin(typed: string): string {
  return foldArabicDigits(typed.trim());
}

/** The first failing check's text, or null when the form may be saved. */
export function checkUserForm(values: UserFormValues, context: UserFormContext): string | null {
  const username = values.username.trim();
  const pin = normalizedPin(values.pin);
  if (values.displayName.trim() === "") return userFormTexts.displayNameRequired;
  if (username === "") return userFormTexts.usernameRequired;
  if (context.otherUsernames.includes(username)) return userFormTexts.usernameTaken;
  if ((!context.editing || pin !== "") && !/^[0-9]{4}$/.test(pin)) return userFormTexts.pinFormat;
  if (pin !== "") {
    if (pinInUse(hashPin(pin), context.otherPinValues)) return userFormTexts.pinTaken;
  }
  if (values.role === "custom" && !values.pages.some((p) => p !== "dashboard")) return userFormTexts.customNeedsPage;
  if (context.editing && context.lastActiveOwner && values.role !== "owner") return userFormTexts.lastOwnerRole;
  return null;
}

/** The chosen pages as stored: grantable ones only, canonical order, "dashboard" first. */
export function customPages(chosen: readonly string[]): PageId[] {
  const rest = grantablePages.filter((p) => p !== "dashboard" && chosen.includes(p));
  return ["dashboard", ...rest];
}

export interface UserRecord {
  display_name: string;
  username: string;
  role: string;
  allowed_pages: string[];
  /** Present only when a PIN was typed: the store keeps its digest. */
  pin?: string;
}

export function buildUserRecord(values: UserFormValues): UserRecord {
  const record: UserRecord = {
    display_name: values.displayName.trim(),
    username: values.username.trim(),
    role: values.role,
    allowed_pages: values.role === "custom" ? customPages(values.pages) : [],
  };
  const pin = normalizedPin(values.pin);
  if (pin !== "") record.pin = pin;
  return record;
}

/** The text for a refusal of the store, or the form's own failure line with the message. */
export function saveFailureText(error: unknown): string {
  const known = refusalLine(error, refused);
  if (known) return known;
  const message = error instanceof Error ? error.message : String(error);
  return message ? `${userFormTexts.saveFailed}: ${message}` : userFormTexts.saveFailed;
}
