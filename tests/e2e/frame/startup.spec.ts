// The splash: its minimum time, a start-up that fails with its reason and a retry, and the theme
// that follows the stored preference or the system.
import { invokeNative, openApp, skipSplash } from "../pages/app";
import { failCommand } from "../pages/faults";
import { LoginScreen } from "../pages/loginScreen";
import { tableCount } from "../support/sqlite";
import { expect, test } from "../support/fixtures";

test("the splash stays for its minimum time after a quick start, then gives way to the login", async ({ page, devhost }) => {
  await page.goto(devhost.url);
  const splash = page.getByTestId("splash");
  await expect.poll(() => tableCount(devhost.dbPath).catch(() => 0)).toBe(26);
  await expect(splash).toBeVisible();
  await expect(splash).toContainText("جارٍ التحميل... · انقر للتخطي");
  await expect(splash.getByRole("img", { name: "Orventa" })).toBeVisible();
  await expect(splash.getByRole("img", { name: "سورفان برو" })).toBeVisible();
  await new LoginScreen(page).root.waitFor({ timeout: 0 });  // when the start has finished
});

test("a start-up that fails shows its reason and starts again on retry", async ({ page, devhost }) => {
  await failCommand(page, "init_db", "disk I/O error", 1);
  await page.goto(devhost.url);
  const splash = page.getByTestId("splash");
  const problem = splash.getByRole("alert");
  await expect(problem).toContainText("تعذّر تشغيل البرنامج");
  await expect(problem).toContainText("disk I/O error");
  // Clicking the splash does not hide a start that never finished.
  await splash.click({ position: { x: 5, y: 5 } });
  await expect(problem).toBeVisible();

  await problem.getByRole("button", { name: "إعادة المحاولة" }).click();
  await expect(problem).toBeHidden();
  await skipSplash(page);
  await expect(new LoginScreen(page).root).toBeVisible();
  expect(await tableCount(devhost.dbPath)).toBe(26);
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
