// The maker's contacts. Its web host (news, catalogue, online help) is a build setting that the
// served page names: see ui/core/makerSite.ts.
import { makerPaths, makerUrl } from "../core/makerSite";

/** The folder of the maker's online help on its web host. */
export function onlineHelpFolder(): string {
  return makerUrl(makerPaths.onlineHelp);
}

export const supportEmail = "support@orventa.example";
/** International number, digits only. */
export const supportWhatsAppNumber = "963944000000";
export const supportHoursNote = "الدعم متاح من السبت إلى الخميس، من 9 صباحاً حتى 5 مساءً (بتوقيت دمشق)";
export const makerWebSite = "www.orventa.example";

/** The maker's own web site. */
export const makerSiteUrl = "https://www.orventa.example";
export const makerSlogan = "برمجيات عربية تُدير عملك بثقة وبساطة.";
export const makerServices = ["أنظمة سطح المكتب", "تطبيقات الويب", "تطبيقات الجوال", "الأتمتة والتكامل", "الدعم والتدريب"];
export const makerPhone = "+963 11 000 0000";
export const makerPhone2 = "+963 944 000 001";
export const makerAddress = "دمشق — سوريا";

export interface MakerContact {
  icon: string;
  label: string;
  value: string;
  link: string;
}

function telLink(number: string): string {
  return `tel:${number.replace(/[^+\d]/g, "")}`;
}

/** The about dialog's contact rows, in their order. */
export const makerContacts: readonly MakerContact[] = [
  { icon: "🌐", label: "الموقع", value: makerWebSite, link: makerSiteUrl },
  { icon: "📧", label: "البريد الإلكتروني", value: supportEmail, link: `mailto:${supportEmail}` },
  { icon: "💬", label: "واتساب", value: `+${supportWhatsAppNumber}`, link: `https://wa.me/${supportWhatsAppNumber}` },
  { icon: "📞", label: "الهاتف", value: makerPhone, link: telLink(makerPhone) },
  { icon: "📞", label: "الهاتف (2)", value: makerPhone2, link: telLink(makerPhone2) },
];
