// The maker's news and catalogue dialogs, the about dialog, and the first owner's login that
// every content test starts with.
import { expect, type Locator, type Page } from "@playwright/test";
import type { HttpDevhost } from "../support/devhost";
import { invokeNative, openApp } from "./app";
import { ModalDialog } from "./dialogs";
import { Sidebar } from "./sidebar";
import { insertUsers, owner } from "./users";

/** A salon past its first run (no demo offer, no tour), its owner logged in. */
export async function startAsNewOwner(page: Page, devhost: HttpDevhost): Promise<Sidebar> {
  await openApp(page, devhost);
  await insertUsers(page, [owner]);
  const login = await openApp(page, devhost);
  await login.press(owner.pin);
  const sidebar = new Sidebar(page);
  await expect(sidebar.root).toBeVisible();
  return sidebar;
}

export class NewsDialog {
  readonly root: Locator;
  readonly items: Locator;
  readonly refresh: Locator;

  constructor(readonly page: Page) {
    this.root = page.getByRole("dialog", { name: "📢 أخبار أورفينتا وعروضها" });
    this.items = this.root.getByTestId("news-item");
    this.refresh = this.root.getByRole("button", { name: /تحديث الأخبار|جارٍ التحديث/ });
  }

  async close(): Promise<void> {
    await this.root.getByRole("button", { name: "إغلاق" }).click();
    await expect(this.root).toBeHidden();
  }
}

export class ProductsDialog {
  readonly root: Locator;
  readonly cards: Locator;
  readonly status: Locator;
  readonly refresh: Locator;

  constructor(readonly page: Page) {
    this.root = page.getByRole("dialog", { name: "🚀 منتجات أورفينتا" });
    this.cards = this.root.getByTestId("product-card");
    this.status = this.root.getByTestId("products-status");
    this.refresh = this.root.getByRole("button", { name: /تحديث المنتجات|جارٍ التحديث/ });
  }

  card(nameAr: string): Locator {
    return this.cards.filter({ has: this.page.getByRole("heading", { name: nameAr }) });
  }
}

/** The about dialog, opened from the settings page. */
export async function openAbout(page: Page, sidebar: Sidebar): Promise<ModalDialog> {
  await sidebar.open("إعدادات التطبيق");
  await page.getByRole("button", { name: "ℹ️ عن سورفان برو وأورفينتا" }).click();
  const about = new ModalDialog(page, "حول التطبيق");
  await expect(about.root).toBeVisible();
  return about;
}

/** The addresses the devhost was asked to open, in order. */
export async function openedTargets(page: Page): Promise<string[]> {
  const records = JSON.parse(await invokeNative<string>(page, "devhost_records")) as { opened: string[] };
  return records.opened;
}

/** Content security violations the page met, recorded from before its first script. */
export async function recordPolicyViolations(page: Page): Promise<void> {
  await page.addInitScript(() => {
    const seen: string[] = [];
    (globalThis as { __policyViolations?: string[] }).__policyViolations = seen;
    document.addEventListener("securitypolicyviolation", (e) => seen.push(`${e.effectiveDirective} ${e.blockedURI}`));
  });
}

export function policyViolations(page: Page): Promise<string[]> {
  return page.evaluate(() => (globalThis as { __policyViolations?: string[] }).__policyViolations ?? []);
}
