// What the activity log page shows, as pure functions: the labels and badge colours of actions and
// entity types, the time of a row, the purge's ages and cut-off, and the order of the type filter.

export const activityActionLabels: Readonly<Record<string, string>> = {
  create: "إنشاء",
  update: "تعديل",
  delete: "حذف",
  login: "تسجيل دخول",
  logout: "تسجيل خروج",
  complete: "إتمام",
  close_day: "إغلاق يومي",
  backup: "نسخ احتياطي",
  restore: "استعادة",
  add: "إضافة",
  correct: "تصحيح",
  undo_complete: "تراجع عن الإكمال",
  archive: "أرشفة",
  unarchive: "إخراج من الأرشيف",
  import: "استيراد",
  export: "تصدير",
  wipe: "تصفير",
};

const grey = "bg-slate-100 text-slate-700";

export const activityActionColors: Readonly<Record<string, string>> = {
  create: "bg-green-100 text-green-800",
  update: "bg-pink-100 text-pink-800",
  delete: "bg-red-100 text-red-800",
  login: "bg-violet-100 text-violet-800",
  logout: grey,
  complete: "bg-emerald-100 text-emerald-800",
  close_day: "bg-amber-100 text-amber-800",
  backup: "bg-cyan-100 text-cyan-800",
  restore: "bg-purple-100 text-purple-800",
};

export const activityEntityLabels: Readonly<Record<string, string>> = {
  appointment: "موعد",
  expense: "مصروف",
  advance: "سلفة",
  barber: "صانعة",
  service: "خدمة",
  customer: "زبونة",
  package: "باقة",
  debt: "دين",
  user: "مستخدم",
  system: "النظام",
  cash_transaction: "حركة صندوق",
  payable: "التزام",
  partner: "شريك",
  partner_distribution: "توزيع أرباح",
  attendance: "دوام",
};

/** An action's badge: its label and colour, or the stored name on grey. */
export function actionBadge(action: string): { label: string; colour: string } {
  return { label: activityActionLabels[action] ?? action, colour: activityActionColors[action] ?? grey };
}

export function entityLabel(entityType: string): string {
  return activityEntityLabels[entityType] ?? entityType;
}

const two = (n: number) => String(n).padStart(2, "0");

/** DD/MM/YYYY HH:MM of the local time of an ISO timestamp; a text that is no time is shown as it is. */
export function formatActivityTime(iso: string): string {
  const moment = new Date(iso);
  if (iso.trim() === "" || Number.isNaN(moment.getTime())) return iso;
  return `${two(moment.getDate())}/${two(moment.getMonth() + 1)}/${moment.getFullYear()} ${two(moment.getHours())}:${two(moment.getMinutes())}`;
}

export const purgeAges: readonly (readonly [days: number, label: string])[] = [
  [7, "أسبوع"],
  [30, "شهر"],
  [90, "ثلاثة أشهر"],
];

/** The age's word in the result line: "أسبوع" for 7, "شهر" for 30, "ثلاثة أشهر" otherwise. */
export function ageWord(days: number): string {
  return days === 7 ? "أسبوع" : days === 30 ? "شهر" : "ثلاثة أشهر";
}

/** The purge dialog's preview line. */
export function purgePreview(count: number, total: number): string {
  return `سيُحذف ${count} عملية، ويبقى ${total - count} عملية حديثة.`;
}

export const shownRows = 200;
