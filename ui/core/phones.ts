// Phones as people type them: in Latin or Arabic-script digits, with or without the country code.
// A phone is stored with Latin digits, searched with them, and two phones are the same number when
// their keys agree (the contact import judges duplicates by the same key).
import { foldArabicDigits } from "./digits";

/** The comparison key of a phone: its digits without the international prefix, country code or leading 0. */
export function phoneKey(phone: unknown): string {
  let digits = foldArabicDigits(phone).replace(/\D/g, "");
  if (digits.startsWith("00")) digits = digits.slice(2);
  if (digits.startsWith("963")) digits = digits.slice(3);
  else if (digits.startsWith("0")) digits = digits.slice(1);
  return digits;
}

/** Whether a stored phone contains the searched text, whichever digits either was written in. */
export function phoneContains(phone: string | null | undefined, text: string): boolean {
  return !!phone && foldArabicDigits(phone).includes(foldArabicDigits(text));
}

/** A record's phone fields with their digits folded to Latin ones; other fields as they are. */
export function withLatinPhoneDigits<T extends { phone?: unknown; whatsapp?: unknown }>(record: T): T {
  const folded = { ...record };
  for (const field of ["phone", "whatsapp"] as const) {
    const value = folded[field];
    if (typeof value === "string") (folded as Record<string, unknown>)[field] = foldArabicDigits(value);
  }
  return folded;
}

/** A customer search by name or phone only (the booking's picker, the custom delete). */
export function matchesNameOrPhone(customer: { name: string; phone?: string | null }, text: string): boolean {
  return text === "" || customer.name.includes(text) || phoneContains(customer.phone, text);
}
