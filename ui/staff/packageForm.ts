// The package form's rules: where its fields start, the choice of services, the SYP price, the
// struck sum of the list prices, and the checks of a save.
import { baseCurrency, roundProduct, sumAmounts } from "../core/money";
import { missingRateText, numberText, readNumbers } from "../frame/kit";

export const packageTexts = {
  nameRequired: "أدخل اسم الباقة",
  serviceRequired: "اختر خدمة واحدة على الأقل",
  rateMissing: missingRateText,
} as const;

export interface PackageFormValues {
  name: string;
  price: string;
  currency: string;
  duration: string;
  notes: string;
  /** In the order chosen; may hold services that are no longer active. */
  serviceIds: string[];
}

export interface PackageSource {
  name?: string | null;
  price?: number | null;
  orig_amount?: number | null;
  currency?: string | null;
  duration_minutes?: number | null;
  notes?: string | null;
}

/** A new form, or one on a package: the price in its own currency, SYP and 60 minutes by default. */
export function packageFormValues(pkg: PackageSource | undefined, itemServiceIds: readonly string[] = []): PackageFormValues {
  return {
    name: pkg?.name ?? "",
    price: numberText(pkg?.orig_amount ?? pkg?.price ?? 0),
    currency: pkg?.currency || baseCurrency,
    duration: numberText(pkg?.duration_minutes ?? 60),
    notes: pkg?.notes ?? "",
    serviceIds: [...itemServiceIds],
  };
}

/** Choosing a service adds it at the end; choosing it again removes it. */
export function toggleService(ids: readonly string[], id: string): string[] {
  return ids.includes(id) ? ids.filter((x) => x !== id) : [...ids, id];
}

/** The SYP price of a price typed in a currency of that rate, rounded once (halves up). */
export function packageSypPrice(price: number, rate: number): number {
  return roundProduct(price, rate);
}

/** The list prices of the active services among the package's, added. */
export function listPriceSum(serviceIds: readonly string[], activePrices: ReadonlyMap<string, number>): number {
  return sumAmounts(serviceIds.map((id) => activePrices.get(id)));
}

/** The sum shown struck through before a package's price: only when it is above that price. */
export function struckListSum(priceSyp: number, serviceIds: readonly string[], activePrices: ReadonlyMap<string, number>): number | null {
  const sum = listPriceSum(serviceIds, activePrices);
  return sum > priceSyp ? sum : null;
}

export interface PackageRecord {
  name: string;
  price: number;
  currency: string;
  exchange_rate: number;
  duration_minutes: number;
  notes: string | null;
  service_ids: string[];
}

export type PackageCheck = { ok: true; record: PackageRecord } | { ok: false; message: string };

/** The checks in the form's order; `rate` is the currency's rate (null when it has none). */
export function checkPackageForm(values: PackageFormValues, rate: number | null): PackageCheck {
  const name = values.name.trim();
  if (name === "") return { ok: false, message: packageTexts.nameRequired };
  if (values.serviceIds.length === 0) return { ok: false, message: packageTexts.serviceRequired };
  if (rate === null) return { ok: false, message: packageTexts.rateMissing };
  const read = readNumbers<"price" | "duration">([
    ["price", values.price, { label: "السعر", min: 0 }],
    ["duration", values.duration, { label: "المدة (دقيقة)", min: 5, whole: true, empty: "required" }],
  ]);
  if (!read.ok) return read;
  const notes = values.notes.trim();
  return {
    ok: true,
    record: {
      name,
      price: read.values.price ?? 0,
      currency: values.currency,
      exchange_rate: rate,
      duration_minutes: read.values.duration ?? 60,
      notes: notes === "" ? null : notes,
      service_ids: [...values.serviceIds],
    },
  };
}
