// One digit set per line, the display locale's (Arabic-Indic): a customer's row, the booking's
// service tiles, the services' and packages' cards, the closing's summary and the settings' hours.
import { AppointmentsScreen } from "../pages/booking";
import { CustomersPage } from "../pages/customers";
import { ClosingScreen } from "../pages/money";
import { SettingsPage, WorkingHoursCard } from "../pages/settings";
import { openPage, ServicesScreen } from "../pages/staff";
import { expect, test } from "../support/fixtures";

test("counts, durations and hours are written in the digits of the money beside them", async ({ page, devhost }) => {
  const customers = await CustomersPage.open(page, devhost, { customers: [{ id: "c-haya", name: "هيا" }] });
  const row = customers.row("هيا");
  await expect(row.getByText(/زيارة$/)).toHaveText("٠ زيارة");
  await expect(row).toContainText("٠ ل.س");

  // The seeded «قص شعر نسائي»: 500 for 45 minutes.
  await openPage(page, "services");
  await expect(new ServicesScreen(page).card("قص شعر نسائي")).toContainText("٥٠٠ ل.س⏱ ٤٥ دقيقة");
  await openPage(page, "appointments");
  const booking = await new AppointmentsScreen(page).openNew();
  await expect(booking.service("قص شعر نسائي")).toHaveText("قص شعر نسائي٥٠٠ ل.س · ٤٥ دقيقة");
  await booking.close();

  await openPage(page, "closing");
  const summary = new ClosingScreen(page).root.locator("dl").first();
  await expect(summary).toContainText("مواعيد:٠");
  await expect(summary).toContainText("مكتملة:٠");

  await SettingsPage.open(page);
  const sunday = new WorkingHoursCard(page).day(0);
  for (const which of ["فتح", "إغلاق"]) {
    const picker = sunday.getByRole("group", { name: new RegExp(`^${which} `) });
    await expect(picker.getByLabel("الساعة").locator("option:checked")).toHaveText(/^[١-٩][٠-٢]?$/);
    await expect(picker.getByLabel("الدقيقة").locator("option:checked")).toHaveText(/^[٠-٥][٠-٩]$/);
    await expect(picker.getByLabel("الفترة").locator("option:checked")).toHaveText(/^(صباحاً|مساءً)$/);
  }
  await expect(sunday).not.toContainText(/[0-9]|AM|PM/);
});
