// The first start (the owner chooses her PIN twice), logging in and out, wrong PINs, the PIN typed
// on the keyboard, and a login whose read fails.
import { hashPin } from "../../../ui/core/pin";
import { openApp } from "../pages/app";
import { ModalDialog } from "../pages/dialogs";
import { DemoOffer, OnboardingTour } from "../pages/settings";
import { Sidebar } from "../pages/sidebar";
import { insertUsers, owner } from "../pages/users";
import { sqlite } from "../support/sqlite";
import { expect, test } from "../support/fixtures";

test("the first start asks for the owner's PIN twice, then opens the main layout", async ({ page, devhost }) => {
  const login = await openApp(page, devhost);
  await expect(login.recoveryLink).toBeHidden();
  expect(await sqlite(devhost.dbPath, "select count(*) from users")).toBe("0");

  // Two different entries start the choice again.
  await login.press("1234");
  await expect(login.prompt).toHaveText("أعيدي إدخال الرمز نفسه للتأكيد");
  await login.press("4321");
  await expect(login.status).toHaveText("الرمزان غير متطابقين — اختاري الرمز من جديد");
  await expect(login.prompt).toContainText("اختاري رمز دخول صاحبة الصالون");
  expect(await sqlite(devhost.dbPath, "select count(*) from users")).toBe("0");

  await login.chooseOwnerPin("2468");
  // The first run's demo offer, answered with the empty start, then the tour, skipped.
  await new DemoOffer(page).button("البدء بقاعدة فارغة").click();
  await new OnboardingTour(page).button("تخطي الجولة ←").click();
  const sidebar = new Sidebar(page);
  await expect(sidebar.root).toBeVisible();
  await expect(sidebar.userName).toHaveText("صاحبة الصالون");
  await expect(sidebar.userRole).toHaveText("صاحبة الصالون");
  await expect(page.getByRole("heading", { level: 1, name: "الرئيسية" })).toBeVisible();
  expect(await sqlite(devhost.dbPath, "select username, role, is_active, pin_hash from users")).toBe(
    `admin|owner|1|${hashPin("2468")}`,
  );
  expect(await sqlite(devhost.dbPath, "select action, entity_type, details from activity_log")).toBe(
    "login|user|صاحبة الصالون",
  );

  // The PIN chosen is the one that logs her in again; no PIN is shown anywhere.
  await sidebar.logout();
  await expect(login.root).toBeVisible();
  await expect(login.recoveryLink).toBeVisible();
  await expect(login.prompt).toHaveText("أدخل رمز الدخول");
  await expect(page.getByText("2468")).toHaveCount(0);
  await login.press("2468");
  await expect(sidebar.root).toBeVisible();
});

test("a wrong PIN turns the dots red with the error line and empties the entry", async ({ page, devhost }) => {
  await openApp(page, devhost);
  await insertUsers(page, [owner, { id: "u-off", username: "old", display_name: "قديمة", role: "manager", pin: "8642", is_active: false }]);
  const login = await openApp(page, devhost);

  await login.press("9999");
  await login.expectFailed();
  await expect(login.filledDots).toHaveCount(0);

  // "⌫" leaves the red state; the next digit ends it with one dot filled.
  await login.press("⌫");
  await login.expectFailed();
  await login.press("1");
  await login.expectNotFailed();
  await expect(login.status).toHaveText("");
  await expect(login.filledDots).toHaveCount(1);
  await login.press("⌫");

  // Four digits are being checked: "⌫" in that moment changes nothing, and the four are checked.
  await login.press("999");
  const dotsRightAfter = await page.evaluate(async () => {
    const key = (name: string) => document.querySelector<HTMLButtonElement>(`[data-testid="pin-keypad"] button[aria-label="${name}"]`);
    const rendered = () => new Promise((done) => setTimeout(done, 0));
    key("9")?.click();
    await rendered();
    key("حذف")?.click();
    await rendered();
    return document.querySelectorAll('[data-testid="pin-dots"] [data-filled]').length;
  });
  expect(dotsRightAfter).toBe(4);
  await login.expectFailed();
  await expect(login.filledDots).toHaveCount(0);

  // A disabled account's PIN is refused like one that nobody has.
  await login.press("8642");
  await login.expectFailed();

  await login.press(owner.pin);
  await expect(new Sidebar(page).userName).toHaveText(owner.display_name);
});

test("the keyboard types on the keypad: digits of either script, Backspace, Enter; the recovery dialog keeps its own keys", async ({ page, devhost }) => {
  await openApp(page, devhost);
  await insertUsers(page, [owner]);
  const login = await openApp(page, devhost);

  // Latin and Arabic-Indic digits fill the dots; Backspace takes the last one back.
  await login.type("1");
  await expect(login.filledDots).toHaveCount(1);
  await login.type("٢", "3");
  await expect(login.filledDots).toHaveCount(3);
  await login.type("Backspace");
  await expect(login.filledDots).toHaveCount(2);
  await login.type("Backspace", "Backspace", "Backspace");
  await expect(login.filledDots).toHaveCount(0);

  // Four digits typed wait their moment before the check; Enter checks them at once (the page's
  // clock stands still here, so only Enter can start the check).
  await page.clock.install();
  await page.clock.pauseAt(Date.now() + 60_000);
  await login.type("٩٩٩٩");
  await expect(login.filledDots).toHaveCount(4);
  await login.type("Enter");
  await login.expectFailed();
  await expect(login.filledDots).toHaveCount(0);
  await page.clock.resume();

  // Over the recovery dialog the keys go to its code field, none to the keypad.
  await login.recoveryLink.click();
  const dialog = new ModalDialog(page, "استعادة رمز الدخول");
  const codeField = dialog.root.getByPlaceholder("الصق كود الاستعادة هنا...");
  await codeField.focus();
  await login.type("12٣", "Backspace");
  await expect(codeField).toHaveValue("12");
  await expect(login.filledDots).toHaveCount(0);
  await dialog.close();
  await expect(dialog.root).toBeHidden();

  // Back on the keypad, the owner's PIN typed in Arabic-Indic digits logs her in.
  await login.type([...owner.pin].map((d) => "٠١٢٣٤٥٦٧٨٩"[Number(d)]).join(""));
  await expect(new Sidebar(page).userName).toHaveText(owner.display_name);
});

test("a login whose read fails says so and clears the entry", async ({ page, devhost }) => {
  await openApp(page, devhost);
  await insertUsers(page, [owner]);
  const login = await openApp(page, devhost);

  // The native core goes away under the open page: every command now fails.
  await devhost.stop();
  await login.press(owner.pin);
  await expect(login.status).toHaveText("تعذّر التحقق من الرمز — حاولي مجدداً");
  await expect(login.filledDots).toHaveCount(0);
  await login.expectNotFailed();
});
