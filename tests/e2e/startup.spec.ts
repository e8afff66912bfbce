// Opening the interface runs the native start-up: the page shows the product and init_db has
// built the whole schema in the data file.
import { expect, test } from "./support/fixtures";
import { tableCount } from "./support/sqlite";

test("the page starts and init_db creates the 35 tables", async ({ page, devhost }, testInfo) => {
  await page.goto(devhost.url);

  await expect(page.getByRole("heading", { name: "سورفان برو" })).toBeVisible();
  await expect(page.locator("html")).toHaveAttribute("dir", "rtl");
  await expect.poll(() => tableCount(devhost.dbPath).catch(() => 0)).toBe(35);
  await expect(page.getByRole("alert")).toHaveCount(0);

  await page.screenshot({ path: testInfo.outputPath("startup.png") });
});
