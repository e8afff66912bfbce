// The login screen and the main layout, light and dark, at the window's smallest and default
// sizes: right to left, in Cairo, nothing wider than the window. The screenshots are kept with the
// test's results to be looked at.
import type { Page } from "@playwright/test";
import { invokeNative, openApp } from "../pages/app";
import { Sidebar } from "../pages/sidebar";
import { insertUsers, owner } from "../pages/users";
import { expect, test } from "../support/fixtures";

const sizes = [
  { width: 1024, height: 700 },
  { width: 1280, height: 800 },
];

/** Elements whose content is wider than their box (text cut off or pushed out of the window). */
async function overflowing(page: Page): Promise<string[]> {
  return page.evaluate(() => {
    const found: string[] = [];
    const root = document.documentElement;
    if (root.scrollWidth > root.clientWidth) found.push(`page ${root.scrollWidth} > ${root.clientWidth}`);
    for (const el of Array.from(document.querySelectorAll<HTMLElement>("header, aside, main, button, h1, h2"))) {
      const style = getComputedStyle(el);
      if (style.overflowX === "auto" || style.overflowX === "scroll" || el.classList.contains("truncate")) continue;
      const box = el.getBoundingClientRect();
      if (box.width === 0) continue;
      if (box.left < -1 || box.right > window.innerWidth + 1 || el.scrollWidth > el.clientWidth + 1) {
        found.push(`${el.tagName.toLowerCase()} "${(el.textContent ?? "").trim().slice(0, 30)}"`);
      }
    }
    return found;
  });
}

async function expectCairo(page: Page): Promise<void> {
  const fonts = await page.evaluate(async () => {
    await document.fonts.ready;
    return {
      family: getComputedStyle(document.body).fontFamily,
      loaded: Array.from(document.fonts)
        .filter((f) => f.status === "loaded")
        .map((f) => `${f.family.replace(/"/g, "")} ${f.weight}`),
    };
  });
  expect(fonts.family).toMatch(/^Cairo/);
  expect(fonts.loaded).toEqual(expect.arrayContaining(["Cairo 400", "Cairo 700"]));
}

for (const theme of ["light", "dark"] as const) {
  test(`login screen and main layout, ${theme}`, async ({ page, devhost }, testInfo) => {
    await page.setViewportSize(sizes[0]!);
    await openApp(page, devhost);
    await insertUsers(page, [owner]);
    await invokeNative(page, "set_setting", { key: "pref_theme", value: theme });
    for (const size of sizes) {
      await page.setViewportSize(size);
      const login = await openApp(page, devhost);
      await expect(page.locator("html")).toHaveAttribute("data-theme", theme);
      await expect(page.locator("html")).toHaveAttribute("dir", "rtl");
      await expectCairo(page);
      expect(await overflowing(page)).toEqual([]);
      await page.screenshot({ path: testInfo.outputPath(`login-${theme}-${size.width}x${size.height}.png`) });

      await login.press(owner.pin);
      const sidebar = new Sidebar(page);
      await expect(sidebar.root).toBeVisible();
      await page.waitForTimeout(400); // the page's fade-in
      // Right to left: the sidebar on the right, the page to its left.
      const side = await sidebar.root.boundingBox();
      const main = await page.locator("main").boundingBox();
      expect(side && main && side.x > main.x).toBe(true);
      expect(side && Math.round(side.x + side.width)).toBe(size.width);
      expect(await overflowing(page)).toEqual([]);
      await expectCairo(page);
      await page.screenshot({ path: testInfo.outputPath(`main-${theme}-${size.width}x${size.height}.png`) });
      await sidebar.logout();
    }
  });
}
