// The owner's users card: the form's checks in their order with their texts, adding an account
// that then logs in, disabling and enabling, the last owner's role and a failed save.
import { hashPin } from "../../../ui/core/pin";
import { openApp } from "../pages/app";
import { ModalDialog, nextNativeBox } from "../pages/dialogs";
import { failCommand } from "../pages/faults";
import { Sidebar } from "../pages/sidebar";
import { insertUsers, owner, type TestUser } from "../pages/users";
import { sqlite } from "../support/sqlite";
import type { Page } from "@playwright/test";
import { expect, test } from "../support/fixtures";

const staff: TestUser[] = [
  owner,
  { id: "u-mona", username: "mona", display_name: "منى", role: "manager", pin: "4444" },
  { id: "u-old", username: "old", display_name: "قديمة", role: "reception", pin: "8642", is_active: false },
  { id: "u-legacy", username: "legacy", display_name: "قديمة جداً", role: "reception", pin: "", storedPin: "7777" },
];

async function openUsers(page: Page, devhost: Parameters<typeof openApp>[1]) {
  await openApp(page, devhost);
  await insertUsers(page, staff);
  const login = await openApp(page, devhost);
  await login.press(owner.pin);
  const sidebar = new Sidebar(page);
  await sidebar.open("إعدادات التطبيق");
  const card = page.getByTestId("users-section");
  await expect(card.getByRole("heading", { name: "المستخدمات والصلاحيات" })).toBeVisible();
  return { login, sidebar, card, row: (username: string) => card.locator(`[data-user="${username}"]`) };
}

test("the form checks in order, then adds an account that logs in with its PIN", async ({ page, devhost }) => {
  const { login, sidebar, card, row } = await openUsers(page, devhost);
  // The start-up converted the legacy plain PIN to its digest.
  expect(await sqlite(devhost.dbPath, "select pin_hash from users where id = 'u-legacy'")).toBe(hashPin("7777"));
  await expect(row("admin")).toContainText("أنتِ");
  await expect(row("old")).toContainText("معطّلة");

  await card.getByRole("button", { name: "+ إضافة مستخدمة" }).click();
  const form = new ModalDialog(page, "إضافة مستخدمة");
  // The dialog's layer covers the whole window, not only the page it was opened from.
  await page.waitForTimeout(400);
  expect(await page.locator(".modal-shell").boundingBox()).toEqual({ x: 0, y: 0, ...page.viewportSize() });
  const save = form.button("إضافة المستخدمة");
  const name = form.root.getByPlaceholder("مثال: ريم الاستقبال");
  const username = form.root.getByPlaceholder("مثال: reem");
  const pin = form.root.getByPlaceholder("••••");
  const expectError = async (text: string) => {
    await save.click();
    await expect(form.error).toHaveText(text);
  };

  await expectError("الاسم المعروض مطلوب");
  await name.fill("ريم");
  await expectError("اسم المستخدمة مطلوب");
  await username.fill(" mona ");
  await expectError("اسم المستخدمة مستخدم بالفعل");
  await username.fill("old");
  await expectError("اسم المستخدمة مستخدم بالفعل");
  await username.fill("reem");
  await expectError("الرقم السري يجب أن يكون 4 أرقام بالضبط");
  for (const typed of ["123", "12345", "12a4"]) {
    await pin.fill(typed);
    await expectError("الرقم السري يجب أن يكون 4 أرقام بالضبط");
  }
  const pinTaken = "هذا الرقم السري مستخدم بالفعل لحساب آخر — يجب أن يكون لكل حساب رقم سري فريد";
  await pin.fill("8642"); // a disabled account's
  await expectError(pinTaken);
  await pin.fill("۷۷۷۷"); // the converted legacy PIN, in Eastern Arabic digits
  await expectError(pinTaken);

  await form.root.getByRole("button", { name: /^مخصص/ }).click();
  const pages = form.root.getByTestId("custom-pages");
  await expect(pages).toContainText("(0 مختار)");
  await pin.fill(" ٢٤٦٨ ");
  await expectError("اختاري قسماً واحداً على الأقل لإتاحته لهذه المستخدمة المخصصة");
  await pages.getByRole("button", { name: "اختيار الكل" }).click();
  await expect(pages).toContainText("(19 مختار)");
  await expect(pages.getByRole("checkbox", { name: "إعدادات التطبيق" })).toHaveCount(0);
  await pages.getByRole("button", { name: "إلغاء اختيار الكل" }).click();
  await expect(pages).toContainText("(0 مختار)");
  await expect(pages.getByRole("checkbox", { name: /الرئيسية/ })).toBeChecked();
  await expect(pages.getByRole("checkbox", { name: /الرئيسية/ })).toBeDisabled();
  await pages.getByRole("checkbox", { name: "قائمة الزبونات" }).check();
  // Away from custom and back keeps the choice.
  await form.root.getByRole("button", { name: /^مديرة/ }).click();
  await expect(pages).toBeHidden();
  await form.root.getByRole("button", { name: /^مخصص/ }).click();
  await expect(pages).toContainText("(1 مختار)");

  await save.click();
  await expect(form.root).toBeHidden();
  await expect(row("reem")).toContainText("ريم");
  await expect(row("reem")).toContainText("مخصص");
  await expect(row("reem")).toContainText("نشطة");
  expect(await sqlite(devhost.dbPath, "select role, allowed_pages, pin_hash, is_active from users where username = 'reem'")).toBe(
    `custom|["dashboard","customers"]|${hashPin("2468")}|1`,
  );
  expect(await sqlite(devhost.dbPath, "select details from activity_log where action = 'add'")).toBe("سلمى أضافت المستخدمة ريم");

  // The PIN typed in Arabic-Indic digits is the one the keypad types.
  await sidebar.logout();
  await login.press("2468");
  await expect(sidebar.userName).toHaveText("ريم");
  expect(await sidebar.pageIds()).toEqual(["dashboard", "customers"]);
});

test("disabling and enabling, the last owner's role and a failed save", async ({ page, devhost }) => {
  const { card, row } = await openUsers(page, devhost);

  // Her own account: a message box, nothing else.
  let box = nextNativeBox(page, true);
  await row("admin").getByRole("button", { name: "تعطيل" }).click();
  expect(await box).toBe("لا يمكنك تعطيل حسابك الحالي.");
  await expect(row("admin")).toContainText("نشطة");

  // Another account: asked first; "no" does nothing, "yes" disables.
  box = nextNativeBox(page, false);
  await row("mona").getByRole("button", { name: "تعطيل" }).click();
  expect(await box).toBe('تعطيل المستخدمة "منى"؟ لن تتمكن من تسجيل الدخول.');
  await expect(row("mona")).toContainText("نشطة");
  box = nextNativeBox(page, true);
  await row("mona").getByRole("button", { name: "تعطيل" }).click();
  await box;
  await expect(row("mona")).toContainText("معطّلة");
  expect(await sqlite(devhost.dbPath, "select is_active from users where id = 'u-mona'")).toBe("0");

  // Enabling asks nothing.
  let asked = false;
  page.once("dialog", (d) => {
    asked = true;
    void d.dismiss();
  });
  await row("mona").getByRole("button", { name: "تفعيل" }).click();
  await expect(row("mona")).toContainText("نشطة");
  expect(asked).toBe(false);
  page.removeAllListeners("dialog");

  // The only active owner cannot give herself another role; her PIN stays when the field is empty.
  await row("admin").getByRole("button", { name: "تعديل" }).click();
  const form = new ModalDialog(page, "تعديل مستخدمة");
  await form.root.getByRole("button", { name: /^مديرة/ }).click();
  await form.button("حفظ التعديلات").click();
  await expect(form.error).toHaveText("لا يمكن تغيير دور آخر صاحبة صالون نشطة في النظام.");
  await form.close();
  expect(await sqlite(devhost.dbPath, "select role, pin_hash from users where id = 'u-owner'")).toBe(`owner|${hashPin(owner.pin)}`);

  // A save that the native side refuses: the form stays, with the reason, and can be tried again.
  await failCommand(page, "apply_writes", "database is locked", 1);
  await row("mona").getByRole("button", { name: "تعديل" }).click();
  const edit = new ModalDialog(page, "تعديل مستخدمة");
  await edit.root.getByPlaceholder("مثال: ريم الاستقبال").fill("منى المديرة");
  await edit.button("حفظ التعديلات").click();
  await expect(edit.error).toHaveText("تعذّر حفظ المستخدمة: database is locked");
  await expect(edit.button("حفظ التعديلات")).toBeEnabled();
  await edit.button("حفظ التعديلات").click();
  await expect(edit.root).toBeHidden();
  await expect(row("mona")).toContainText("منى المديرة");
  expect(await sqlite(devhost.dbPath, "select display_name, pin_hash from users where id = 'u-mona'")).toBe(
    `منى المديرة|${hashPin("4444")}`,
  );
  await expect(card).toBeVisible();
});
