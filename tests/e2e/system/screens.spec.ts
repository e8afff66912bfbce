// The settings page and its dialogs, light and dark at the window's smallest size, kept with the
// test's results to be looked at; nothing wider than the window.
import { writeFileSync } from "node:fs";
import path from "node:path";
import { openApp } from "../pages/app";
import { answerNextDialog, DemoOffer, SettingsPage, demoConfirmation, OnboardingTour, restoreConfirmation, wipeConfirmation } from "../pages/settings";
import { expect, test } from "../support/fixtures";


for (const theme of ["light", "dark"] as const) {
  test(`settings page and its dialogs, ${theme}`, async ({ page, devhost }, testInfo) => {
    test.setTimeout(180_000); // a long walk through every dialog
    await page.setViewportSize({ width: 1024, height: 700 });
    const shot = async (name: string, fullPage = false) => {
      await page.waitForTimeout(350); // the fade-in of the page or dialog
      expect(await page.evaluate(() => document.documentElement.scrollWidth <= innerWidth)).toBe(true);
      await page.screenshot({ path: testInfo.outputPath(`${name}-${theme}.png`), fullPage });
    };
    // A new salon's theme follows the system's.
    await page.emulateMedia({ colorScheme: theme });
    const login = await openApp(page, devhost);
    await expect(page.locator("html")).toHaveAttribute("data-theme", theme);
    await login.chooseOwnerPin("2468");
    await expect(new DemoOffer(page).root).toBeVisible();
    await shot("demo-offer");
    await new DemoOffer(page).button("البدء بقاعدة فارغة").click();
    const tour = new OnboardingTour(page);
    await tour.button("التالي").click();
    await shot("tour");
    await tour.button("تخطي الجولة ←").click();

    const settings = await SettingsPage.open(page);
    await page.locator("main").evaluate((m) => (m.style.overflow = "visible"));
    await shot("settings-page", true);
    await page.locator("main").evaluate((m) => (m.style.overflow = ""));

    const file = path.join(devhost.dataHome, "b.json");
    writeFileSync(file, JSON.stringify({ app: "sorvane-pro", version: 1, data: { users: [{ id: "u", username: "u", display_name: "u", pin_hash: "1234", created_at: "t" }], customers: [{ id: "c", name: "c", created_at: "t" }] } }));
    await answerNextDialog(page, file);
    await settings.button(settings.card("restore-card"), "⬆️ اختيار ملف للاستعادة").click();
    const restore = restoreConfirmation(page);
    await expect(restore.warning.root).toBeVisible();
    await shot("restore-warning");
    await restore.toFinal();
    await restore.word.fill("استعادة");
    await shot("restore-final");
    await restore.final.close();

    for (const [button, confirm, name] of [
      ["🗑️ تصفير قاعدة البيانات", wipeConfirmation(page), "wipe"],
      ["🎬 تحميل السيناريو التجريبي", demoConfirmation(page), "demo"],
    ] as const) {
      await page.getByRole("button", { name: button, exact: true }).click();
      await shot(`${name}-warning`);
      await confirm.toFinal();
      await shot(`${name}-final`);
      await confirm.final.close();
    }

    await page.getByRole("button", { name: "📦 نقل قاعدة البيانات...", exact: true }).click();
    const wizard = page.getByRole("dialog", { name: "📦 نقل قاعدة البيانات إلى مكان جديد" });
    await expect(wizard).toBeVisible();
    // This computer's kind of folder as the example.
    await expect(wizard).toContainText("مثل ~/SalonData أو /srv/SalonData.");
    await expect(wizard).not.toContainText("OneDrive");
    await shot("move-wizard");
  });
}
