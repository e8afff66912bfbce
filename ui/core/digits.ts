// Digits as people type them: Arabic-Indic and Eastern Arabic-Indic digits read as Latin ones, for
// every typed number, date, PIN and phone.

/** Arabic-Indic and Eastern Arabic-Indic digits become ASCII digits; nothing else changes. */
export function foldArabicDigits(value: unknown): string {
  if (value === null || value === undefined) return "";
  return String(value).replace(/[\u0660-\u0669\u06F0-\u06F9]/g, (ch) => {
    const code = ch.charCodeAt(0);
    return String(code >= 0x06f0 ? code - 0x06f0 : code - 0x0660);
  });
}
