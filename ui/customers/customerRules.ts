// The customers page's rules: which customers show on which tab, search and paging over the loaded
// list, the form's record, the duplicate-phone warning, and the birthdays of the coming days.
import { foldArabicDigits } from "../core/digits";
import { walkInCustomerId } from "../core/domain";
import type { CustomerRow } from "../core/records";
import type { CustomerForm } from "../core/store/customerActions";
import { phoneKey, phoneMatches } from "../core/phones";
import type { TemplateValues } from "../core/templates";
import { normalizeWhatsAppNumber } from "./whatsapp";

export const customersPageSize = 100;

export interface CustomerLists {
  registered: CustomerRow[];
  active: CustomerRow[];
  archived: CustomerRow[];
}

export function customerLists(customers: readonly CustomerRow[]): CustomerLists {
  const registered = customers.filter((c) => c.id !== walkInCustomerId);
  return {
    registered,
    active: registered.filter((c) => !c.is_archived),
    archived: registered.filter((c) => !!c.is_archived),
  };
}

/** Registered customers (archived ones included) that nothing refers to; none until the links are read. */
export function freeCustomers(registered: readonly CustomerRow[], linked: ReadonlySet<string> | null): CustomerRow[] {
  if (linked === null) return [];
  return registered.filter((c) => !linked.has(c.id));
}

/** The search of the page: the name or phone contains the text, or the e-mail ignoring case. */
export function matchesCustomerSearch(customer: CustomerRow, text: string): boolean {
  if (text === "") return true;
  if (customer.name.includes(text)) return true;
  if (phoneMatches(customer.phone, text)) return true;
  return (customer.email ?? "").toLowerCase().includes(text.toLowerCase());
}

export interface CustomersPage {
  rows: CustomerRow[];
  /** The page shown, clamped to the last one when the list shrank. */
  page: number;
  pages: number;
  first: number;
  last: number;
  total: number;
}

export function customersPage(list: readonly CustomerRow[], page: number, size: number = customersPageSize): CustomersPage {
  const total = list.length;
  const pages = Math.max(1, Math.ceil(total / size));
  const shown = Math.min(Math.max(0, page), pages - 1);
  const first = shown * size;
  const last = Math.min(total, first + size);
  return { rows: list.slice(first, last), page: shown, pages, first: total === 0 ? 0 : first + 1, last, total };
}

// ---------------------------------------------------------------------------------------------
// The form

export interface CustomerFormValues {
  name: string;
  is_vip: boolean;
  phone: string;
  whatsapp: string;
  preferred_barber_id: string;
  email: string;
  birthday: string;
  notes: string;
}

const textFields = ["phone", "whatsapp", "preferred_barber_id", "email", "birthday", "notes"] as const;

export function formValuesOf(customer: CustomerRow | null | undefined): CustomerFormValues {
  return {
    name: customer?.name ?? "",
    is_vip: !!customer?.is_vip,
    phone: customer?.phone ?? "",
    whatsapp: customer?.whatsapp ?? "",
    preferred_barber_id: customer?.preferred_barber_id ?? "",
    email: customer?.email ?? "",
    birthday: customer?.birthday ?? "",
    notes: customer?.notes ?? "",
  };
}

/** A new customer: the trimmed fields, each empty one left out; null while the name is blank. */
export function newCustomerRecord(values: CustomerFormValues): CustomerForm | null {
  const name = values.name.trim();
  if (name === "") return null;
  const record: CustomerForm = { name, is_vip: values.is_vip };
  for (const field of textFields) {
    const text = values[field].trim();
    if (text !== "") record[field] = text;
  }
  return record;
}

/** An edit: every field of the form, an emptied one as null so that it is cleared. */
export function customerPatch(values: CustomerFormValues): (CustomerForm & Record<(typeof textFields)[number], string | null>) | null {
  const name = values.name.trim();
  if (name === "") return null;
  const patch = { name, is_vip: values.is_vip } as CustomerForm & Record<(typeof textFields)[number], string | null>;
  for (const field of textFields) {
    const text = values[field].trim();
    patch[field] = text === "" ? null : text;
  }
  return patch;
}

/**
 * Another customer with the same number as the typed text (by the phone key the contact import
 * uses, so "٠٩٣٣…", "0933…" and "+963 933…" agree), once the text is 6 characters or more.
 */
export function duplicatePhoneOwner(
  phone: string,
  customers: readonly CustomerRow[],
  editedId: string | null,
): CustomerRow | null {
  if (phone.length < 6) return null;
  const key = phoneKey(phone);
  if (key === "") return null;
  return customers.find((c) => c.id !== editedId && phoneKey(c.phone) === key) ?? null;
}

// ---------------------------------------------------------------------------------------------
// Birthdays

export const birthdayWindowDefault = 7;
export const birthdayWindowMax = 30;

export interface BirthdayMonthDay {
  month: number;
  day: number;
}

/** Month and day of a birthday text (year optional, one or two digits each); null when unreadable. */
export function birthdayMonthDay(birthday: string | null | undefined): BirthdayMonthDay | null {
  const match = /(?:\d{4})?-(\d{1,2})-(\d{1,2})/.exec((birthday ?? "").trim());
  if (!match) return null;
  const month = Number(match[1]);
  const day = Number(match[2]);
  if (month < 1 || month > 12 || day < 1 || day > 31) return null;
  return { month, day };
}

/** Whole days from today (a local date at midnight) to the next birthday, 0 today; null when none. */
export function daysToBirthday(birthday: string | null | undefined, today: Date): number | null {
  const md = birthdayMonthDay(birthday);
  if (!md) return null;
  const start = new Date(today.getFullYear(), today.getMonth(), today.getDate());
  let year = start.getFullYear();
  let next = new Date(year, md.month - 1, md.day);
  if (next < start) next = new Date(++year, md.month - 1, md.day);
  // A day the year does not have (29 February in a common year, 31 April) rolls over: no birthday.
  if (next.getMonth() !== md.month - 1) return null;
  return Math.round((next.getTime() - start.getTime()) / 86_400_000);
}

export interface UpcomingBirthday {
  customer: CustomerRow;
  days: number;
  /** The customer's WhatsApp number, else her phone, trimmed. */
  number: string;
  valid: boolean;
}

const arabicCollator = new Intl.Collator("ar");

export function upcomingBirthdays(customers: readonly CustomerRow[], today: Date, window: number): UpcomingBirthday[] {
  const list: UpcomingBirthday[] = [];
  for (const customer of customers) {
    if (customer.id === walkInCustomerId || customer.is_archived) continue;
    const days = daysToBirthday(customer.birthday, today);
    if (days === null || days > window) continue;
    const number = (customer.whatsapp ?? "").trim() || (customer.phone ?? "").trim();
    list.push({ customer, days, number, valid: normalizeWhatsAppNumber(number) !== "" });
  }
  return list.sort((a, b) => a.days - b.days || arabicCollator.compare(a.customer.name, b.customer.name));
}

/** The typed window: null for a text that is no number (ignored), else clamped to 0..30. */
export function birthdayWindowFrom(text: string): number | null {
  const trimmed = foldArabicDigits(text).trim();
  if (trimmed === "") return null;
  const value = Number(trimmed);
  if (!Number.isFinite(value)) return null;
  return Math.min(birthdayWindowMax, Math.max(0, Math.round(value)));
}

export function birthdayWord(days: number): string {
  if (days === 0) return "اليوم";
  if (days === 1) return "غداً";
  if (days <= 7) return "هذا الأسبوع";
  return "قريباً";
}

export function birthdayDayMonth(birthday: string | null | undefined): string {
  const md = birthdayMonthDay(birthday);
  if (!md) return "";
  return `${String(md.day).padStart(2, "0")}/${String(md.month).padStart(2, "0")}`;
}

export interface SalonContact {
  salonName: string;
  ownerName: string;
  ownerWhatsapp: string;
  ownerMobile: string;
}

export function birthdayTemplateValues(customerName: string, salon: SalonContact): TemplateValues {
  return {
    salonName: salon.salonName.trim(),
    ownerName: salon.ownerName.trim(),
    customerName,
    salonPhone: salon.ownerWhatsapp.trim() || salon.ownerMobile.trim(),
  };
}
