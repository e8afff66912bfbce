// A phone as people write it: saved with blanks, a dash and Arabic-Indic digits, it is found by the
// same number typed plainly, with the country code, or in either script, on the customers page, in
// the booking's customer picker and among the statements' chips; typed or shown, its groups are
// drawn from left to right in the order written.
import { AppointmentsScreen } from "../pages/booking";
import { CustomersPage, insertRow } from "../pages/customers";
import { drawnGroups } from "../pages/drawing";
import { SalonDataCard, SettingsPage } from "../pages/settings";
import { ModalDialog } from "../pages/dialogs";
import { StatementScreen } from "../pages/statements";
import { openPage } from "../pages/staff";
import { sqlite } from "../support/sqlite";
import { expect, test } from "../support/fixtures";

const others = [
  { id: "c-noor", name: "نور", phone: "0933111222" },
  { id: "c-rima", name: "ريما", phone: "+963 955 000 111" },
];

// The searches that must find her, and one that must not.
const finds = ["0944123456", "+963944123456", "00963 944 123", "٠٩٤٤١٢٣٤٥٦", "412-3456"];
const missing = "0955 123";

test("a phone saved as «٠٩٤ ٤١٢-٣٤٥٦» is found by 0944123456 and +963944123456 on the customers page, the booking's picker and the statements' chips", async ({ page, devhost }) => {
  const customers = await CustomersPage.open(page, devhost, { customers: others });
  await customers.button("+ زبونة جديدة").click();
  const form = new ModalDialog(page, "زبونة جديدة");
  await form.root.getByPlaceholder("اسم الزبونة").fill("هيا");
  await form.root.getByPlaceholder("09XXXXXXXX").fill("٠٩٤ ٤١٢-٣٤٥٦");
  await form.button("إضافة").click();
  await expect(form.root).toBeHidden();
  // Stored as typed, with Latin digits; every search below goes by the number's key.
  expect(await sqlite(devhost.dbPath, "select phone from customers where name = 'هيا'")).toBe("094 412-3456");

  for (const text of finds) {
    await customers.search.fill(text);
    await expect(customers.rows, text).toHaveCount(1);
    await expect(customers.rows.first()).toContainText("هيا");
  }
  await customers.search.fill(missing);
  await expect(customers.rows).toHaveCount(0);
  // A number that stands stored with the country code is found by its local form too.
  await customers.search.fill("0955000111");
  await expect(customers.rows).toHaveCount(1);
  await expect(customers.rows.first()).toContainText("ريما");

  await openPage(page, "appointments");
  const booking = await new AppointmentsScreen(page).openNew();
  for (const text of finds) {
    const offered = await booking.searchCustomers(text);
    await expect(offered, text).toHaveCount(1);
    await expect(offered.first()).toContainText("هيا");
  }
  await expect(await booking.searchCustomers(missing)).toHaveCount(0);
  await booking.close();

  await openPage(page, "customer_statement");
  const statement = new StatementScreen(page, "customer_statement");
  await statement.mode("👤 كشف فردي");
  for (const text of ["+963944123456", "٠٩٤٤ ١٢٣ ٤٥٦"]) {
    const chips = await statement.searchChips(text);
    await expect(chips, text).toHaveText(["هيا"]);
  }
});

test("«٠٩٤ ٤١٢-٣٤٥٦» is drawn in the order of its groups in the customers' search, the form, the settings' mobile field and a partner's line", async ({ page, devhost }) => {
  const typed = "٠٩٤ ٤١٢-٣٤٥٦";
  const inOrder = ["٠٩٤", "٤١٢", "٣٤٥٦"];
  const customers = await CustomersPage.open(page, devhost, {
    customers: [{ id: "c-haya", name: "هيا", phone: "094 412-3456" }],
    before: () => insertRow(page, "partners", { id: "p-1", name: "سعاد", share_percent: 50, phone: typed, created_at: "2026-01-01T00:00:00.000Z" }),
  });
  await customers.search.fill(typed);
  await expect(customers.rows).toHaveCount(1);
  expect(await drawnGroups(customers.search, typed)).toEqual(inOrder);
  // Latin digits on the right-to-left page too; the row shows the saved number in its order.
  await customers.search.fill("094 412-3456");
  expect(await drawnGroups(customers.search, "094 412-3456")).toEqual(["094", "412", "3456"]);
  expect(await drawnGroups(customers.rows.first(), "094 412-3456")).toEqual(["094", "412", "3456"]);
  // A name is still drawn as a name, from the field's right edge.
  await customers.search.fill("هيا");
  await expect(customers.search).toHaveCSS("direction", "rtl");

  await customers.button("+ زبونة جديدة").click();
  const form = new ModalDialog(page, "زبونة جديدة");
  const phone = form.root.getByPlaceholder("09XXXXXXXX");
  await phone.fill(typed);
  expect(await drawnGroups(phone, typed)).toEqual(inOrder);
  await form.close();

  await openPage(page, "partners");
  expect(await drawnGroups(page.locator('[data-page-id="partners"]'), typed)).toEqual(inOrder);

  await SettingsPage.open(page);
  const mobile = new SalonDataCard(page).field("رقم موبايل صاحبة الصالون");
  await mobile.fill(typed);
  expect(await drawnGroups(mobile, typed)).toEqual(inOrder);
});
