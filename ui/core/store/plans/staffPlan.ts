// The writes of the salon's workers, services, categories, packages and expense categories,
// planned from the rows as stored. Nothing here is deleted but an unused expense category:
// barbers, services and packages are deactivated. A package and its list of services are one
// batch with its activity row, so a package never stands with half of its services.
import type { Write } from "../../adapter";
import { baseCurrency, roundProduct } from "../../money";
import type { RecordOf, RowOf } from "../../records";
import { activityWrite, type Stamp } from "./stamp";

export type BarberForm = Omit<RecordOf<"barbers">, "id" | "created_at" | "updated_at" | "work_days"> & {
  name: string;
  work_days?: number[];
};
export type BarberPatch = Omit<RecordOf<"barbers">, "work_days"> & { work_days?: number[] };

export type ServiceForm = Omit<RecordOf<"services">, "id" | "created_at" | "updated_at"> & { name: string };

export interface PackageForm {
  name: string;
  /** In the chosen currency. */
  price: number;
  currency: string;
  /** SYP per unit; ignored for SYP. */
  exchange_rate: number;
  duration_minutes: number;
  notes?: string | null;
  service_ids: string[];
}

type Sheet = "barbers" | "services" | "service_categories" | "expense_categories";

/** A new row of one of the plain lists. */
export function planInsert<C extends Sheet>(collection: C, record: Omit<RecordOf<C>, "id" | "created_at">, stamp: Stamp): Write[] {
  return [{ op: "insert", collection, record: { ...record, id: stamp.newId(), created_at: stamp.now } as RecordOf<C> }];
}

/** The changed fields of a stored row (the id and its creation stay as they are). */
export function planPatch<C extends Sheet | "packages">(collection: C, stored: RowOf<C>, patch: RecordOf<C>): Write[] {
  const { id: _id, created_at: _created, ...record } = patch as RecordOf<C> & { id?: string; created_at?: string };
  return [{ op: "update", collection, id: (stored as { id: string }).id, record: record as RecordOf<C> }];
}

/**
 * A barber's changed fields, keeping the day she was made inactive (her fixed wage is due up to it):
 * set on the day she is deactivated, kept while she stays inactive, and when she is active again
 * moved into her list of times inactive with the day she came back, so the days between stay
 * unpaid. `lastDay`: her last day at work, for a barber made inactive before the day was kept.
 */
export function planBarberPatch(stored: RowOf<"barbers">, patch: BarberPatch, stamp: Stamp, lastDay: string | null = null): Write[] {
  // The days are the store's to keep, never a form's.
  const { deactivated_on: _typed, inactive_spans: _spans, ...record } = patch;
  if (patch.is_active === true && stored.is_active === false) {
    const kept = Array.isArray(stored.inactive_spans) ? stored.inactive_spans : [];
    const off = stored.deactivated_on ? stored.deactivated_on : (lastDay ?? "");
    return planPatch("barbers", stored, { ...record, deactivated_on: null, inactive_spans: [...kept, { off, on: stamp.today }] });
  }
  if (patch.is_active === true) return planPatch("barbers", stored, { ...record, deactivated_on: null });
  if (patch.is_active === false && stored.is_active === true) return planPatch("barbers", stored, { ...record, deactivated_on: stamp.today });
  return planPatch("barbers", stored, record);
}

/** Whether making this barber active again needs her last day at work: made inactive before the day was kept. */
export function needsLastDay(stored: RowOf<"barbers">, patch: BarberPatch): boolean {
  return patch.is_active === true && stored.is_active === false && !stored.deactivated_on;
}

/** The next place of a list ordered by `sort_order`: after the last one. */
export function nextSortOrder(rows: readonly { sort_order?: number | null }[]): number {
  return rows.reduce((last, row) => Math.max(last, (row.sort_order ?? -1) + 1), 0);
}

/** A package's stored price: SYP as given, a foreign price converted at its rate. */
export function packagePrice(form: PackageForm): { price: number; rate: number; foreign: boolean } {
  if (form.currency === baseCurrency) return { price: form.price, rate: 1, foreign: false };
  return { price: roundProduct(form.price, form.exchange_rate), rate: form.exchange_rate, foreign: true };
}

function packageRecord(form: PackageForm): RecordOf<"packages"> {
  const { price, rate, foreign } = packagePrice(form);
  return {
    name: form.name,
    price,
    currency: form.currency,
    // null clears a foreign price left from before the package became SYP.
    orig_amount: foreign ? form.price : null,
    exchange_rate: rate,
    duration_minutes: form.duration_minutes,
    notes: form.notes,
  };
}

function itemWrites(packageId: string, serviceIds: readonly string[], stamp: Stamp): Write[] {
  return serviceIds.map((serviceId) => ({
    op: "insert",
    collection: "package_items",
    record: { id: stamp.newId(), package_id: packageId, service_id: serviceId, created_at: stamp.now },
  }));
}

function removeItems(items: readonly RowOf<"package_items">[]): Write[] {
  return items.map((item) => ({ op: "delete", collection: "package_items", id: item.id }));
}

export function planAddPackage(form: PackageForm, stamp: Stamp): Write[] {
  const id = stamp.newId();
  const record = { ...packageRecord(form), id, is_active: true, created_at: stamp.now };
  if (record.orig_amount === null) delete record.orig_amount;
  return [
    { op: "insert", collection: "packages", record },
    ...itemWrites(id, form.service_ids, stamp),
    activityWrite(stamp, "create", "package", id, form.name),
  ];
}

/** `items`: the package's service rows as stored; they are replaced by the form's list. */
export function planUpdatePackage(stored: RowOf<"packages">, items: readonly RowOf<"package_items">[], form: PackageForm, stamp: Stamp): Write[] {
  return [
    { op: "update", collection: "packages", id: stored.id, record: packageRecord(form) },
    ...removeItems(items),
    ...itemWrites(stored.id, form.service_ids, stamp),
    activityWrite(stamp, "update", "package", stored.id, form.name),
  ];
}

export function planDeactivatePackage(stored: RowOf<"packages">, items: readonly RowOf<"package_items">[], stamp: Stamp): Write[] {
  return [
    ...removeItems(items),
    { op: "update", collection: "packages", id: stored.id, record: { is_active: false } },
    activityWrite(stamp, "delete", "package", stored.id),
  ];
}
