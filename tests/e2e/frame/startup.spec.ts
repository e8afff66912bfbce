// The splash: its minimum time, a start-up that fails with its reason and a retry, and the theme
// that follows the stored preference or the system.
import { invokeNative, openApp, skipSplash } from "../pages/app";
import { failCommand } from "../pages/faults";
import { LoginScreen } from "../pages/loginScreen";
import { tableCount } from "../support/sqlite";
import { expect, test } from "../support/fixtures";

/** The frame's splashMinimumMs (ui/frame/AppRoot.tsx, which the test cannot import). */
const splashMinimumMs = 3000;

test("the splash stays for its minimum time after a quick start, then gives way to the login", async ({ page, devhost }) => {
  // The page itself notes when the splash came and went and what it showed, so a slow test
  // machine cannot miss a splash that was there for its whole time.
  await page.addInitScript(() => {
    const seen: { shownAt?: number; hiddenAt?: number; text?: string; images?: string[] } = {};
    (window as unknown as { __splash: typeof seen }).__splash = seen;
    new MutationObserver(() => {
      const splash = document.querySelector('[data-testid="splash"]');
      if (splash && seen.shownAt === undefined) {
        seen.shownAt = performance.now();
        seen.text = splash.textContent ?? "";
        seen.images = [...splash.querySelectorAll("img")].map((image) => image.alt);
      } else if (!splash && seen.shownAt !== undefined && seen.hiddenAt === undefined) {
        seen.hiddenAt = performance.now();
      }
    }).observe(document, { childList: true, subtree: true });
  });
  await page.goto(devhost.url);
  await new LoginScreen(page).root.waitFor({ timeout: 0 }); // when the start has finished
  expect(await tableCount(devhost.dbPath)).toBe(35);

  const seen = await page.evaluate(() => (window as unknown as { __splash: Record<string, unknown> }).__splash);
  expect(seen.text).toContain("جارٍ التحميل... · انقر للتخطي");
  expect(seen.images).toEqual(expect.arrayContaining(["Orventa", "سورفان برو"]));
  // A timer's own rounding may end it a hair early.
  expect(Number(seen.hiddenAt) - Number(seen.shownAt)).toBeGreaterThanOrEqual(splashMinimumMs - 50);
});

test("a start-up that fails shows its reason and starts again on retry", async ({ page, devhost }) => {
  await failCommand(page, "init_db", "disk I/O error", 1);
  await page.goto(devhost.url);
  const splash = page.getByTestId("splash");
  const problem = splash.getByRole("alert");
  await expect(problem).toContainText("تعذّر تشغيل البرنامج");
  await expect(problem).toContainText("disk I/O error");
  // Read as two sentences, not run together.
  expect(await problem.evaluate((e) => e.textContent)).toMatch(/^تعذّر تشغيل البرنامج\. disk I\/O error/);
  // Clicking the splash does not hide a start that never finished.
  await splash.click({ position: { x: 5, y: 5 } });
  await expect(problem).toBeVisible();

  await problem.getByRole("button", { name: "إعادة المحاولة" }).click();
  await expect(problem).toBeHidden();
  await skipSplash(page);
  await expect(new LoginScreen(page).root).toBeVisible();
  expect(await tableCount(devhost.dbPath)).toBe(35);
});

test("the theme follows the stored preference, and the system while it is 'system'", async ({ page, devhost }) => {
  const html = page.locator("html");
  await page.emulateMedia({ colorScheme: "dark" });
  await openApp(page, devhost);
  await expect(html).toHaveAttribute("data-theme", "dark");
  await page.emulateMedia({ colorScheme: "light" });
  await expect(html).toHaveAttribute("data-theme", "light");

  for (const [stored, system, theme] of [
    ["light", "dark", "light"],
    ["dark", "light", "dark"],
    ["Dark", "light", "light"],
    ["Dark", "dark", "dark"],
  ] as const) {
    await invokeNative(page, "set_setting", { key: "pref_theme", value: stored });
    await page.emulateMedia({ colorScheme: system });
    await openApp(page, devhost);
    await expect(html, `${stored} under a ${system} system`).toHaveAttribute("data-theme", theme);
  }
  // A fixed choice does not follow the system's changes.
  await invokeNative(page, "set_setting", { key: "pref_theme", value: "light" });
  await openApp(page, devhost);
  await page.emulateMedia({ colorScheme: "dark" });
  await expect(html).toHaveAttribute("data-theme", "light");
});
