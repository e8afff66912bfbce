// Digits typed in Arabic scripts. An Arabic keyboard layout types Arabic-Indic (U+0660..U+0669) or
// Eastern Arabic (U+06F0..U+06F9) digits; fields that hold numbers fold them to ASCII first.

export function foldDigits(text: string): string {
  return text.replace(/[\u0660-\u0669\u06F0-\u06F9]/g, (ch) => {
    const code = ch.charCodeAt(0);
    return String(code >= 0x06f0 ? code - 0x06f0 : code - 0x0660);
  });
}
