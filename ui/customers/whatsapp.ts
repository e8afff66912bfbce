import { foldArabicDigits } from "../core/digits";
// Opening a WhatsApp chat with a customer and a ready message. The program sends nothing itself:
// it opens the chat (the installed app's link when the system knows one, else the web address)
// and the user presses send there.

const countryCode = "963";

/** The customer's mobile number as 963 followed by nine digits, or "" when it is no mobile number. */
export function normalizeWhatsAppNumber(phone: unknown): string {
  let digits = foldArabicDigits(phone).replace(/\D/g, "");
  if (digits === "") return "";
  if (digits.startsWith("00")) digits = digits.slice(2);
  else if (digits.startsWith("0")) digits = digits.slice(1);
  if (digits.startsWith(countryCode)) digits = digits.slice(countryCode.length);
  return /^9\d{8}$/.test(digits) ? countryCode + digits : "";
}

export interface WhatsAppLinks {
  deep: string;
  web: string;
}

export const whatsAppWebHost = "https://api.whatsapp.com";

/** The chat's two addresses, or null for an invalid number. Only digits and encoded text travel. */
export function whatsAppLinks(phone: unknown, text: string): WhatsAppLinks | null {
  const number = normalizeWhatsAppNumber(phone);
  if (number === "") return null;
  const query = `phone=${number}${text.trim() === "" ? "" : `&text=${encodeURIComponent(text)}`}`;
  return { deep: `whatsapp://send?${query}`, web: `${whatsAppWebHost}/send?${query}` };
}

/** What opening a chat needs from the program; the tests give their own. */
export interface ChatOpeners {
  /** Whether the system has a handler for the scheme; a failure counts as no. */
  hasScheme(scheme: string): Promise<boolean>;
  /** Opens through the system; rejects when it cannot. */
  openExternal(url: string): Promise<void>;
  /** Opens in a new window of the web view; false when it cannot. */
  openWindow(url: string): boolean;
}

async function openOne(url: string, openers: ChatOpeners): Promise<boolean> {
  try {
    await openers.openExternal(url);
    return true;
  } catch {
    try {
      return openers.openWindow(url);
    } catch {
      return false;
    }
  }
}

/** Opens the chat; true when something opened. */
export async function openWhatsAppChat(phone: unknown, text: string, openers: ChatOpeners): Promise<boolean> {
  const links = whatsAppLinks(phone, text);
  if (!links) return false;
  let deep = false;
  try {
    deep = await openers.hasScheme("whatsapp");
  } catch {
    deep = false;
  }
  if (deep && (await openOne(links.deep, openers))) return true;
  return openOne(links.web, openers);
}
