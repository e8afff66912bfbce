// The maker's support contacts and web host, settings of the build.

export const makerHost = "https://downloads.orventa.example";
export const onlineHelpFolder = `${makerHost}/dezadadora/help/`;

export const supportEmail = "support@orventa.example";
/** International number, digits only. */
export const supportWhatsAppNumber = "963944000000";
export const supportHoursNote = "الدعم متاح من السبت إلى الخميس، من 9 صباحاً حتى 5 مساءً (بتوقيت دمشق)";
export const makerWebSite = "www.orventa.example";
