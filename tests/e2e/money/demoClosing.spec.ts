// The demo salon loaded from the settings page: every day it closed reads as closed at the drawer's
// balance, matched and without a warning, on the closing page and in the database.
import type { Page } from "@playwright/test";
import { salonToday } from "../pages/booking";
import { Header } from "../pages/header";
import { closingInBothThemes, ClosingScreen, drawerAt, sypText } from "../pages/money";
import { demoConfirmation, SettingsPage } from "../pages/settings";
import { openAs, openPage } from "../pages/staff";
import { overflowing } from "../support/layout";
import { sqlite } from "../support/sqlite";
import { expect, test } from "../support/fixtures";

const money = sypText;

async function previousDay(page: Page, day: string): Promise<void> {
  await new Header(page).previousDay();
  const [y, m, d] = day.split("-");
  await expect(new Header(page).dateField).toHaveValue(`${d}/${m}/${y}`);
}

test("the demo's closed days read unchanged, each closed at the drawer's balance", async ({ page, devhost }, testInfo) => {
  test.setTimeout(180_000);
  await page.setViewportSize({ width: 1024, height: 700 });
  await openAs(page, devhost, { theme: "light" });
  const settings = await SettingsPage.open(page);
  await page.getByRole("button", { name: "🎬 تحميل السيناريو التجريبي", exact: true }).click();
  const confirm = demoConfirmation(page);
  await confirm.toFinal();
  await confirm.word.fill("سيناريو");
  await confirm.final.button("تحميل بدون حفظ نسخة").click();
  await expect(settings.message).toContainText("✓ تمّ تحميل سيناريو حلب التجريبي بنجاح!");

  // Every closing of the database against the drawer it was closed at.
  const db = devhost.dbPath;
  const closings = (await sqlite(db, "select date, cast(cash_expected as int), cast(cash_actual as int), cast(difference as int), expected_rule from daily_closings order by date")).trim().split("\n");
  expect(closings.length).toBe(29);
  for (const line of closings) {
    const [date = "", expected, actual, difference, rule] = line.split("|");
    expect([Number(expected), Number(actual), difference, rule], date).toEqual([await drawerAt(db, date), await drawerAt(db, date), "0", "1"]);
  }

  // The last three on the closing page: closed, matched, quiet, at the drawer's balance.
  const screen = new ClosingScreen(page);
  await openPage(page, "closing");
  await new Header(page).today();
  for (const n of [1, 2, 3]) {
    const day = salonToday(-n);
    await previousDay(page, day);
    const drawer = await drawerAt(db, day);
    await expect(screen.closed).toBeVisible();
    await expect(screen.expected).toContainText(money(drawer));
    await expect(screen.root.getByTestId("closed-expected")).toHaveText(`النقد المتوقع عند الإغلاق: ${money(drawer)}`);
    await expect(screen.root.getByTestId("closed-difference")).toHaveText(`الفرق: ${money(0)} (مطابق)`);
    await expect(screen.warning).toHaveCount(0);
  }

  // Yesterday's page, light and dark, kept to be looked at.
  await new Header(page).today();
  await previousDay(page, salonToday(-1));
  await closingInBothThemes(page, async (theme) => {
    await expect(screen.closed).toBeVisible();
    expect(await overflowing(page)).toEqual([]);
    await page.locator("main").evaluate((m) => m.scrollTo(0, 0));
    await page.screenshot({ path: testInfo.outputPath(`demo-closing-${theme}-top.png`) });
    await screen.closed.scrollIntoViewIfNeeded();
    await page.screenshot({ path: testInfo.outputPath(`demo-closing-${theme}-closed.png`) });
  });
});
