// The header's day navigator with its typed date and month calendar, and the help button.
import { invokeNative, openApp } from "../pages/app";
import { failCommand } from "../pages/faults";
import { Header } from "../pages/header";
import { insertUsers, owner } from "../pages/users";
import { expect, test } from "../support/fixtures";

test("the day navigator moves by day, takes a typed date and picks days in the month calendar", async ({ page, devhost }) => {
  await openApp(page, devhost);
  await insertUsers(page, [owner]);
  for (const [id, date] of [["a1", "2026-03-10"], ["a2", "2026-03-10"], ["a3", "2026-03-21"]]) {
    const row = { id, customer_id: "walk_in", date, start_time: "10:00", duration_minutes: 30, created_at: "2026-03-01T08:00:00.000Z" };
    await invokeNative(page, "insert_row", { collection: "appointments", json: JSON.stringify(row) });
  }
  const login = await openApp(page, devhost);
  await login.press(owner.pin);
  const header = new Header(page);
  const todayButton = page.getByTitle("العودة إلى اليوم");
  const todayText = await header.dateField.inputValue();
  await expect(todayButton).not.toHaveClass(/bg-primary/);

  // A typed date is taken once it is a real day; an impossible one is marked and changes nothing.
  await header.dateField.fill("31/04/2026");
  await expect(header.dateField).toHaveAttribute("aria-invalid", "true");
  await expect(header.calendarButton).not.toContainText("نيسان 2026");
  await header.dateField.fill("5/3/2026");
  await expect(header.calendarButton).toHaveText("🗓️ الخميس 5 آذار 2026");
  await expect(header.dateField).not.toHaveAttribute("aria-invalid", "true");
  await expect(todayButton).toHaveClass(/bg-primary/);

  await header.nextDay();
  await expect(header.dateField).toHaveValue("06/03/2026");
  await header.previousDay();
  await header.previousDay();
  await expect(header.dateField).toHaveValue("04/03/2026");

  // The month of the selected day: Saturday first (1 March 2026 is a Sunday), dots on booked days.
  await header.calendarButton.click();
  const calendar = page.getByRole("dialog", { name: "التقويم الشهري" });
  await expect(calendar).toContainText("آذار 2026");
  const cells = calendar.locator(".grid-cols-7").nth(1).locator(":scope > *");
  await expect(cells.first()).toBeEmpty();
  await expect(cells.nth(1)).toHaveText("1");
  await expect(calendar.getByRole("button", { name: "10", exact: true })).toHaveAttribute("title", "2 موعداً في هذا اليوم");
  await expect(calendar.getByRole("button", { name: "21", exact: true })).toHaveAttribute("title", "1 موعداً في هذا اليوم");
  await expect(calendar.getByRole("button", { name: "11", exact: true })).toHaveAttribute("title", "لا مواعيد");
  await calendar.getByTitle("الشهر التالي").click();
  await expect(calendar).toContainText("نيسان 2026");
  await calendar.getByTitle("الشهر السابق").click();
  await calendar.getByTitle("الشهر السابق").click();
  await expect(calendar).toContainText("شباط 2026");
  await calendar.getByRole("button", { name: "28", exact: true }).click();
  await expect(calendar).toBeHidden();
  await expect(header.dateField).toHaveValue("28/02/2026");

  await header.today();
  await expect(header.dateField).toHaveValue(todayText);
  await expect(todayButton).not.toHaveClass(/bg-primary/);
});

test("help opens the index of the shipped help, and a page's help button its own page", async ({ page, devhost }) => {
  await openApp(page, devhost);
  await insertUsers(page, [owner]);
  const login = await openApp(page, devhost);
  await login.press(owner.pin);
  const calls: { cmd: string; args: unknown }[] = [];
  await page.route("**/invoke", async (route) => {
    const body = route.request().postDataJSON() as { cmd: string; args: unknown };
    if (body.cmd === "open_help" || body.cmd === "open_external") calls.push(body);
    await route.fallback();
  });
  await new Header(page).help.click();
  await expect.poll(() => calls.at(0)).toEqual({ cmd: "open_help", args: { page: "index.html" } });
  await page.getByRole("button", { name: "مساعدة: الرئيسية" }).click();
  await expect.poll(() => calls.map((c) => c.args)).toContainEqual({ page: "01.html" });

  // Without the shipped document the same page opens from the maker's online help.
  await failCommand(page, "open_help", "الملف غير موجود");
  calls.length = 0;
  await page.getByRole("button", { name: "مساعدة: الرئيسية" }).click();
  await expect
    .poll(() => calls)
    .toEqual([{ cmd: "open_external", args: { url: "https://downloads.orventa.example/dezadadora/help/01.html" } }]);
});
