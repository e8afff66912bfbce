// The accessibility engine (axe-core, WCAG 2.1 A and AA) over the demo salon at the smallest
// window, light and dark: the login, every page of the sidebar and eight dialogs met at the till
// find no violation. And the keyboard's way back to the sidebar from a page of hundreds of stops.
import type { Locator, Page } from "@playwright/test";
import { invokeNative, openApp } from "../pages/app";
import { Sidebar } from "../pages/sidebar";
import { insertUsers, owner } from "../pages/users";
import { axeViolations } from "../support/axe";
import { expect, test } from "../support/fixtures";

/** The demo salon, its owner logged in, in the given theme; animations off so colours are final. */
async function openDemo(page: Page, devhost: Parameters<typeof openApp>[1], theme: "light" | "dark"): Promise<{ sidebar: Sidebar; login: string[] }> {
  await page.setViewportSize({ width: 1024, height: 700 });
  await page.emulateMedia({ reducedMotion: "reduce" });
  await openApp(page, devhost);
  await insertUsers(page, [owner]);
  await invokeNative(page, "load_demo_scenario", {});
  for (const key of ["demo_offer_done", "onboarding_done"]) await invokeNative(page, "set_setting", { key, value: "1" });
  await invokeNative(page, "set_setting", { key: "pref_theme", value: theme });
  const login = await openApp(page, devhost);
  await expect(page.locator("html")).toHaveAttribute("data-theme", theme);
  const atLogin = (await axeViolations(page)).map((v) => `login: ${v}`);
  await login.press(owner.pin);
  const sidebar = new Sidebar(page);
  await expect(sidebar.root).toBeVisible();
  return { sidebar, login: atLogin };
}

async function openPageById(page: Page, sidebar: Sidebar, id: string): Promise<Locator> {
  await sidebar.root.locator(`button[data-page="${id}"]`).click();
  const root = page.locator(`[data-page-id="${id}"]`);
  await expect(root).toBeVisible();
  return root;
}

/** The dialogs met at the till: the page they open on, how they open, and their title. */
const dialogs: { page: string; title: string; open(root: Locator): Promise<void> }[] = [
  { page: "appointments", title: "حجز جديد", open: (root) => root.getByRole("button", { name: "+ حجز جديد" }).click() },
  { page: "appointments", title: "⚡ خدمة سريعة — زبونة مباشرة", open: (root) => root.getByRole("button", { name: "⚡ زبونة مباشرة" }).click() },
  { page: "appointments", title: "إنهاء الخدمة والقبض", open: (root) => root.getByRole("button", { name: "✓ إنهاء وقبض", exact: true }).first().click() },
  { page: "barbers", title: "تعديل صانعة", open: (root) => root.locator("article[data-barber]").first().getByRole("button", { name: "تعديل", exact: true }).click() },
  { page: "services", title: "إضافة خدمة", open: (root) => root.getByRole("button", { name: "+ إضافة خدمة" }).click() },
  { page: "customers", title: "زبونة جديدة", open: (root) => root.getByRole("button", { name: "+ زبونة جديدة" }).click() },
  { page: "debts", title: "سداد الدين", open: (root) => root.getByRole("button", { name: "سداد", exact: true }).first().click() },
  { page: "expenses", title: "تسجيل مصروف", open: (root) => root.getByRole("button", { name: "+ تسجيل مصروف" }).click() },
];

for (const theme of ["light", "dark"] as const) {
  test(`the login and every page of the demo salon, ${theme}, at 1024 x 700`, async ({ page, devhost }) => {
    const { sidebar, login } = await openDemo(page, devhost, theme);
    const found = [...login];
    const pages = await sidebar.pageIds();
    expect(pages).toHaveLength(21);
    for (const id of pages) {
      await openPageById(page, sidebar, id);
      found.push(...(await axeViolations(page)).map((v) => `${id}: ${v}`));
    }
    expect(found).toEqual([]);
  });

  test(`eight dialogs of the till, ${theme}, at 1024 x 700`, async ({ page, devhost }) => {
    const { sidebar } = await openDemo(page, devhost, theme);
    const found: string[] = [];
    for (const { page: id, title, open } of dialogs) {
      const root = await openPageById(page, sidebar, id);
      await open(root);
      const dialog = page.getByRole("dialog").filter({ has: page.getByRole("heading", { name: title }) });
      await expect(dialog).toBeVisible();
      found.push(...(await axeViolations(page, '[role="dialog"]')).map((v) => `${title}: ${v}`));
      await dialog.getByRole("button", { name: /^(إلغاء|إغلاق)$/ }).first().click();
      await expect(dialog).toHaveCount(0);
    }
    expect(found).toEqual([]);
  });
}

test("from deep in a long page the keyboard goes back to the sidebar and to the page again", async ({ page, devhost }) => {
  const { sidebar } = await openDemo(page, devhost, "light");
  const root = await openPageById(page, sidebar, "customers");
  const current = sidebar.root.locator('button[aria-current="page"]');
  // F6 from a row far down the list: the sidebar's highlighted item; F6 again: the page.
  await root.getByRole("button").last().focus();
  await page.keyboard.press("F6");
  await expect(current).toBeFocused();
  await page.keyboard.press("F6");
  expect(await page.evaluate(() => !!document.activeElement?.closest("main"))).toBe(true);
  // The page column's first stop, right after the sidebar's last and shown while focused, takes
  // the focus to the sidebar too.
  await sidebar.root.getByRole("button", { name: "خروج", exact: true }).focus();
  await page.keyboard.press("Tab");
  const skip = page.getByRole("button", { name: "الانتقال إلى القائمة الرئيسية (F6)" });
  await expect(skip).toBeFocused();
  await expect(skip).toBeInViewport();
  await page.screenshot({ path: "/work/shots/desk-b/skip-to-sidebar.png" });
  await page.keyboard.press("Enter");
  await expect(current).toBeFocused();
});
