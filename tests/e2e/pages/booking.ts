// The appointments page for browser tests: a small salon with a day of visits, the page's cards and
// board, and the booking, quick-service and edit dialogs.
import { expect, type Locator, type Page } from "@playwright/test";
import { ModalDialog } from "./dialogs";

/** The salon's local day (the page runs in Asia/Damascus). */
export function salonToday(offsetDays = 0): string {
  const moment = new Date(Date.now() + offsetDays * 86_400_000);
  return new Intl.DateTimeFormat("en-CA", { timeZone: "Asia/Damascus" }).format(moment);
}

export const barbers = [
  { id: "b-hiba", name: "هبة", specialty: "قص وصبغة", commission_rate: 40, is_active: 1, work_days: "[]", start_time: "09:00", end_time: "21:00", break_minutes: 15 },
  { id: "b-lama", name: "لمى", commission_rate: 50, is_active: 1, work_days: "[]", start_time: "10:00", end_time: "18:00" },
];

export const services = [
  { id: "s-cut", name: "قص وتسريح", price: 60000, currency: "SYP", duration_minutes: 60, is_active: 1 },
  { id: "s-dye", name: "صبغة كاملة", price: 50000, currency: "SYP", duration_minutes: 30, is_active: 1 },
  { id: "s-nails", name: "مناكير جل", price: 15000, currency: "SYP", duration_minutes: 15, is_active: 1, commission_override: 20 },
];

export const catalogue = {
  barbers,
  services,
  packages: [{ id: "p-bride", name: "باقة العروس", price: 100000, currency: "SYP", exchange_rate: 1, duration_minutes: 90, is_active: 1 }],
  package_items: [
    { id: "pi1", package_id: "p-bride", service_id: "s-cut" },
    { id: "pi2", package_id: "p-bride", service_id: "s-dye" },
  ],
  customers: [
    { id: "c-noor", name: "نور", phone: "0933111222" },
    { id: "c-rima", name: "ريما", phone: "0944333444" },
  ],
};

export interface VisitSpec {
  id: string;
  customer_id?: string;
  barber_id?: string | null;
  start_time: string;
  duration_minutes?: number;
  status?: string;
  date?: string;
  is_walk_in?: number;
  services?: { service_id: string; barber_id?: string | null; price: number; rate?: number }[];
  extra?: Record<string, unknown>;
}

/** Visit rows and their service rows, as the store writes them. */
export function visitRows(visits: readonly VisitSpec[]): { appointments: Record<string, unknown>[]; appointment_services: Record<string, unknown>[] } {
  const appointments = visits.map((v) => ({
    id: v.id,
    customer_id: v.customer_id ?? "c-noor",
    barber_id: v.barber_id ?? null,
    date: v.date ?? salonToday(),
    start_time: v.start_time,
    duration_minutes: v.duration_minutes ?? 60,
    status: v.status ?? "booked",
    source: "phone",
    is_walk_in: v.is_walk_in ?? 0,
    total_amount: 0,
    discount: 0,
    final_amount: 0,
    ...v.extra,
  }));
  const appointment_services = visits.flatMap((v) =>
    (v.services ?? [{ service_id: "s-cut", price: 60000 }]).map((s, i) => ({
      id: `${v.id}-l${i}`,
      appointment_id: v.id,
      service_id: s.service_id,
      barber_id: s.barber_id === undefined ? (v.barber_id ?? null) : s.barber_id,
      price_at_time: s.price,
      commission_rate: s.rate ?? 0,
      commission_amount: ((s.rate ?? 0) * s.price) / 100,
    })),
  );
  return { appointments, appointment_services };
}

export class AppointmentsScreen {
  readonly root: Locator;

  constructor(readonly page: Page) {
    this.root = page.locator('[data-page-id="appointments"]');
  }

  card(id: string): Locator {
    return this.root.locator(`article[data-appointment="${id}"]`);
  }

  get cards(): Locator {
    return this.root.locator("article[data-appointment]");
  }

  get notice(): Locator {
    return this.page.getByTestId("page-notice");
  }

  get board(): Locator {
    return this.page.getByTestId("timeline-board");
  }

  block(id: string): Locator {
    return this.board.locator(`[data-block="${id}"]`);
  }

  column(id: string): Locator {
    return this.board.locator(`[data-column="${id}"]`);
  }

  /** The outline in a barber's column of her lines on another barber's visit. */
  partBlock(column: string, visitId: string): Locator {
    return this.column(column).locator(`[data-part-of="${visitId}"]`);
  }

  async showBoard(): Promise<void> {
    await this.root.getByRole("button", { name: "🗓️ لوحة زمنية" }).click();
    await expect(this.board).toBeVisible();
  }

  /** Assigns a visit without a barber to one by the card's «إسناد لصانعة...» choice. */
  async assign(id: string, barber: string): Promise<void> {
    await this.card(id).getByLabel("إسناد لصانعة...").selectOption({ label: barber });
  }

  async openNew(): Promise<BookingDialog> {
    await this.root.getByRole("button", { name: "+ حجز جديد" }).click();
    return new BookingDialog(this.page, "حجز جديد");
  }

  async openQuick(): Promise<BookingDialog> {
    await this.root.getByRole("button", { name: "⚡ زبونة مباشرة" }).click();
    return new BookingDialog(this.page, "⚡ خدمة سريعة — زبونة مباشرة");
  }

  async edit(id: string): Promise<BookingDialog> {
    await this.card(id).getByRole("button", { name: "✏️ تعديل" }).click();
    return new BookingDialog(this.page, "تعديل الموعد");
  }
}

export class BookingDialog extends ModalDialog {
  async pickCustomer(name: string): Promise<void> {
    await this.root.getByTestId("chosen-customer").getByRole("button", { name: "تغيير" }).click();
    await this.root.getByPlaceholder("أو ابحث عن زبونة مسجّل بالاسم أو الهاتف...").fill(name);
    await this.root.getByTestId("customer-picker").getByRole("button", { name: new RegExp(`^${name}`) }).click();
  }

  /** The customers the picker offers for a typed search (the dialog's chosen customer changed first). */
  async searchCustomers(text: string): Promise<Locator> {
    const chosen = this.root.getByTestId("chosen-customer");
    if (await chosen.count()) await chosen.getByRole("button", { name: "تغيير" }).click();
    await this.root.getByPlaceholder("أو ابحث عن زبونة مسجّل بالاسم أو الهاتف...").fill(text);
    return this.root.getByTestId("customer-picker").locator("div.overflow-y-auto button");
  }

  service(name: string): Locator {
    return this.root.locator(`button[data-service="${name}"]`);
  }

  async time(hour: string, minute: string, period: "صباحاً" | "مساءً"): Promise<void> {
    await this.root.getByLabel("الساعة").selectOption(hour);
    await this.root.getByLabel("الدقيقة").selectOption(minute);
    await this.root.getByLabel("الفترة").selectOption({ label: period });
  }

  get summary(): Locator {
    return this.root.getByTestId("expected-total");
  }

  get warning(): Locator {
    return this.root.getByTestId("hours-warning");
  }
}
