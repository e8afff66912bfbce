// The service form's rules: where its fields start, the checks of a save and the record it sends.
import { numberText, readNumbers } from "../frame/kit";

export const serviceFieldLabels = {
  price: "السعر (ل.س) *",
  duration: "المدة (دقيقة)",
  override: "عمولة خاصة (%) — اترك فارغاً لاستخدام عمولة الصانعة",
} as const;

export const priceNotPositiveText = "السعر (ل.س): يجب أن يكون السعر أكبر من ٠";

export interface ServiceFormValues {
  name: string;
  /** "" for no category. */
  categoryId: string;
  price: string;
  duration: string;
  /** "" uses the barber's own rate. */
  override: string;
}

export interface ServiceSource {
  name?: string | null;
  category_id?: string | null;
  price?: number | null;
  duration_minutes?: number | null;
  commission_override?: number | null;
}

export function serviceFormValues(service?: ServiceSource): ServiceFormValues {
  return {
    name: service?.name ?? "",
    categoryId: service?.category_id ?? "",
    price: numberText(service?.price ?? 0),
    duration: numberText(service?.duration_minutes ?? 30),
    override: numberText(service?.commission_override),
  };
}

export interface ServiceRecord {
  name: string;
  category_id: string | null;
  price: number;
  currency: "SYP";
  duration_minutes: number;
  commission_override: number | null;
  is_active: true;
}

export type ServiceCheck = { kind: "ignored" } | { kind: "refused"; message: string } | { kind: "ok"; record: ServiceRecord };

/** An empty name does nothing; a price not above 0 or a field out of range is refused with its name. */
export function checkServiceForm(values: ServiceFormValues): ServiceCheck {
  const name = values.name.trim();
  if (name === "") return { kind: "ignored" };
  const read = readNumbers<"price" | "duration" | "override">([
    ["price", values.price, { label: "السعر (ل.س)" }],
    ["duration", values.duration, { label: serviceFieldLabels.duration, min: 5, whole: true, empty: "required" }],
    ["override", values.override, { label: "عمولة خاصة (%)", min: 0, max: 100, empty: "none" }],
  ]);
  if (!read.ok) return { kind: "refused", message: read.message };
  const { price, duration, override } = read.values;
  if (!(price !== null && price > 0)) return { kind: "refused", message: priceNotPositiveText };
  return {
    kind: "ok",
    record: {
      name,
      category_id: values.categoryId === "" ? null : values.categoryId,
      price,
      currency: "SYP",
      duration_minutes: duration ?? 30,
      commission_override: override,
      is_active: true,
    },
  };
}
