// The salon's shared vocabulary: the walk-in customer, cash-box types, statuses, sources and
// payment methods with their Arabic labels, and the value a completed visit brought in.
import { roundHalfUp } from "./money";
import { visitEarned } from "./visitEarned";

export const walkInCustomerId = "walk_in";
export const walkInCustomerName = "زبونة غير دائمة";
export const productName = "سورفان برو";

export const cashTypes = [
  "opening_cash",
  "capital_injection",
  "owner_withdrawal",
  "customer_refund",
  "barber_payment",
  "supplier_payment",
  "debt_collection",
  "partner_distribution",
  "other_in",
  "other_out",
  "service_revenue",
  "expense_payment",
  "advance_payment",
  "closing",
] as const;
export type CashType = (typeof cashTypes)[number];
export type CashDirection = "in" | "out";

export const cashTypeDirection: Record<CashType, CashDirection> = {
  opening_cash: "in",
  capital_injection: "in",
  owner_withdrawal: "out",
  customer_refund: "out",
  barber_payment: "out",
  supplier_payment: "out",
  debt_collection: "in",
  partner_distribution: "out",
  other_in: "in",
  other_out: "out",
  service_revenue: "in",
  expense_payment: "out",
  advance_payment: "out",
  closing: "in",
};

export const cashTypeLabels: Record<CashType, string> = {
  opening_cash: "رصيد افتتاحي",
  capital_injection: "ضخ رأس مال",
  owner_withdrawal: "مسحوبات صاحبة الصالون",
  customer_refund: "استرداد لزبونة",
  barber_payment: "تسوية مستحقات صانعة",
  supplier_payment: "دفعة مورّد",
  debt_collection: "تحصيل دين",
  partner_distribution: "توزيع أرباح شريك",
  other_in: "دخل آخر",
  other_out: "صرف آخر",
  service_revenue: "إيراد خدمة نقدي",
  expense_payment: "سداد مصروف",
  advance_payment: "سلفة صانعة",
  closing: "فرق مطابقة يومية",
};

export const cashTypeIcons: Record<CashType, string> = {
  opening_cash: "🏁",
  capital_injection: "💼",
  owner_withdrawal: "🏧",
  customer_refund: "↩️",
  barber_payment: "\u{1F487}\u2640\uFE0F",
  supplier_payment: "📤",
  debt_collection: "📥",
  partner_distribution: "🤝",
  other_in: "➕",
  other_out: "➖",
  service_revenue: "💰",
  expense_payment: "🧾",
  advance_payment: "💸",
  closing: "🔒",
};

export function isCashType(value: unknown): value is CashType {
  return typeof value === "string" && (cashTypes as readonly string[]).includes(value);
}

/**
 * The rows that a business record owns and only its actions write: one per record, but for a visit
 * (one for each day its cash changed hands) and an advance (its payout, and its repayments into the drawer).
 */
export const derivedCashTypes: ReadonlySet<string> = new Set([
  "service_revenue",
  "expense_payment",
  "advance_payment",
  "closing",
]);

function nonEmpty(value: unknown): boolean {
  return typeof value === "string" ? value !== "" : value !== null && value !== undefined;
}

/** A cash row that belongs to a business record and may not be edited or deleted by hand. */
export function isDerivedCashRow(row: { type: string; ref_type?: unknown; ref_id?: unknown }): boolean {
  if (derivedCashTypes.has(row.type)) return true;
  return (
    (row.type === "debt_collection" || row.type === "supplier_payment") &&
    nonEmpty(row.ref_type) &&
    nonEmpty(row.ref_id)
  );
}

export const appointmentStatuses = [
  "booked",
  "confirmed",
  "arrived",
  "in_progress",
  "completed",
  "cancelled",
  "no_show",
] as const;
export type AppointmentStatus = (typeof appointmentStatuses)[number];

export const appointmentStatusLabels: Record<AppointmentStatus, string> = {
  booked: "محجوز",
  confirmed: "مؤكد",
  arrived: "حضر",
  in_progress: "قيد التنفيذ",
  completed: "مكتمل",
  cancelled: "ملغى",
  no_show: "لم يحضر",
};

export const appointmentStatusColors: Record<AppointmentStatus, string> = {
  booked: "bg-[#FAE0E8] text-[#6B2D48]",
  confirmed: "bg-[#F0E4F5] text-[#5B2D6E]",
  arrived: "bg-yellow-100 text-yellow-800",
  in_progress: "bg-orange-100 text-orange-800",
  completed: "bg-green-100 text-green-800",
  cancelled: "bg-red-100 text-red-800",
  no_show: "bg-gray-100 text-gray-600",
};

/** The statuses that occupy a barber's time. */
export const openAppointmentStatuses: ReadonlySet<string> = new Set([
  "booked",
  "confirmed",
  "arrived",
  "in_progress",
]);

export const attendanceStatuses = ["present", "late", "absent", "leave_paid", "leave_unpaid"] as const;
export type AttendanceStatus = (typeof attendanceStatuses)[number];

export const attendanceStatusLabels: Record<AttendanceStatus, string> = {
  present: "حاضرة",
  late: "متأخرة",
  absent: "غائبة",
  leave_paid: "إجازة مدفوعة",
  leave_unpaid: "إجازة غير مدفوعة",
};

export const appointmentSources = ["walk_in", "phone", "whatsapp", "web"] as const;
export type AppointmentSource = (typeof appointmentSources)[number];

export const appointmentSourceLabels: Record<AppointmentSource, string> = {
  walk_in: "حضوري",
  phone: "هاتفي",
  whatsapp: "واتساب",
  web: "موقع الإنترنت",
};

export const paymentMethods = ["cash", "transfer", "card", "partial", "credit"] as const;
export type PaymentMethod = (typeof paymentMethods)[number];

export const paymentMethodLabels: Record<PaymentMethod, string> = {
  cash: "نقداً",
  transfer: "تحويل",
  card: "بطاقة",
  partial: "جزئي",
  credit: "آجل",
};

/** A number, or a numeric text, rounded when finite and above 0; anything else 0. */
export function toPositiveSyp(value: unknown): number {
  let n: number;
  if (typeof value === "number") n = value;
  else if (typeof value === "string" && value.trim() !== "") n = Number(value);
  else return 0;
  return Number.isFinite(n) && n > 0 ? roundHalfUp(n) : 0;
}

/** A text stays; missing gives ""; anything else its text form. */
export function toText(value: unknown): string {
  if (typeof value === "string") return value;
  if (value === null || value === undefined) return "";
  return String(value);
}

/** A list stays; a text holding a JSON list gives that list; anything else an empty list. */
export function parseJsonArray(value: unknown): unknown[] {
  if (Array.isArray(value)) return value;
  if (typeof value !== "string") return [];
  try {
    const parsed: unknown = JSON.parse(value);
    return Array.isArray(parsed) ? parsed : [];
  } catch {
    return [];
  }
}

export type { VisitMoney } from "./visitEarned";

/** What a completed visit brought in (the one rule of `visitEarned`). */
export const appointmentPaidValue = visitEarned;

