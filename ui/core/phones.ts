// Phones as people type them: in Latin or Arabic-script digits, with or without the country code.
// A phone is stored with Latin digits, searched with them, and two phones are the same number when
// their keys agree (the contact import judges duplicates by the same key).

/** Arabic-Indic and Eastern Arabic-Indic digits become ASCII digits; nothing else changes. */
export function foldArabicDigits(value: unknown): string {
  if (value === null || value === undefined) return "";
  return String(value).replace(/[\u0660-\u0669\u06F0-\u06F9]/g, (ch) => {
    const code = ch.charCodeAt(0);
    return String(code >= 0x06f0 ? code - 0x06f0 : code - 0x0660);
  });
}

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
