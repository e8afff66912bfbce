// PIN digests: SHA-256 over a fixed prefix, a NUL and the PIN as typed. Older databases hold the
// plain PIN in the same column, so both forms are recognised.
import { sha256 as sha256Digest } from "@noble/hashes/sha2.js";
import { utf8ToBytes } from "@noble/hashes/utils.js";

/**
 * Hashed in front of every PIN. It is part of every stored digest and of the digests that owner-PIN
 * recovery codes carry, so it must never change once data exists.
 */
export const pinHashPrefix = "sorvane-pro:pin:v1::";

export interface PinCheck {
  /** The typed PIN belongs to the stored value. */
  match: boolean;
  /** The stored value is a plain PIN, not a digest. */
  needsMigration: boolean;
  /** The digest of the typed PIN. */
  hashed: string;
}

export function sha256(bytes: Uint8Array): Uint8Array {
  return sha256Digest(bytes);
}

export function toHex(bytes: Uint8Array): string {
  let hex = "";
  for (const byte of bytes) hex += byte.toString(16).padStart(2, "0");
  return hex;
}

export function hashPin(pin: string): string {
  return toHex(sha256(utf8ToBytes(`${pinHashPrefix}\u0000${pin}`)));
}

const digestPattern = /^[0-9a-f]{64}$/;

export function isPinHash(value: unknown): boolean {
  return typeof value === "string" && digestPattern.test(value);
}

export function verifyPin(stored: string | null | undefined, typed: string): PinCheck {
  const hashed = hashPin(typed);
  if (stored === null || stored === undefined || stored === "") {
    return { match: false, needsMigration: false, hashed };
  }
  if (isPinHash(stored)) return { match: stored === hashed, needsMigration: false, hashed };
  return { match: stored === typed, needsMigration: true, hashed };
}

/** A PIN the login keypad can type: exactly four ASCII digits. */
export function isValidPin(pin: string): boolean {
  return /^[0-9]{4}$/.test(pin);
}

/** The digest a stored value stands for: itself, or the digest of an older plain PIN; null when empty. */
export function storedPinDigest(stored: string | null | undefined): string | null {
  if (!stored) return null;
  return isPinHash(stored) ? stored : hashPin(stored);
}

/**
 * Whether the PIN behind `digest` is taken by one of the other accounts' stored values (their
 * digests or older plain PINs). The users form and the store's user actions both judge by this.
 */
export function pinInUse(digest: string, otherStored: Iterable<string | null | undefined>): boolean {
  for (const stored of otherStored) if (storedPinDigest(stored) === digest) return true;
  return false;
}
