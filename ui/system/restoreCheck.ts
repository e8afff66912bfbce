// The restore screen's reading of a chosen file. A restore empties every table and refills it from
// the file, so only a file that really is one of our full backups may reach it: `data` must be an
// object of known collections, each a list of rows, with at least one user (else nobody could log
// in afterwards). What the file holds is summed up for the warning before the final confirmation.
import { allowedCollections, isCollection, type CollectionName } from "../core/collections";
import { backupFileApp } from "../core/customersFile";
import type { BackupFileLook } from "../core/store/backupActions";
import { settingKeys } from "../core/store/settingsTable";

export const backupFormatVersion = 1;

export const restoreTexts = {
  notJson: "تعذر قراءة الملف — تأكد أنه ملف JSON صالح",
  notBackup: "الملف ليس نسخة احتياطية صالحة لسورفان برو",
  unknownDate: "غير معروف",
  /** A file of another program, or of no program named (as the core refuses it). */
  foreignApp: "الملف ليس نسخة احتياطية صالحة لسورفان برو: لا يحمل اسم البرنامج (app: \"sorvane-pro\")",
  /** A file a newer version wrote, in a form this one does not know. */
  newerVersion: "الملف ليس نسخة احتياطية صالحة لسورفان برو: كتبه إصدار أحدث من البرنامج، فحدّثي البرنامج ثم استعيديه",
} as const;

export const collectionLabels: Record<CollectionName, string> = {
  users: "المستخدمات",
  barbers: "الصانعات",
  service_categories: "تصنيفات الخدمات",
  services: "الخدمات",
  customers: "الزبونات",
  appointments: "المواعيد",
  appointment_services: "خدمات المواعيد",
  payments: "الدفعات",
  currencies: "العملات",
  exchange_rates: "أسعار الصرف",
  daily_closings: "الإغلاقات اليومية",
  application_settings: "الإعدادات",
  expense_categories: "تصنيفات المصروفات",
  expenses: "المصروفات",
  advances: "السلف",
  advance_installments: "أقساط السلف",
  activity_log: "سجل العمليات",
  packages: "الباقات",
  package_items: "عناصر الباقات",
  debts: "الديون",
  payables: "التزامات الصالون",
  cash_transactions: "حركات الصندوق",
  partners: "الشركاء",
  attendance: "الحضور والانصراف",
  pay_adjustments: "المكافآت والخصومات",
  leaves: "الإجازات",
};

export interface PendingBackup {
  app?: unknown;
  version?: unknown;
  exported_at?: unknown;
  data: Partial<Record<CollectionName, Record<string, unknown>[]>>;
}

export interface BackupSummary {
  /** The day part of `exported_at`, or the unknown-date text. */
  date: string;
  salonName: string | null;
  /** Every collection the file carries, in the backup's own order, with its row count. */
  counts: { collection: CollectionName; label: string; rows: number }[];
}

export type RestoreFileCheck =
  | { ok: true; backup: PendingBackup; summary: BackupSummary }
  | { ok: false; error: string };

function isPlainObject(value: unknown): value is Record<string, unknown> {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

function salonNameOf(settings: readonly Record<string, unknown>[] | undefined): string | null {
  const row = settings?.find((r) => r.key === settingKeys.salonName);
  return typeof row?.value === "string" && row.value.trim() !== "" ? row.value.trim() : null;
}

interface FileFacts {
  app: unknown;
  version: unknown;
  exported_at: unknown;
  salonName: string | null;
  /** Each table the file holds with its rows. */
  rows: Partial<Record<CollectionName, number>>;
}

/** The summary of the warning: the day of the export, the salon, each table's rows. */
function summaryOf(facts: FileFacts): BackupSummary {
  const exportedAt = facts.exported_at;
  const date = typeof exportedAt === "string" && exportedAt.trim() !== "" ? exportedAt.split("T")[0]! : restoreTexts.unknownDate;
  const counts = allowedCollections
    .filter((name) => facts.rows[name] !== undefined)
    .map((collection) => ({ collection, label: collectionLabels[collection], rows: facts.rows[collection]! }));
  return { date, salonName: facts.salonName, counts };
}

/** Reads the text of a chosen file; answers the backup with its summary, or the line to show. */
export function checkRestoreFile(text: string): RestoreFileCheck {
  let parsed: unknown;
  try {
    parsed = JSON.parse(text);
  } catch {
    return { ok: false, error: restoreTexts.notJson };
  }
  const refused = { ok: false as const, error: restoreTexts.notBackup };
  if (!isPlainObject(parsed) || !isPlainObject(parsed.data)) return refused;
  const data = parsed.data;
  const names = Object.keys(data);
  if (names.length === 0 || !names.every(isCollection)) return refused;
  for (const name of names) {
    const rows = data[name];
    if (!Array.isArray(rows) || !rows.every(isPlainObject)) return refused;
  }
  if (!Array.isArray(data.users) || data.users.length === 0) return refused;
  // Another program's file, or one a newer version wrote: refused, as the core refuses it.
  if (parsed.app !== backupFileApp) return { ok: false, error: restoreTexts.foreignApp };
  if (parsed.version !== undefined && parsed.version !== backupFormatVersion) {
    const newer = typeof parsed.version === "number" && parsed.version > backupFormatVersion;
    return newer ? { ok: false, error: restoreTexts.newerVersion } : refused;
  }

  const backup = parsed as unknown as PendingBackup;
  const rows: FileFacts["rows"] = {};
  for (const name of names as CollectionName[]) rows[name] = backup.data[name]!.length;
  const facts = { app: parsed.app, version: parsed.version, exported_at: parsed.exported_at, rows };
  return { ok: true, backup, summary: summaryOf({ ...facts, salonName: salonNameOf(backup.data.application_settings) }) };
}

/** The native look-over of a backup file where it lies: its summary, or the line to show. */
export function checkBackupLook(look: BackupFileLook): { ok: true; summary: BackupSummary } | { ok: false; error: string } {
  if (look.verdict === "not_json") return { ok: false, error: restoreTexts.notJson };
  if (look.verdict !== "backup") return { ok: false, error: restoreTexts.notBackup };
  const rows: FileFacts["rows"] = {};
  for (const [name, count] of look.counts) if (isCollection(name)) rows[name] = count;
  return { ok: true, summary: summaryOf({ app: look.app, version: look.version, exported_at: look.exported_at, salonName: look.salon_name, rows }) };
}
