// The birthdays tab and its WhatsApp greetings, as the devhost records the opened addresses, and
// the screenshots of the page and the form in both themes.
import type { Page } from "@playwright/test";
import { invokeNative } from "../pages/app";
import { ModalDialog } from "../pages/dialogs";
import { CustomersPage, devhostRecords, type TestCustomer } from "../pages/customers";
import { expect, test } from "../support/fixtures";

// Each test starts the interface over its own rows and walks a whole task through it; on a loaded
// machine that is more than the runner's default allows.
test.describe.configure({ timeout: 240_000 });

/** The browser's local date moved by `days`, as YYYY-MM-DD with the given year. */
async function localDate(page: Page, days: number, year = 1990): Promise<string> {
  return page.evaluate(
    ({ days, year }) => {
      const d = new Date();
      d.setDate(d.getDate() + days);
      return `${year}-${String(d.getMonth() + 1).padStart(2, "0")}-${String(d.getDate()).padStart(2, "0")}`;
    },
    { days, year },
  );
}

test("birthdays of the window, nearest first, and a greeting opened once in WhatsApp", async ({ page, devhost }) => {
  await page.goto(devhost.url);
  const customers: TestCustomer[] = [
    { id: "c-today", name: "ريم", birthday: await localDate(page, 0), phone: "٠٩٤٤١٢٣٤٥٦", is_vip: true },
    { id: "c-tomorrow", name: "هدى", birthday: await localDate(page, 1), whatsapp: "+963 933 111 222", phone: "0112223344" },
    { id: "c-later", name: "سلمى", birthday: await localDate(page, 12), phone: "0955000111" },
    { id: "c-land", name: "لمى", birthday: await localDate(page, 3), phone: "0112223344" },
  ];
  const page1 = await CustomersPage.open(page, devhost, {
    customers,
    before: async () => {
      await invokeNative(page, "set_setting", { key: "salon_name", value: "صالون الياسمين" });
      await invokeNative(page, "set_setting", { key: "wa_template_birthday", value: "كل عام وأنتِ بخير يا {اسم الزبونة} — {اسم الصالون}" });
    },
  });
  await page1.tab("🎂 أعياد الميلاد").click();
  const list = page1.root.getByRole("list", { name: "أعياد الميلاد" }).getByRole("listitem");
  await expect(list).toHaveCount(3);
  await expect(list.nth(0)).toContainText("ريم");
  await expect(list.nth(0)).toContainText("🎉 اليوم!");
  await expect(list.nth(0)).toContainText("⭐ VIP");
  await expect(list.nth(1)).toContainText("باقي 1 يوم");
  await expect(list.nth(1)).toContainText("غداً");
  await expect(list.nth(1)).toContainText("📱 +963 933 111 222");
  await expect(list.nth(2)).toContainText("لمى");
  await expect(list.nth(2).getByRole("button", { name: "🎁 تهنئة واتساب" })).toBeDisabled();
  await expect(list.nth(2).getByRole("button")).toHaveAttribute("title", "لا يوجد رقم واتساب صالح لهذه الزبونة");

  // Without a handler for the scheme the web address opens; with one, the app's link.
  await list.nth(0).getByRole("button", { name: "🎁 تهنئة واتساب" }).click();
  await expect(list.nth(0).getByRole("button")).toHaveText("✓ تم الفتح");
  await invokeNative(page, "devhost_register_scheme", { scheme: "whatsapp" });
  await list.nth(1).getByRole("button", { name: "🎁 تهنئة واتساب" }).click();
  await expect(list.nth(1).getByRole("button")).toHaveText("✓ تم الفتح");
  const text = (name: string) => encodeURIComponent(`كل عام وأنتِ بخير يا ${name} — صالون الياسمين`);
  expect((await devhostRecords(page)).opened).toEqual([
    `https://api.whatsapp.com/send?phone=963944123456&text=${text("ريم")}`,
    `whatsapp://send?phone=963933111222&text=${text("هدى")}`,
  ]);

  // A wider window, typed in Arabic digits and clamped.
  const days = page1.root.getByPlaceholder("أيام");
  await days.fill("٤٥");
  await days.press("Enter");
  await expect(days).toHaveValue("30");
  await expect(list).toHaveCount(4);
  await page1.root.getByRole("button", { name: "اليوم", exact: true }).click();
  await expect(list).toHaveCount(1);
});

test("screenshots of the page and the form, light and dark", async ({ page, devhost }, testInfo) => {
  await page.setViewportSize({ width: 1024, height: 700 });
  const customers = await CustomersPage.open(page, devhost, {
    customers: [
      { id: "c1", name: "ريم سالم", phone: "0944123456", email: "reem@example.com", birthday: "1990-05-01", is_vip: true, visit_count: 12, total_paid: 450000 },
      { id: "c2", name: "هدى الأحمد", phone: "0933111222", visit_count: 3, total_paid: 90000 },
      { id: "c3", name: "أم سامر", visit_count: 0 },
    ],
  });
  for (const theme of ["light", "dark"] as const) {
    await page.evaluate((t) => document.documentElement.setAttribute("data-theme", t), theme);
    await expect(customers.rows).toHaveCount(3);
    await page.screenshot({ path: testInfo.outputPath(`customers-page-${theme}.png`) });
    await customers.row("ريم سالم").getByRole("button", { name: "تعديل" }).click();
    const form = new ModalDialog(page, "تعديل زبونة");
    await expect(form.root.getByPlaceholder("اسم الزبونة")).toHaveValue("ريم سالم");
    await page.screenshot({ path: testInfo.outputPath(`customer-form-${theme}.png`) });
    await form.button("إلغاء").click();
  }
});
