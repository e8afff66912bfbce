// The owner-PIN recovery request that the salon sends to the maker, and the two links that carry it.
import { supportEmail, supportWhatsAppNumber } from "../makerContacts";
import type { AppInfo } from "../runtime";

export interface SalonContact {
  salonName: string;
  ownerName: string;
  ownerMobile: string;
  ownerWhatsapp: string;
}

export function requestDetailsText(app: AppInfo, installationCode: string, contact: SalonContact): string {
  const lines: string[] = [];
  const add = (label: string, value: string) => {
    const trimmed = value.trim();
    if (trimmed !== "") lines.push(`${label}${trimmed}`);
  };
  add("اسم الصالون: ", contact.salonName);
  add("اسم صاحبة الصالون: ", contact.ownerName);
  add("رقم الموبايل: ", contact.ownerMobile);
  add("رقم واتساب للتواصل: ", contact.ownerWhatsapp);
  if (lines.length === 0) lines.push("(لم تُسجَّل بيانات التواصل في إعدادات التطبيق)");
  lines.push(`التطبيق: ${app.name} — الإصدار ${app.version}`);
  lines.push(`رمز الجهاز: ${installationCode}`);
  return lines.join("\n");
}

export function pinRecoveryRequestText(app: AppInfo, installationCode: string, contact: SalonContact): string {
  return [
    "السلام عليكم ورحمة الله وبركاته،",
    "إلى السادة في شركة أورفينتا",
    "",
    `الموضوع: طلب استعادة رمز دخول المديرة — تطبيق «${app.name}»`,
    "",
    "— بيانات الطلب —",
    requestDetailsText(app, installationCode, contact),
    "",
    "نسيتُ رمز دخول المديرة في التطبيق، وأرجو تزويدي بكود الاستعادة لإعادة تعيينه.",
    "ولكم جزيل الشكر.",
  ].join("\n");
}

export function pinRecoveryRequestSubject(app: AppInfo): string {
  return `طلب استعادة رمز الدخول — تطبيق «${app.name}»`;
}

export function whatsAppSupportLink(text: string): string {
  return `https://wa.me/${supportWhatsAppNumber}?text=${encodeURIComponent(text)}`;
}

/** A mail link (RFC 6068): line breaks in the body travel as CR LF, everything percent-encoded. */
export function supportMailtoLink(subject: string, body: string): string {
  const crlf = body.replace(/\r?\n/g, "\r\n");
  return `mailto:${supportEmail}?subject=${encodeURIComponent(subject)}&body=${encodeURIComponent(crlf)}`;
}
