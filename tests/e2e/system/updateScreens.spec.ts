// The update banner and every phase of the update dialog, light and dark at the window's smallest
// size, kept with the test's results to be looked at; nothing wider than the window.
import type { Page } from "@playwright/test";
import { openApp } from "../pages/app";
import { failCommand } from "../pages/faults";
import { DemoOffer, OnboardingTour } from "../pages/settings";
import { holdCommand } from "../pages/staff";
import { UpdateBanner, UpdateDialog } from "../pages/updates";
import { userInstall, type UpdaterScript } from "../support/updaterScript";
import { expect, test } from "./updatesFixture";

const notes = "• طباعة الإيصال أسرع بمرتين\n• إصلاح البحث في أسماء الزبونات\n• تقرير جديد لحضور الصانعات\n• تحسينات في المظهر الداكن";
const mb = 1_048_576;

const script = {
  supported: userInstall,
  check: [{ answer: { version: "2.5.0", current: "2.4.0", notes, date: "2026-12-01" } }],
  install: [
    { error: "signature verification failed" },
    // Slow steps, so that each line of the download stays on screen for its picture.
    { events: [{ event: "Started", content_length: 6 * mb }, { event: "Progress", chunk_length: 2.5 * mb }, { event: "Progress", chunk_length: 3.5 * mb }, { event: "Finished" }], event_gap_ms: 4000, answer: null },
  ],
} satisfies UpdaterScript;

test.use({ updaterScript: script });

for (const theme of ["light", "dark"] as const) {
  test(`update banner and dialog, ${theme}`, async ({ page, devhost, updater }, testInfo) => {
    test.setTimeout(240_000); // a walk through every phase, with the installation's wait for the restart
    await page.setViewportSize({ width: 1024, height: 700 });
    const shot = async (name: string) => {
      await page.waitForTimeout(350); // the fade-in of the dialog
      expect(await page.evaluate(() => document.documentElement.scrollWidth <= innerWidth)).toBe(true);
      await page.screenshot({ path: testInfo.outputPath(`${name}-${theme}.png`) });
    };
    await page.emulateMedia({ colorScheme: theme });
    const start = async (p: Page, first: boolean) => {
      const login = await openApp(p, devhost);
      if (first) {
        await login.chooseOwnerPin("2468");
        await new DemoOffer(p).button("البدء بقاعدة فارغة").click();
        await new OnboardingTour(p).button("تخطي الجولة ←").click();
      } else {
        await login.press("2468");
      }
    };
    await start(page, true);
    const banner = new UpdateBanner(page);
    await expect(banner.root).toBeVisible();
    await shot("update-banner");

    await banner.button("التفاصيل والتثبيت").click();
    const dialog = new UpdateDialog(page);
    await dialog.expectPhase("info");
    await shot("update-info");

    await failCommand(page, "export_update_backup", "disk full", 1);
    await dialog.button("⬇️ تنزيل وتثبيت").click();
    await dialog.expectPhase("error");
    await shot("update-error-backup");

    const backup = await holdCommand(page, "export_update_backup");
    await dialog.button("إعادة المحاولة").click();
    await backup.held;
    await dialog.expectPhase("backup");
    await shot("update-backup");
    backup.release();
    await expect(dialog.body.getByTestId("update-error")).toHaveText("تعذّر التحقق من توقيع حزمة التحديث، فلم تُثبَّت.");
    await shot("update-error-download");

    // A retry whose check the server fails: the server's line and its own advice.
    await updater.set({ ...script, check: [{ error: "http status 503" }] });
    await dialog.button("إعادة المحاولة").click();
    await expect(dialog.body.getByTestId("update-error")).toHaveText("أعاد خادم التحديث استجابة غير متوقعة.", { timeout: 60_000 });
    await shot("update-error-check");
    await updater.set(script);

    // The restart kept unanswered, as the program's is until it goes: the installation's line stays up.
    const restart = await holdCommand(page, "restart_app");
    await dialog.button("إعادة المحاولة").click();
    await expect(dialog.progress).toHaveText("42% (2.5 م.ب / 6.0 م.ب)");
    await shot("update-downloading");
    // Read left to right: the bytes received stand before the total.
    const [received, total] = await dialog.progress.locator("bdi").evaluateAll((sizes) => sizes.map((e) => e.getBoundingClientRect().left));
    expect(received).toBeLessThan(total ?? 0);
    await restart.held;
    await dialog.expectPhase("installing");
    await shot("update-installing");
    await dialog.expectPhase("restart-by-hand", { timeout: 60_000 });
    await shot("update-restart-by-hand");
    await dialog.close();

    // The same update remembered by an installation that does not update itself.
    await updater.set({ supported: { supported: false, kind: "other", version: "2.4.0" } });
    await start(page, false);
    await banner.button("التفاصيل والتثبيت").click();
    await expect(dialog.button("🌐 فتح صفحة التنزيل")).toBeVisible();
    await shot("update-info-download-page");
  });
}
