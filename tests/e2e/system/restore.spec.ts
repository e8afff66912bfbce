// The restore screen: a backup made on the page, the data changed, the backup restored through both
// confirmations and the same rows back; files that are no backup are refused before anything runs.
import { randomUUID } from "node:crypto";
import { readFileSync, writeFileSync } from "node:fs";
import path from "node:path";
import { buildCustomersFile } from "../../../ui/core/customersFile";
import { invokeNative } from "../pages/app";
import { answerNextDialog, BackupCard, recordProgress, restoreConfirmation } from "../pages/settings";
import { expect, test } from "../support/fixtures";
import { sqlite } from "../support/sqlite";
import { openSettings } from "./support";

const customerRows = (dbPath: string) => sqlite(dbPath, "select id || ':' || name from customers order by id");

test("a backup restored through the screen brings the same rows back", async ({ page, devhost }) => {
  const settings = await openSettings(page, devhost);
  for (const [id, name] of [
    ["c-1", "ريم"],
    ["c-2", "هند"],
  ])
    await invokeNative(page, "insert_row", { collection: "customers", json: JSON.stringify({ id, name, created_at: "2026-01-01T08:00:00.000Z" }) });
  await invokeNative(page, "set_setting", { key: "salon_name", value: "صالون ليلى" });
  const before = await customerRows(devhost.dbPath);
  const file = path.join(devhost.dataHome, "backup.json");
  await new BackupCard(page).backupTo(page, file);
  await settings.expectMessage(`تم حفظ النسخة الاحتياطية في:\n${file}`);

  await invokeNative(page, "delete_row", { collection: "customers", id: "c-1" });
  await invokeNative(page, "insert_row", { collection: "customers", json: JSON.stringify({ id: "c-9", name: "جديدة", created_at: "2026-01-02T08:00:00.000Z" }) });
  expect(await customerRows(devhost.dbPath)).not.toBe(before);

  await answerNextDialog(page, file);
  await settings.button(settings.card("restore-card"), "⬆️ اختيار ملف للاستعادة").click();
  const confirm = restoreConfirmation(page);
  const today = new Date().toISOString().slice(0, 10);
  await expect(confirm.warning.root.getByTestId("restore-date")).toHaveText(today);
  const summary = confirm.warning.root.getByTestId("restore-summary");
  await expect(summary).toContainText("الصالون: صالون ليلى");
  await expect(summary.locator('[data-collection="customers"]')).toHaveText(`الزبونات: ${before.split("\n").length}`);
  await expect(summary.locator('[data-collection="users"]')).toHaveText("المستخدمات: 1");
  await expect(confirm.warning.root.getByRole("note")).toHaveCount(0);
  await confirm.toFinal();
  await confirm.word.fill("استعادة ");
  await confirm.final.button("استعادة بدون حفظ نسخة").click();
  await expect(confirm.final.root).toBeHidden();
  await settings.expectMessage("تمت استعادة البيانات بنجاح");
  expect(await customerRows(devhost.dbPath)).toBe(before);
  expect(await sqlite(devhost.dbPath, "select count(*) from activity_log where action = 'restore'")).toBe("1");
});

test("files that are no full backup are refused and nothing is restored", async ({ page, devhost }) => {
  const settings = await openSettings(page, devhost);
  await invokeNative(page, "insert_row", { collection: "customers", json: JSON.stringify({ id: "c-1", name: "ريم", created_at: "2026-01-01T08:00:00.000Z" }) });
  const before = await customerRows(devhost.dbPath);
  const refused = "الملف ليس نسخة احتياطية صالحة لسورفان برو";
  const files: [string, string, string][] = [
    ["package.json", JSON.stringify({ name: "other", version: "1.0.0", dependencies: {} }), refused],
    ["customers.json", JSON.stringify(buildCustomersFile([{ id: "c-1", name: "ريم" } as never], "2026-01-01T00:00:00.000Z")), refused],
    ["x.json", JSON.stringify({ data: { x: 1 } }), refused],
    ["nousers.json", JSON.stringify({ app: "sorvane-pro", version: 1, data: { users: [], customers: [] } }), refused],
    ["broken.json", "{ not json", "تعذر قراءة الملف — تأكد أنه ملف JSON صالح"],
  ];
  for (const [name, text, line] of files) {
    const file = path.join(devhost.dataHome, name);
    writeFileSync(file, text);
    await answerNextDialog(page, file);
    await settings.button(settings.card("restore-card"), "⬆️ اختيار ملف للاستعادة").click();
    await settings.expectMessage(line);
    await expect(page.getByRole("dialog")).toHaveCount(0);
  }
  // A file that cannot be read at all.
  await answerNextDialog(page, path.join(devhost.dataHome, "missing.json"));
  await settings.button(settings.card("restore-card"), "⬆️ اختيار ملف للاستعادة").click();
  await expect(settings.message).toContainText("تعذر قراءة الملف: ");
  expect(await customerRows(devhost.dbPath)).toBe(before);

  // Another program's file, or a newer version's, is refused like any other that is no backup.
  for (const head of [{ app: "other", version: 1 }, { app: "sorvane-pro", version: 999 }]) {
    const odd = path.join(devhost.dataHome, "odd.json");
    writeFileSync(odd, JSON.stringify({ ...head, data: { users: [{ id: "u-x", username: "x", display_name: "x", role: "owner", pin_hash: "1234", created_at: "2026-01-01T08:00:00.000Z" }] } }));
    await answerNextDialog(page, odd);
    await settings.button(settings.card("restore-card"), "⬆️ اختيار ملف للاستعادة").click();
    await settings.expectMessage(refused);
    await expect(page.getByRole("dialog")).toHaveCount(0);
  }
  expect(await customerRows(devhost.dbPath)).toBe(before);
});

test("a full backup of many rows shows its reads' progress from the native side while it runs", async ({ page, devhost }, testInfo) => {
  test.slow();
  await openSettings(page, devhost);
  // Rows the interface does not hold in its state: only the backup's own reads meet them.
  // The native backup writes tens of thousands of rows in a fraction of a second: enough of them
  // that it runs across several of the page's polls for events.
  const rows = Array.from({ length: 200_000 }, (_, i) => ({
    id: `a-${randomUUID()}`,
    action: "create",
    entity_type: "customer",
    details: `سجل رقم ${i}`,
    created_at: new Date(Date.UTC(2021, 0, 1) + i * 900_000).toISOString(),
  }));
  await invokeNative(page, "bulk_insert", { collection: "activity_log", json: JSON.stringify(rows) });

  const card = new BackupCard(page);
  const record = await recordProgress(page);
  const file = path.join(devhost.dataHome, "large-backup.json");
  await card.backupTo(page, file);
  await expect(card.progress).toContainText("جارٍ قراءة البيانات للنسخة الاحتياطية… ");
  await page.screenshot({ path: testInfo.outputPath("backup-progress.png") });
  // Done when the button is back; the file then holds every row.
  await expect(card.root.getByRole("button", { name: "💾 حفظ نسخة احتياطية" })).toBeEnabled({ timeout: 180_000 });
  await expect(card.progress).toHaveCount(0);

  const shown = await record.shown();
  const values = shown.map((s) => s.value);
  expect(values.filter((v) => v > 0 && v < 100).length, `values shown: ${values.join(", ")}`).toBeGreaterThanOrEqual(1);
  expect(values).toEqual([...values].sort((a, b) => a - b)); // it only ever moves forward
  expect(shown.every((s) => s.text.startsWith("جارٍ قراءة البيانات للنسخة الاحتياطية… "))).toBe(true);
  const written = JSON.parse(readFileSync(file, "utf8")) as { data: { activity_log: unknown[] } };
  expect(written.data.activity_log.length).toBeGreaterThanOrEqual(200_000);
});
