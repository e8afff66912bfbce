// The settings page's own cards: the salon's data with its phone checks, the theme, the count of
// automatic backups, the manual backup and the wipe behind its typed word with a backup first.
import { existsSync, readFileSync } from "node:fs";
import path from "node:path";
import { invokeNative } from "../pages/app";
import { failCommand } from "../pages/faults";
import type { Locator, Page } from "@playwright/test";
import { answerNextDialog, BackupCard, restoreConfirmation, SalonDataCard, SettingsPage, wipeConfirmation } from "../pages/settings";
import { Sidebar } from "../pages/sidebar";
import { expect, test } from "../support/fixtures";
import { sqlite } from "../support/sqlite";
import { openSettings } from "./support";

const setting = (dbPath: string, key: string) => sqlite(dbPath, `select value from application_settings where key = '${key}'`);

test("salon data: the phone checks, a blank name and a failed save that keeps the input", async ({ page, devhost }) => {
  await page.clock.install();
  const settings = await openSettings(page, devhost);
  const card = new SalonDataCard(page);
  const mobileBad = "رقم الموبايل غير صالح — استخدم أرقاماً ورموز الهاتف المعتادة فقط";
  const whatsappBad = "رقم واتساب غير صالح — استخدم أرقاماً ورموز الهاتف المعتادة فقط";
  for (const [mobile, whatsapp, line] of [
    ["0944abc", "", mobileBad],
    ["12345", "", mobileBad],
    ["0944 123 456", "96394412345x", whatsappBad],
    ["-0944123456", "", mobileBad],
  ] as const) {
    await card.fill({ mobile, whatsapp });
    await card.save();
    await settings.expectMessage(line);
  }
  expect(await setting(devhost.dbPath, "owner_mobile")).toBe("");

  // The refusal goes as soon as the number is mended, not when its 8 s are over (the page's timers
  // are held still meanwhile); a number in Arabic-Indic digits is taken, and stored with Latin ones.
  await card.fill({ mobile: "0944abc", whatsapp: "" });
  await card.save();
  await settings.expectMessage(mobileBad);
  await page.clock.pauseAt(Date.now() + 1000);
  await card.fill({ mobile: "٠٩٤٤ ١٢٣ ٤٥٦" });
  await expect(settings.message).toBeHidden();
  await page.clock.resume();
  await card.save();
  await settings.expectMessage("تم حفظ بيانات الصالون");
  expect(await setting(devhost.dbPath, "owner_mobile")).toBe("0944 123 456");

  await card.fill({ name: "   ", owner: " أم سامر ", mobile: " +963 (944) 123-456 ", whatsapp: "" });
  await card.save();
  await settings.expectMessage("تم حفظ بيانات الصالون");
  expect(await sqlite(devhost.dbPath, "select key || '=' || value from application_settings where key in ('salon_name','owner_name','owner_mobile','owner_whatsapp') order by key")).toBe(
    ["owner_mobile=+963 (944) 123-456", "owner_name=أم سامر", "owner_whatsapp=", "salon_name=سورفان برو"].join("\n"),
  );

  await failCommand(page, "set_setting", "database is locked", 1);
  await card.fill({ name: "صالون ليلى" });
  await card.save();
  await settings.expectMessage("تعذّر الحفظ — حاولي مجدداً\ndatabase is locked");
  await expect(card.field("اسم الصالون")).toHaveValue("صالون ليلى");
  expect(await setting(devhost.dbPath, "salon_name")).toBe("سورفان برو");
});

test("after a restore and a wipe the salon's fields start again from the data, so the undone name is not saved back", async ({ page, devhost }) => {
  const settings = await openSettings(page, devhost);
  const card = new SalonDataCard(page);
  await card.fill({ name: "صالون ليلى", owner: "ليلى" });
  await card.save();
  await settings.expectMessage("تم حفظ بيانات الصالون");
  const file = path.join(devhost.dataHome, "backup.json");
  await new BackupCard(page).backupTo(page, file);
  await card.fill({ name: "صالون نور", owner: "نور" });
  await card.save();
  await settings.expectMessage("تم حفظ بيانات الصالون");

  await answerNextDialog(page, file);
  await settings.button(settings.card("restore-card"), "⬆️ اختيار ملف للاستعادة").click();
  const restore = restoreConfirmation(page);
  await restore.toFinal();
  await restore.word.fill("استعادة");
  await restore.final.button("استعادة بدون حفظ نسخة").click();
  await settings.expectMessage("تمت استعادة البيانات بنجاح");
  await expect(card.field("اسم الصالون")).toHaveValue("صالون ليلى");
  await expect(card.field("اسم صاحبة الصالون")).toHaveValue("ليلى");
  await card.save();
  await settings.expectMessage("تم حفظ بيانات الصالون");
  expect(await setting(devhost.dbPath, "salon_name")).toBe("صالون ليلى");

  // A name typed and left unsaved goes with the wipe, which keeps the stored one.
  await card.fill({ name: "مسودة" });
  await settings.button(settings.card("wipe-card"), "🗑️ تصفير قاعدة البيانات").click();
  const wipe = wipeConfirmation(page);
  await wipe.toFinal();
  await wipe.word.fill("تصفير");
  await wipe.final.button("تصفير بدون حفظ نسخة").click();
  await expect(wipe.final.root).toBeHidden();
  await expect(card.field("اسم الصالون")).toHaveValue("صالون ليلى");
});

test("the theme switch applies and stores the choice", async ({ page, devhost }) => {
  await openSettings(page, devhost);
  const html = page.locator("html");
  for (const [label, theme] of [
    ["🌙 داكن", "dark"],
    ["☀️ فاتح", "light"],
  ] as const) {
    // The choice shows once it is stored.
    await page.getByRole("radio", { name: label }).click();
    await expect(page.getByRole("radio", { name: label })).toBeChecked();
    await expect(html).toHaveAttribute("data-theme", theme);
    await expect.poll(() => setting(devhost.dbPath, "pref_theme")).toBe(theme);
  }
  await page.getByRole("radio", { name: "🖥️ تلقائي (حسب النظام)" }).click();
  await expect.poll(() => setting(devhost.dbPath, "pref_theme")).toBe("system");
});

test("the count of automatic backups and the manual backup", async ({ page, devhost }) => {
  const settings = await openSettings(page, devhost);
  const card = new BackupCard(page);
  await expect(card.keepField).toHaveValue("7");
  for (const [typed, n] of [
    ["45", "30"],
    ["2", "3"],
    ["12abc", "12"],
    ["١٠", "10"],
  ] as const) {
    await card.saveKeep(typed);
    await expect(card.keepField).toHaveValue(n);
    await settings.expectMessage(`تمّ الحفظ: سيحتفظ التطبيق بآخر ${n} نسخ احتياطية تلقائية عند الخروج.`);
    expect(await setting(devhost.dbPath, "auto_backup_count")).toBe(n);
  }
  // A stored value that is no count shows what the exit backup keeps.
  await invokeNative(page, "set_setting", { key: "auto_backup_count", value: "abc" });
  await new Sidebar(page).open("الرئيسية");
  await SettingsPage.open(page);
  await expect(card.keepField).toHaveValue("7");

  // Cancelled: no message, yet the backup row is in the log.
  await card.backupTo(page, null);
  await expect.poll(() => sqlite(devhost.dbPath, "select count(*) from activity_log where action = 'backup'")).toBe("1");
  await expect(settings.message).toBeHidden();

  const file = path.join(devhost.dataHome, "manual.json");
  await card.backupTo(page, file);
  await settings.expectMessage(`تم حفظ النسخة الاحتياطية في:\n${file}`);
  const saved = JSON.parse(readFileSync(file, "utf8")) as { app: string; data: Record<string, unknown[]> };
  expect(saved.app).toBe("sorvane-pro");
  expect(saved.data.users).toHaveLength(1);
});

test("the wipe: the typed word with blanks, a cancelled backup first, then a backup and the wipe", async ({ page, devhost }) => {
  const settings = await openSettings(page, devhost);
  await invokeNative(page, "insert_row", { collection: "customers", json: JSON.stringify({ id: "c-1", name: "ريم", phone: "0933", created_at: "2026-01-01T08:00:00.000Z" }) });
  const card = settings.card("wipe-card");
  await settings.button(card, "🗑️ تصفير قاعدة البيانات").click();
  const confirm = wipeConfirmation(page);
  await expect(confirm.warning.root).toContainText("سيبقى دون تغيير:");
  await confirm.toFinal();
  const withBackup = confirm.final.button("💾 حفظ نسخة احتياطية ثم تصفير (موصى به)");
  const without = confirm.final.button("تصفير بدون حفظ نسخة");
  await expect(confirm.word).toHaveAttribute("placeholder", "اكتب: تصفير");
  for (const [typed, enabled] of [
    ["تصفي", false],
    ["تصفيير", false],
    [" تصفير ", true],
  ] as const) {
    await confirm.word.fill(typed);
    await expect(withBackup).toBeEnabled({ enabled });
    await expect(without).toBeEnabled({ enabled });
  }

  await answerAndClick(page, null, withBackup);
  await expect(confirm.final.root).toBeVisible();
  await expect(withBackup).toBeEnabled();
  expect(await sqlite(devhost.dbPath, "select count(*) from customers where id = 'c-1'")).toBe("1");

  const file = path.join(devhost.dataHome, "before-wipe.json");
  await answerAndClick(page, file, withBackup);
  await expect(confirm.final.root).toBeHidden();
  await settings.expectMessage("تم تصفير بيانات العمل بنجاح.\nبقيت المستخدمات وأرقامهن السرية والإعدادات والعملات دون تغيير.");
  expect(existsSync(file)).toBe(true);
  expect(readFileSync(file, "utf8")).toContain('"c-1"');
  expect(await sqlite(devhost.dbPath, "select count(*) from customers where id = 'c-1'")).toBe("0");
  expect(await sqlite(devhost.dbPath, "select count(*) from users")).toBe("1");
  expect(await sqlite(devhost.dbPath, "select details from activity_log where action = 'wipe'")).toBe("تصفير بيانات العمل");
});

async function answerAndClick(page: Page, answer: string | null, button: Locator) {
  await answerNextDialog(page, answer);
  await button.click();
}
