// The customer-list file: the customers' contact data only, carried from one installation to
// another. Building, reading with its refusals, and the proposed file name.
import { walkInCustomerId } from "./domain";
import type { Clock } from "./time";

export const customersFileApp = "sorvane-pro-customers";
export const backupFileApp = "sorvane-pro";

export interface CustomerFileEntry {
  name: string;
  phone?: string;
  whatsapp?: string;
  email?: string;
  birthday?: string;
  notes?: string;
  is_vip?: true;
}

export interface CustomersFile {
  app: typeof customersFileApp;
  version: 1;
  exported_at: string;
  count: number;
  customers: CustomerFileEntry[];
}

export type CustomersFileReading =
  | { ok: true; customers: CustomerFileEntry[]; count: number }
  | { ok: false; reason: string };

export const customersFileReasons = {
  empty: "الملف فارغ — لم نجد فيه قائمة زبونات.",
  notJson:
    "تعذّر قراءة الملف — ليس بصيغة JSON سليمة. تأكدي أنه ملف زبونات سورفان المُصدَّر من التطبيق نفسه.",
  notObject: "محتوى الملف غير صالح.",
  fullBackup:
    "هذا ملف نسخة احتياطية كاملة (يحوي المواعيد والقبض والإعدادات والحسابات)، ولا يُستورد من نافذة الزبونات. لاستعادته كاملاً استخدمي «استعادة نسخة احتياطية» في صفحة الإعدادات. أمّا هنا فالمطلوب ملف قائمة الزبونات فقط المُصدَّر بزر «تصدير الزبونات».",
  otherApp:
    "هذا الملف ليس ملف قائمة زبونات سورفان. تأكدي من اختيار الملف المُصدَّر بزر «تصدير الزبونات» من قائمة الزبونات.",
  noList: "ملف الزبونات لا يحوي قائمة صالحة (حقل الزبونات مفقود أو تالف).",
} as const;

const textFields = ["phone", "whatsapp", "email", "birthday", "notes"] as const;

/**
 * A field's text: a string trimmed, a number or a boolean written out. Anything else (an
 * object, an array) counts as empty: turning it into text could call a file's own
 * `toString`, or recurse as deep as the file nests.
 */
function trimmedText(value: unknown): string {
  if (typeof value === "string") return value.trim();
  if (typeof value === "number" || typeof value === "boolean") return String(value);
  return "";
}

/** One entry from a customer row or a file element; null when it has neither name nor phone. */
function toEntry(source: Record<string, unknown>): CustomerFileEntry | null {
  const entry: CustomerFileEntry = { name: trimmedText(source.name) };
  for (const field of textFields) {
    const value = trimmedText(source[field]);
    if (value !== "") entry[field] = value;
  }
  if (source.is_vip === true) entry.is_vip = true;
  return entry.name === "" && entry.phone === undefined ? null : entry;
}

function isObject(value: unknown): value is Record<string, unknown> {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

/**
 * The file object for the given customer rows (the walk-in customer and empty rows dropped,
 * archived customers kept); the rows come decoded, so the VIP flag is a boolean.
 */
export function buildCustomersFile(rows: unknown, exportedAt: string): CustomersFile {
  const customers: CustomerFileEntry[] = [];
  for (const row of Array.isArray(rows) ? rows : []) {
    if (!isObject(row) || Object.keys(row).length === 0 || row.id === walkInCustomerId) continue;
    const entry = toEntry({ ...row, is_vip: row.is_vip === true });
    if (entry) customers.push(entry);
  }
  return { app: customersFileApp, version: 1, exported_at: exportedAt, count: customers.length, customers };
}

/** The file's text, indented by two spaces. */
export function customersFileText(file: CustomersFile): string {
  return JSON.stringify(file, null, 2);
}

/** Reads a customer-list file; the first failing check gives the reason. */
export function parseCustomersFile(text: string): CustomersFileReading {
  if (text.trim() === "") return { ok: false, reason: customersFileReasons.empty };
  let value: unknown;
  try {
    value = JSON.parse(text);
  } catch {
    return { ok: false, reason: customersFileReasons.notJson };
  }
  if (typeof value !== "object" || value === null) return { ok: false, reason: customersFileReasons.notObject };
  const app = Array.isArray(value) ? undefined : (value as Record<string, unknown>).app;
  if (app === backupFileApp) return { ok: false, reason: customersFileReasons.fullBackup };
  if (app !== customersFileApp) return { ok: false, reason: customersFileReasons.otherApp };
  const list = (value as Record<string, unknown>).customers;
  if (!Array.isArray(list)) return { ok: false, reason: customersFileReasons.noList };
  const customers: CustomerFileEntry[] = [];
  for (const element of list) {
    if (!isObject(element)) continue;
    const entry = toEntry(element);
    if (entry) customers.push(entry);
  }
  return { ok: true, customers, count: customers.length };
}

function pad2(n: number): string {
  return String(n).padStart(2, "0");
}

/** "sorvane-pro-customers-YYYY-MM-DD-HH-mm.json" from the local date and time. */
export function customersFileName(moment: Date): string {
  return (
    `sorvane-pro-customers-${moment.getFullYear()}-${pad2(moment.getMonth() + 1)}-${pad2(moment.getDate())}` +
    `-${pad2(moment.getHours())}-${pad2(moment.getMinutes())}.json`
  );
}

/** The proposed name for an export now. */
export function customersFileNameNow(clock: Clock): string {
  return customersFileName(clock.now());
}
