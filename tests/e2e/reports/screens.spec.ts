// The three report pages light and dark at the window's smallest size, kept to be looked at; no
// page is wider than the window.
import { openAs, openPage } from "../pages/staff";
import { expect, test } from "../support/fixtures";
import { salon, today } from "./fixture";

for (const theme of ["light", "dark"]) {
  test(`the report pages, ${theme}, at 1024 x 700`, async ({ page, devhost }) => {
    await page.setViewportSize({ width: 1024, height: 700 });
    await page.clock.setFixedTime(today);
    await openAs(page, devhost, { rows: salon, theme });
    for (const id of ["reports", "financial_statements", "hr_reports"]) {
      await openPage(page, id);
      await expect(page.locator(`[data-page-id="${id}"] .printable-report`)).toBeVisible();
      expect(await page.evaluate(() => document.documentElement.scrollWidth <= document.documentElement.clientWidth)).toBe(true);
      await page.screenshot({ path: test.info().outputPath(`${id}-${theme}.png`) });
      if (theme === "dark") {
        // The report's cards follow the theme on screen and print on white.
        const card = page.locator(`[data-page-id="${id}"] .printable-report .rounded-xl.bg-white`).first();
        const ground = () => card.evaluate((el) => getComputedStyle(el).backgroundColor);
        expect(await ground()).toBe("rgb(36, 21, 32)");
        await page.emulateMedia({ media: "print" });
        expect(await ground()).toBe("rgb(255, 255, 255)");
        await page.emulateMedia({ media: "screen" });
      }
    }
  });
}
