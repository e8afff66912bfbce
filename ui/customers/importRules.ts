// The contact import's preview: which rows start ticked, its counts, and the records imported.
import type { ImportedCustomer } from "../core/store/customerActions";
import type { CustomerFileEntry } from "../core/customersFile";
import { markDuplicates, type Contact, type ImportRow, type KnownCustomer } from "./contacts";

export interface ImportPreview {
  rows: ImportRow[];
  /** One flag per row; a duplicate is never ticked. */
  ticked: boolean[];
}

/** New rows start ticked, except a number without a name, which the user decides on. */
export function importPreview(contacts: readonly Contact[], customers: readonly KnownCustomer[]): ImportPreview {
  const { rows } = markDuplicates(contacts, customers);
  return { rows, ticked: rows.map((row) => row.status === "new" && !row.contact.nameFromPhone) };
}

export interface PreviewCounts {
  ticked: number;
  duplicates: number;
  newWithoutPhone: number;
  newUnticked: number;
  newRows: number;
}

export function previewCounts({ rows, ticked }: ImportPreview): PreviewCounts {
  const counts: PreviewCounts = { ticked: 0, duplicates: 0, newWithoutPhone: 0, newUnticked: 0, newRows: 0 };
  rows.forEach((row, i) => {
    if (row.status === "duplicate") {
      counts.duplicates++;
      return;
    }
    counts.newRows++;
    if (ticked[i]) counts.ticked++;
    else counts.newUnticked++;
    if (!row.contact.phone) counts.newWithoutPhone++;
  });
  return counts;
}

/** "تحديد الكل": unticks every new row when all are ticked, else ticks them all. */
export function toggleAllNew(preview: ImportPreview): boolean[] {
  const counts = previewCounts(preview);
  const tickAll = counts.ticked < counts.newRows;
  return preview.rows.map((row) => row.status === "new" && tickAll);
}

export function importRecords({ rows, ticked }: ImportPreview): ImportedCustomer[] {
  const records: ImportedCustomer[] = [];
  rows.forEach((row, i) => {
    if (row.status !== "new" || !ticked[i]) return;
    const { name, phone, whatsapp, email, birthday, is_vip, notes } = row.contact;
    const record: ImportedCustomer = { name };
    if (phone !== undefined) record.phone = phone;
    if (whatsapp !== undefined) record.whatsapp = whatsapp;
    if (email !== undefined) record.email = email;
    if (birthday !== undefined) record.birthday = birthday;
    if (is_vip !== undefined) record.is_vip = is_vip;
    if (notes !== undefined) record.notes = notes;
    records.push(record);
  });
  return records;
}

/** A customer-list file's entry as a contact; an entry with a number only is named by it. */
export function contactFromFileEntry(entry: CustomerFileEntry): Contact {
  const contact: Contact = { ...entry };
  if (contact.name === "" && contact.phone) {
    contact.name = contact.phone;
    contact.nameFromPhone = true;
  }
  return contact;
}

/** The last part of a chosen path. */
export function fileNameOf(path: string): string {
  return path.split(/[\\/]/).pop() ?? path;
}

/** A thrown value as text: a text as it is, an error's message, else its JSON form. */
export function errorMessageText(error: unknown): string {
  if (typeof error === "string") return error;
  if (error instanceof Error) return error.message;
  try {
    return JSON.stringify(error) ?? "خطأ غير معروف";
  } catch {
    return "خطأ غير معروف";
  }
}
