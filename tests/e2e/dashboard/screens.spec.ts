// The home page light and dark at the window's smallest size and at a common laptop size, for the
// owner (thirteen tiles) and for reception (six). The screenshots are kept to be looked at; nothing
// may run out of its tile or the window.
import { DashboardScreen } from "../pages/dashboard";
import { LoginScreen } from "../pages/loginScreen";
import { openAs } from "../pages/staff";
import { owner, type TestUser } from "../pages/users";
import { expect, test } from "../support/fixtures";
import { salon, today } from "./fixture";

const reception: TestUser = { id: "u-reception", username: "reem", display_name: "ريم", role: "reception", pin: "3333" };
const sizes = [
  { width: 1024, height: 700 },
  { width: 1280, height: 800 },
];

for (const theme of ["light", "dark"] as const) {
  test(`the home page, ${theme}`, async ({ page, devhost }, testInfo) => {
    test.setTimeout(180_000);
    await page.clock.setFixedTime(today);
    const sidebar = await openAs(page, devhost, { theme, rows: salon, users: [owner, reception] });
    await expect(page.locator("html")).toHaveAttribute("data-theme", theme);
    const home = new DashboardScreen(page);
    for (const [who, tiles] of [["owner", 13], ["reception", 6]] as const) {
      if (who === "reception") {
        await sidebar.logout();
        await new LoginScreen(page).press(reception.pin);
      }
      await expect(home.tiles).toHaveCount(tiles);
      for (const size of sizes) {
        await page.setViewportSize(size);
        // The page fades in; the picture is taken once every animation has ended.
        await page.evaluate(() => Promise.all(document.getAnimations().map((a) => a.finished)));
        expect(await home.overflowing(), `${who} ${size.width}`).toEqual([]);
        await page.mouse.move(0, 0);
        const name = `dashboard-${who}-${size.width}x${size.height}-${theme}`;
        await page.screenshot({ path: testInfo.outputPath(`${name}.png`) });
        // The lower cards, the page scrolled to its end.
        await page.locator("main").evaluate((main) => main.scrollTo(0, main.scrollHeight));
        await page.screenshot({ path: testInfo.outputPath(`${name}-end.png`) });
        await page.locator("main").evaluate((main) => main.scrollTo(0, 0));
      }
    }
  });
}
