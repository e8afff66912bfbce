// Enter in a one-line field saves its form, as the form's main button does: in the service, the
// customer and the barber forms; a part of a form with its own button (a new category) takes its
// Enter; never in a multi-line field, and never a second time while the save runs.
import { CustomersPage } from "../pages/customers";
import { ModalDialog } from "../pages/dialogs";
import { BarbersScreen, holdCommand, openAs, openPage, ServicesScreen } from "../pages/staff";
import { sqlite } from "../support/sqlite";
import { expect, test } from "../support/fixtures";

test("Enter saves the service form, and adds the category typed in its own field", async ({ page, devhost }) => {
  await openAs(page, devhost);
  await openPage(page, "services");
  const form = await new ServicesScreen(page).openNew();
  await form.newCategory.fill("سهرات");
  await form.newCategory.press("Enter");
  await expect(form.category.locator("option", { hasText: "سهرات" })).toHaveCount(1);
  await expect(form.root).toBeVisible();

  await form.name.fill("تسريحة سهرة");
  await form.price.fill("٢٥٠٠٠");
  await form.price.press("Enter");
  await expect(form.root).toBeHidden();
  expect(await sqlite(devhost.dbPath, "select count(*), price from services where name = 'تسريحة سهرة'")).toBe("1|25000.0");
  expect(await sqlite(devhost.dbPath, "select count(*) from service_categories where name = 'سهرات'")).toBe("1");
});

test("Enter saves the customer form once while its save runs, and makes a new line in the notes", async ({ page, devhost }) => {
  const customers = await CustomersPage.open(page, devhost);
  await customers.button("+ زبونة جديدة").click();
  const form = new ModalDialog(page, "زبونة جديدة");
  const name = form.root.getByPlaceholder("اسم الزبونة");
  await name.fill("ريم سالم");
  const notes = form.root.getByPlaceholder("حساسية، تفضيلات...");
  await notes.fill("حساسية");
  await notes.press("Enter");
  await notes.pressSequentially("عطر");
  await expect(notes).toHaveValue("حساسية\nعطر");
  await expect(form.root).toBeVisible();

  const write = await holdCommand(page, "apply_writes");
  await name.press("Enter");
  await write.held;
  await expect(form.button("إضافة")).toBeDisabled();
  await name.press("Enter");
  write.release();
  await expect(form.root).toBeHidden();
  expect(await sqlite(devhost.dbPath, "select count(*), notes from customers where name = 'ريم سالم'")).toBe("1|حساسية\nعطر");
});

test("Enter saves the barber form from her name", async ({ page, devhost }) => {
  await openAs(page, devhost);
  await openPage(page, "barbers");
  const form = await new BarbersScreen(page).openNew();
  await form.name.fill("سلمى");
  await form.name.press("Enter");
  await expect(form.root).toBeHidden();
  expect(await sqlite(devhost.dbPath, "select count(*) from barbers where name = 'سلمى'")).toBe("1");
});
