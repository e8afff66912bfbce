// The writes of the customers' actions: a new customer, an edit, an import, archiving and the
// deletions, each for one batch with its activity row where the action keeps one.
import type { Write } from "../../adapter";
import { withLatinPhoneDigits } from "../../phones";
import type { CustomerRow, RecordOf } from "../../records";
import { deleteWrites } from "../cashRows";
import { activityWrite, type Stamp } from "./stamp";

export interface CustomerForm {
  name: string;
  phone?: string | null;
  whatsapp?: string | null;
  preferred_barber_id?: string | null;
  notes?: string | null;
  is_vip?: boolean;
  email?: string | null;
  birthday?: string | null;
}

export interface ImportedCustomer {
  name: string;
  phone?: unknown;
  whatsapp?: unknown;
  email?: unknown;
  birthday?: unknown;
  is_vip?: unknown;
  notes?: unknown;
}

function trimmedOrAbsent(value: unknown): string | undefined {
  if (value === null || value === undefined) return undefined;
  const text = String(value).trim();
  return text === "" ? undefined : text;
}

export function planAddCustomer(form: CustomerForm, stamp: Stamp): { row: CustomerRow; writes: Write[] } {
  const row: CustomerRow = {
    ...withLatinPhoneDigits(form),
    id: stamp.newId(),
    is_vip: form.is_vip === true,
    is_archived: false,
    visit_count: 0,
    total_paid: 0,
    created_at: stamp.now,
  };
  return { row, writes: [{ op: "insert", collection: "customers", record: row }] };
}

export function planUpdateCustomer(customer: CustomerRow, patch: RecordOf<"customers">): Write[] {
  return [{ op: "update", collection: "customers", id: customer.id, record: withLatinPhoneDigits(patch) }];
}

/** The imported customers as new rows (trimmed texts, blanks left out) and one activity row. */
export function planImportCustomers(entries: readonly ImportedCustomer[], stamp: Stamp): Write[] {
  if (entries.length === 0) return [];
  const rows: RecordOf<"customers">[] = entries.map((entry) => ({
    name: String(entry.name ?? "").trim(),
    ...withLatinPhoneDigits({ phone: trimmedOrAbsent(entry.phone), whatsapp: trimmedOrAbsent(entry.whatsapp) }),
    email: trimmedOrAbsent(entry.email),
    birthday: trimmedOrAbsent(entry.birthday),
    notes: trimmedOrAbsent(entry.notes),
    is_vip: entry.is_vip === true ? true : undefined,
    id: stamp.newId(),
    visit_count: 0,
    total_paid: 0,
    created_at: stamp.now,
  }));
  return [
    ...rows.map((record): Write => ({ op: "insert", collection: "customers", record })),
    activityWrite(stamp, "import", "customer", undefined, `استيراد دفعة: ${rows.length} زبونة`),
  ];
}

export function planDeleteCustomer(customer: CustomerRow, stamp: Stamp): Write[] {
  return [{ op: "delete", collection: "customers", id: customer.id }, activityWrite(stamp, "delete", "customer", customer.id, customer.name)];
}

/** A deletion of many customers (all the free ones, or a chosen few) with one activity row. */
export function planDeleteCustomers(ids: readonly string[], details: string, stamp: Stamp): Write[] {
  if (ids.length === 0) return [];
  return [...deleteWrites("customers", ids.map((id) => ({ id }))), activityWrite(stamp, "delete", "customer", undefined, details)];
}

export function planArchive(customer: CustomerRow, reason: string | undefined, stamp: Stamp): Write[] {
  return [
    { op: "update", collection: "customers", id: customer.id, record: { is_archived: true, archive_reason: (reason ?? "").trim(), archived_at: stamp.now } },
    activityWrite(stamp, "archive", "customer", customer.id, customer.name),
  ];
}

export function planUnarchive(customer: CustomerRow, stamp: Stamp): Write[] {
  return [
    { op: "update", collection: "customers", id: customer.id, record: { is_archived: false, archive_reason: "", archived_at: "" } },
    activityWrite(stamp, "unarchive", "customer", customer.id, customer.name),
  ];
}
