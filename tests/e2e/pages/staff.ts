// The staff and catalogue screens for browser tests: logging in to them, rows written straight
// into the core, the barbers' cards and form, and a write held back to see a save in progress.
import { expect, type Locator, type Page, type Route } from "@playwright/test";
import type { HttpDevhost } from "../support/devhost";
import { invokeNative, openApp } from "./app";
import { ModalDialog } from "./dialogs";
import { Sidebar } from "./sidebar";
import { insertUsers, owner, type TestUser } from "./users";

/** Opens the interface with these users (the owner first) and rows, logged in as `as`. */
export async function openAs(
  page: Page,
  devhost: HttpDevhost,
  options: { users?: TestUser[]; as?: TestUser; rows?: Record<string, Record<string, unknown>[]>; theme?: string } = {},
): Promise<Sidebar> {
  await openApp(page, devhost);
  await insertUsers(page, options.users ?? [owner]);
  for (const [collection, rows] of Object.entries(options.rows ?? {})) await insertRows(page, collection, rows);
  await invokeNative(page, "set_setting", { key: "onboarding_done", value: "1" });
  if (options.theme) await invokeNative(page, "set_setting", { key: "pref_theme", value: options.theme });
  const login = await openApp(page, devhost);
  await login.press((options.as ?? owner).pin);
  const sidebar = new Sidebar(page);
  await expect(sidebar.root).toBeVisible();
  return sidebar;
}

export async function insertRows(page: Page, collection: string, rows: readonly Record<string, unknown>[]): Promise<void> {
  for (const [i, row] of rows.entries()) {
    const record = { created_at: `2026-01-01T08:00:${String(i).padStart(2, "0")}.000Z`, ...row };
    await invokeNative(page, "insert_row", { collection, json: JSON.stringify(record) });
  }
}

/**
 * Holds the next `cmd` between page and core until `release` is called, so a test can look at the
 * screen while the write is in progress.
 */
export async function holdCommand(page: Page, cmd: string): Promise<{ held: Promise<void>; release: () => void }> {
  let release!: () => void;
  let markHeld!: () => void;
  const gate = new Promise<void>((resolve) => (release = resolve));
  const held = new Promise<void>((resolve) => (markHeld = resolve));
  let done = false;
  await page.route("**/invoke", async (route: Route) => {
    const body = route.request().postDataJSON() as { cmd?: string };
    if (!done && body.cmd === cmd) {
      done = true;
      markHeld();
      await gate;
    }
    await route.fallback();
  });
  return { held, release };
}

export class BarbersScreen {
  readonly root: Locator;

  constructor(readonly page: Page) {
    this.root = page.locator('[data-page-id="barbers"]');
  }

  card(name: string): Locator {
    return this.root.locator(`article[data-barber="${name}"]`);
  }

  get cards(): Locator {
    return this.root.locator("article[data-barber]");
  }

  async openNew(): Promise<BarberForm> {
    await this.root.getByRole("button", { name: "+ إضافة صانعة" }).click();
    return new BarberForm(this.page, "إضافة صانعة");
  }

  async edit(name: string): Promise<BarberForm> {
    await this.card(name).getByRole("button", { name: "تعديل", exact: true }).click();
    return new BarberForm(this.page, "تعديل صانعة");
  }
}

export class BarberForm extends ModalDialog {
  readonly name = this.root.getByPlaceholder("اسم الصانعة");
  readonly rate = this.field("نسبة العمولة على الخدمات (%)");

  model(label: string): Locator {
    return this.root.getByRole("button", { name: label, exact: true });
  }

  day(label: string): Locator {
    return this.root.getByRole("group", { name: "أيام العمل" }).getByRole("button", { name: label, exact: true });
  }

  /** Sets a time picker ("بداية الدوام" / "نهاية الدوام") to an hour, minute and period. */
  async time(which: "start-time" | "end-time", hour: string, minute: string, period: "صباحاً" | "مساءً") {
    const picker = this.root.getByTestId(which);
    await picker.getByLabel("الساعة").selectOption(hour);
    await picker.getByLabel("الدقيقة").selectOption(minute);
    await picker.getByLabel("الفترة").selectOption({ label: period });
  }
}

/** Opens a page from the sidebar by its id (several items share words of their labels). */
export async function openPage(page: Page, id: string): Promise<void> {
  await page.getByTestId("sidebar").locator(`button[data-page="${id}"]`).click();
  await expect(page.locator(`[data-page-id="${id}"]`)).toBeVisible();
}

export class ServicesScreen {
  readonly root: Locator;
  readonly chips: Locator;

  constructor(readonly page: Page) {
    this.root = page.locator('[data-page-id="services"]');
    this.chips = page.getByTestId("category-chips").getByRole("button");
  }

  card(name: string): Locator {
    return this.root.locator(`article[data-service="${name}"]`);
  }

  get cards(): Locator {
    return this.root.locator("article[data-service]");
  }

  async openNew(): Promise<ServiceForm> {
    await this.root.getByRole("button", { name: "+ إضافة خدمة" }).click();
    return new ServiceForm(this.page, "إضافة خدمة");
  }
}

export class ServiceForm extends ModalDialog {
  readonly name = this.root.getByPlaceholder("مثال: قص شعر رجالي");
  readonly price = this.field("السعر (ل.س) *");
  readonly duration = this.field("المدة (دقيقة)");
  readonly override = this.field("عمولة خاصة (%) — اترك فارغاً لاستخدام عمولة الصانعة");
  readonly category = this.field("التصنيف");
  readonly newCategory = this.root.getByPlaceholder("تصنيف جديد...");
}

export class PackagesScreen {
  readonly root: Locator;

  constructor(readonly page: Page) {
    this.root = page.locator('[data-page-id="packages"]');
  }

  card(name: string): Locator {
    return this.root.locator(`article[data-package="${name}"]`);
  }

  async openNew(): Promise<PackageForm> {
    await this.root.getByRole("button", { name: "+ باقة جديدة" }).click();
    return new PackageForm(this.page, "باقة جديدة");
  }
}

export class PackageForm extends ModalDialog {
  readonly name = this.root.getByPlaceholder("مثال: باقة العريس الكاملة");
  readonly price = this.field("السعر *");
  readonly currency = this.field("العملة");
  readonly duration = this.field("المدة (دقيقة)");

  service(name: string): Locator {
    return this.root.getByTestId("package-services").getByRole("button", { name: new RegExp(`^${name}`) });
  }
}
