// Phones as people type them: in Latin or Arabic-script digits, with blanks, dashes or brackets,
// with or without the country code. A phone is stored with Latin digits; two phones are the same
// number, and a typed search finds a phone, by one key (the contact import judges duplicates by it).
import { foldArabicDigits } from "./digits";

/** The digits of a phone, Arabic-script ones read as Latin; every other sign dropped. */
function phoneDigits(phone: unknown): string {
  return foldArabicDigits(phone).replace(/\D/g, "");
}

/**
 * The comparison key of a phone: its digits without the international prefix ("00" or "+"), the
 * country code 963 or the leading 0, so "٠٩٤٤ ١٢٣-٤٥٦", "0944123456" and "+963 944 123 456" agree.
 */
export function phoneKey(phone: unknown): string {
  let digits = phoneDigits(phone);
  if (digits.startsWith("00")) digits = digits.slice(2);
  if (digits.startsWith("963")) digits = digits.slice(3);
  if (digits.startsWith("0")) digits = digits.slice(1);
  return digits;
}

/** A typed text that reads as (part of) a phone: digits of either script and the signs people write between them. */
const phoneLikeText = /^[+\d\s\-().]*\d[\d\s\-().]*$/;

/** Whether a typed text reads as (part of) a phone rather than a name: digits and the signs between them only. */
export function looksLikePhone(text: string): boolean {
  return phoneLikeText.test(foldArabicDigits(text).trim());
}

/**
 * Whether a stored phone holds the typed one: the typed digits found among the phone's, or the typed
 * number's key within the phone's key (a search "+963944…" finds "0944…", and "0944" finds "+963 944…").
 * A text with letters never matches a phone.
 */
export function phoneMatches(phone: string | null | undefined, text: string): boolean {
  if (!phone) return false;
  const typed = typedPhone(text);
  if (typed === null) return false;
  const stored = storedPhone(phone);
  return stored.digits.includes(typed.digits) || (typed.key !== "" && stored.key.includes(typed.key));
}

interface PhoneForms {
  digits: string;
  key: string;
}

// A search runs over every loaded customer at each typed letter: the typed text is read once per
// text, and each stored phone once while the list lasts (the forms of a few thousand numbers).
let lastTyped: { text: string; forms: PhoneForms | null } = { text: "", forms: null };
const storedForms = new Map<string, PhoneForms>();
const storedFormsLimit = 100_000;

function typedPhone(text: string): PhoneForms | null {
  if (lastTyped.text !== text) {
    const typed = foldArabicDigits(text).trim();
    lastTyped = { text, forms: phoneLikeText.test(typed) ? { digits: phoneDigits(typed), key: phoneKey(typed) } : null };
  }
  return lastTyped.forms;
}

function storedPhone(phone: string): PhoneForms {
  let forms = storedForms.get(phone);
  if (!forms) {
    if (storedForms.size >= storedFormsLimit) storedForms.clear();
    forms = { digits: phoneDigits(phone), key: phoneKey(phone) };
    storedForms.set(phone, forms);
  }
  return forms;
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

/** A customer search by name or phone only (the booking's picker, the statements' chips, the custom delete). */
export function matchesNameOrPhone(customer: { name: string; phone?: string | null }, text: string): boolean {
  return text === "" || customer.name.includes(text) || phoneMatches(customer.phone, text);
}
