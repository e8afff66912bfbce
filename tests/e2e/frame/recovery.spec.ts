// The owner-PIN recovery dialog with codes signed for this installation: refused codes keep the
// dialog open with the native side's reason; a valid one replaces the owner's PIN.
import { hashPin } from "../../../ui/core/pin";
import { invokeNative, openApp } from "../pages/app";
import { ModalDialog } from "../pages/dialogs";
import { forged, makeRecoveryCode } from "../pages/recoveryCodes";
import { Sidebar } from "../pages/sidebar";
import { insertUsers, owner } from "../pages/users";
import { sqlite } from "../support/sqlite";
import { expect, test } from "../support/fixtures";

test("the recovery dialog refuses bad codes with their reasons and resets the owner's PIN with a valid one", async ({
  page,
  devhost,
}, testInfo) => {
  await openApp(page, devhost);
  await insertUsers(page, [owner]);
  const installation = String(await invokeNative(page, "get_installation_code"));
  const newDigest = hashPin("8080");
  const valid = await makeRecoveryCode(installation, newDigest, "2099-12-31");

  const login = await openApp(page, devhost);
  const resets: string[] = [];
  const opened: string[] = [];
  await page.route("**/invoke", async (route) => {
    const body = route.request().postDataJSON() as { cmd: string; args: { code?: string; url?: string } };
    if (body.cmd === "reset_owner_pin") resets.push(body.args.code ?? "");
    if (body.cmd === "open_external") opened.push(body.args.url ?? "");
    await route.fallback();
  });
  await login.recoveryLink.click();
  const dialog = new ModalDialog(page, "استعادة رمز الدخول");
  await expect(dialog.root.getByTestId("installation-code")).toHaveText(installation);

  // The request carries the installation code, through WhatsApp, mail or the clipboard.
  await dialog.button("💬 واتساب").click();
  await expect.poll(() => opened.length).toBe(1);
  const whatsapp = new URL(opened[0]!);
  expect(whatsapp.origin + whatsapp.pathname).toBe("https://wa.me/963944000000");
  expect(whatsapp.searchParams.get("text")).toContain(`رمز الجهاز: ${installation}`);
  expect(whatsapp.searchParams.get("text")).toContain("اسم الصالون: سورفان برو\n");
  await dialog.button("📧 بريد إلكتروني").click();
  await expect.poll(() => opened.length).toBe(2);
  expect(opened[1]).toMatch(/^mailto:support@orventa\.example\?subject=[^&]+&body=.*%0D%0A/);
  await page.context().grantPermissions(["clipboard-read", "clipboard-write"]);
  await dialog.button("نسخ").click();
  await expect(dialog.button("✓ نُسخ")).toBeVisible();
  expect(await page.evaluate(() => navigator.clipboard.readText())).toBe(installation);

  const codeField = dialog.root.getByPlaceholder("الصق كود الاستعادة هنا...");
  const reset = dialog.button("🔓 إعادة تعيين رمز الدخول");

  // A blank code is refused before anything is asked of the native side.
  await codeField.fill("  \n ");
  await reset.click();
  await expect(dialog.error).toHaveText("يرجى إدخال كود الاستعادة");
  expect(resets).toEqual([]);

  const refused: [string, string][] = [
    [forged(valid), "كود الاستعادة غير صالح أو مزوّر"],
    [await makeRecoveryCode("ZZZZZ-ZZZZZ", newDigest, "2099-12-31"), "هذا الكود مخصّص لجهاز آخر"],
    [await makeRecoveryCode(installation, newDigest, "2020-01-31"), "انتهت صلاحية هذا الكود"],
    [`${valid}=`, "فشل فك ترميز التوقيع"],
  ];
  for (const [code, reason] of refused) {
    await codeField.fill(code);
    await reset.click();
    await expect(dialog.error).toHaveText(reason);
    await expect(codeField).toHaveValue(code);
  }
  expect(await sqlite(devhost.dbPath, "select pin_hash from users")).toBe(hashPin(owner.pin));

  // Pasted with blanks and line breaks around it, the valid code is sent trimmed.
  await codeField.fill(`\n  ${valid}  \n`);
  await reset.click();
  await expect(dialog.root).toContainText("✓ تمت إعادة تعيين رمز الدخول بنجاح. يمكنك الآن الدخول بالرمز الجديد.");
  expect(resets.at(-1)).toBe(valid);
  expect(await sqlite(devhost.dbPath, "select pin_hash from users")).toBe(newDigest);
  await dialog.button("العودة لتسجيل الدخول").click();
  await expect(dialog.root).toBeHidden();
  expect(await sqlite(devhost.dbPath, "select action, entity_type from activity_log where details like '%بكود استعادة'")).toBe(
    "update|user",
  );

  // The code is taken: pasted again it is refused, and the PIN stays the new one. A code pasted in
  // part says so.
  await login.recoveryLink.click();
  await codeField.fill(valid);
  await reset.click();
  await expect(dialog.error).toHaveText("هذا الكود استُخدم من قبل ولا يُقبل مرة ثانية. اطلبي كود استعادة جديداً");
  await codeField.fill(valid.slice(0, -9));
  await reset.click();
  await expect(dialog.error).toHaveText("كود الاستعادة ناقص: لم يُلصق كاملاً. انسخي الكود كاملاً من رسالته وألصقيه مرة أخرى");
  await page.screenshot({ path: testInfo.outputPath("recovery-incomplete.png") });
  expect(await sqlite(devhost.dbPath, "select pin_hash from users")).toBe(newDigest);
  await dialog.close();

  await login.press(owner.pin);
  await login.expectFailed();
  await login.press("8080");
  await expect(new Sidebar(page).userName).toHaveText(owner.display_name);
});
