// Both statement pages and the payout dialog light and dark at the window's smallest size, kept to
// be looked at; no page is wider than the window.
import { openAs, openPage } from "../pages/staff";
import { PayoutDialog, StatementScreen } from "../pages/statements";
import { expect, test } from "../support/fixtures";
import { salon, today } from "./fixture";

for (const theme of ["light", "dark"]) {
  test(`the statements, ${theme}, at 1024 x 700`, async ({ page, devhost }) => {
    await page.setViewportSize({ width: 1024, height: 700 });
    await page.clock.setFixedTime(today);
    await openAs(page, devhost, { rows: salon, theme });
    const fits = () => page.evaluate(() => document.documentElement.scrollWidth <= document.documentElement.clientWidth);
    const shot = (name: string) => page.screenshot({ path: test.info().outputPath(`${name}-${theme}.png`) });

    await openPage(page, "customer_statement");
    const customers = new StatementScreen(page, "customer_statement");
    await expect(customers.summary).toBeVisible();
    expect(await fits()).toBe(true);
    await shot("customers-summary");
    if (theme === "dark") {
      // The cards and the share bar follow the theme on screen and print on white.
      const ground = () => page.getByTestId("share-bar").evaluate((el) => getComputedStyle(el).backgroundColor);
      expect(await ground()).toBe("rgb(36, 21, 32)");
      await page.emulateMedia({ media: "print" });
      expect(await ground()).toBe("rgb(255, 255, 255)");
      await page.emulateMedia({ media: "screen" });
    }
    await customers.mode("👤 كشف فردي");
    await customers.choose("سلمى");
    expect(await fits()).toBe(true);
    await shot("customer-statement");

    await openPage(page, "barber_statement");
    const barbers = new StatementScreen(page, "barber_statement");
    await barbers.choose("لمى");
    expect(await fits()).toBe(true);
    await shot("barber-statement");
    await barbers.button("💵 تسوية / دفع للصانعة").click();
    const payout = new PayoutDialog(page, "لمى");
    await payout.currency("دولار أمريكي");
    await expect(payout.conversion).toBeVisible();
    await shot("payout");
  });
}
