// The customers page for browser tests: customers written through the bridge, the page opened as
// a given user, its rows, its paging and the devhost's native dialogs and opened links.
import { expect, type Locator, type Page } from "@playwright/test";
import type { HttpDevhost } from "../support/devhost";
import { invokeNative, openApp } from "./app";
import { Sidebar } from "./sidebar";
import { insertUsers, owner, type TestUser } from "./users";

export const manager: TestUser = { id: "u-manager", username: "mona", display_name: "منى", role: "manager", pin: "2222" };
export const reception: TestUser = { id: "u-reception", username: "reem", display_name: "ريم", role: "reception", pin: "3333" };

export interface TestCustomer {
  id: string;
  name: string;
  phone?: string;
  whatsapp?: string;
  email?: string;
  birthday?: string;
  is_vip?: boolean;
  is_archived?: boolean;
  visit_count?: number;
  total_paid?: number;
  preferred_barber_id?: string;
}

export async function insertCustomers(page: Page, customers: readonly TestCustomer[]): Promise<void> {
  const rows = customers.map((c, i) => ({
    visit_count: 0,
    total_paid: 0,
    created_at: `2026-01-01T08:${String(Math.floor(i / 60) % 60).padStart(2, "0")}:${String(i % 60).padStart(2, "0")}.000Z`,
    ...c,
  }));
  await invokeNative(page, "bulk_insert", { collection: "customers", json: JSON.stringify(rows) });
}

export async function insertRow(page: Page, collection: string, row: Record<string, unknown>): Promise<void> {
  await invokeNative(page, "insert_row", { collection, json: JSON.stringify(row) });
}

/** What the devhost recorded: the native dialogs shown and the targets opened. */
export async function devhostRecords(page: Page): Promise<{ dialogs: { kind: string; title: string }[]; opened: string[] }> {
  return JSON.parse(await invokeNative<string>(page, "devhost_records"));
}

/** Queues the answer of the next native file dialog: a path, or null to cancel it. */
export async function answerNextDialog(page: Page, path: string | null): Promise<void> {
  await invokeNative(page, "devhost_answer_dialog", { json: JSON.stringify(path) });
}

export class CustomersPage {
  readonly root: Locator;
  readonly rows: Locator;
  readonly search: Locator;
  readonly range: Locator;

  constructor(readonly page: Page) {
    this.root = page.locator('[data-page-id="customers"]');
    this.rows = this.root.getByRole("list", { name: "الزبونات" }).getByRole("listitem");
    this.search = this.root.getByPlaceholder("بحث بالاسم أو رقم الهاتف...");
    this.range = this.root.getByText(/^عرض \d+–\d+ من \d+$/);
  }

  /** Sets up users and customers, logs in as `user` and opens the page. */
  static async open(
    page: Page,
    devhost: HttpDevhost,
    { user = owner, users = [owner, manager, reception], customers = [] as readonly TestCustomer[], before = async () => {} } = {},
  ): Promise<CustomersPage> {
    // The rows go in before the interface starts for real: the page's bridge creates the schema
    // (as the start-up would) and the start-up that follows loads them.
    await page.goto(devhost.url);
    await page.waitForFunction(() => "__SORVANE_SHELL__" in globalThis);
    await invokeNative(page, "init_db");
    await insertUsers(page, users);
    await insertCustomers(page, customers);
    await before();
    const login = await openApp(page, devhost);
    await login.press(user.pin);
    await new Sidebar(page).open("قائمة الزبونات");
    const customersPage = new CustomersPage(page);
    await expect(customersPage.root).toBeVisible();
    return customersPage;
  }

  row(name: string): Locator {
    return this.rows.filter({ has: this.page.getByText(name, { exact: true }) });
  }

  button(name: string): Locator {
    return this.root.getByRole("button", { name, exact: true });
  }

  tab(name: RegExp | string): Locator {
    return this.root.getByRole("tab", { name });
  }

  async names(): Promise<string[]> {
    return this.rows.locator("button, span.font-bold").filter({ hasNotText: /^⭐$/ }).allInnerTexts();
  }
}
