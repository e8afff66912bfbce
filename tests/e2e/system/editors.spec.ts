// The message-template editor (a placeholder at the caret, the default text back, one kind saved)
// and the working-hours editor (its refusals by day, a copied closed day, a saved week).
import { defaultWaTemplates } from "../../../ui/core/templates";
import { TemplatesCard, WorkingHoursCard } from "../pages/settings";
import { expect, test } from "../support/fixtures";
import { sqlite } from "../support/sqlite";
import { openSettings } from "./support";

const setting = (dbPath: string, key: string) => sqlite(dbPath, `select value from application_settings where key = '${key}'`);

test("templates: a placeholder at the caret and over a selection, the preview, the default back, one kind saved", async ({ page, devhost }) => {
  await openSettings(page, devhost);
  const card = new TemplatesCard(page);
  await card.text.fill("مرحبا  شكرا");
  await card.select(6, 6);
  await card.chip("{اسم الزبونة}").click();
  await expect(card.text).toHaveValue("مرحبا {اسم الزبونة} شكرا");
  await expect(card.text).toBeFocused();
  expect(await card.caret()).toEqual([19, 19]);
  await card.select(0, 5);
  await card.chip("{الوقت}").click();
  await expect(card.text).toHaveValue("{الوقت} {اسم الزبونة} شكرا");
  // The sample values fill the preview; a token it does not know stays as typed.
  await card.text.press("End");
  await card.text.pressSequentially(" {مجهول}");
  await expect(card.preview).toContainText("18:00 ريم شكرا {مجهول}");

  // An edit of the birthday text stays in the card, unsaved, while the reminder is saved.
  await card.kind("🎂 رسالة التهنئة بعيد الميلاد").click();
  await card.text.fill("عيد سعيد");
  await card.kind("🔔 رسالة التذكير بالموعد").click();
  await card.root.getByRole("button", { name: "حفظ القالب" }).click();
  await expect(card.root).toContainText("✓ تم حفظ القالب.");
  expect(await setting(devhost.dbPath, "wa_template_reminder")).toBe("{الوقت} {اسم الزبونة} شكرا {مجهول}");
  expect(await setting(devhost.dbPath, "wa_template_birthday")).toBe("");
  await card.kind("🎂 رسالة التهنئة بعيد الميلاد").click();
  await expect(card.text).toHaveValue("عيد سعيد");

  await card.kind("🔔 رسالة التذكير بالموعد").click();
  await card.root.getByRole("button", { name: "استعادة النص الافتراضي" }).click();
  await expect(card.text).toHaveValue(defaultWaTemplates.reminder);
  expect(await setting(devhost.dbPath, "wa_template_reminder")).toBe("{الوقت} {اسم الزبونة} شكرا {مجهول}");
  await card.root.getByRole("button", { name: "حفظ القالب" }).click();
  await expect.poll(() => setting(devhost.dbPath, "wa_template_reminder")).toBe(defaultWaTemplates.reminder);
});

test("working hours: refused by day, a closed day copied to the week, a saved week", async ({ page, devhost }) => {
  await openSettings(page, devhost);
  const card = new WorkingHoursCard(page);
  const before = await setting(devhost.dbPath, "salon_working_hours");
  for (const [day, open, close, line] of [
    [1, "09:00", "09:00", "وقت الإغلاق يجب أن يكون بعد الفتح يوم الإثنين."],
    [4, "22:00", "02:00", "وقت الإغلاق يجب أن يكون بعد الفتح يوم الخميس."],
  ] as const) {
    await card.setDay(day, open, close);
    await card.save();
    await expect(card.error).toHaveText(line);
    expect(await setting(devhost.dbPath, "salon_working_hours")).toBe(before);
    await card.root.getByRole("button", { name: "تراجع" }).click();
    await expect(card.error).toBeHidden();
  }

  await card.day(5).getByLabel("عطلة").check();
  await card.day(5).getByRole("button", { name: "📋 نسخ إلى كل الأيام" }).click();
  await expect(card.root.getByLabel("عطلة")).toHaveCount(7);
  for (let i = 0; i < 7; i++) await expect(card.day(i).getByLabel("عطلة")).toBeChecked();
  await card.day(0).getByLabel("عطلة").uncheck();
  await card.setDay(0, "10:00", "18:30");
  await card.save();
  await expect(card.root).toContainText("✓ تم حفظ أوقات الدوام.");
  const week = JSON.parse(await setting(devhost.dbPath, "salon_working_hours")) as { closed: boolean; open: string; close: string }[];
  expect(week[0]).toEqual({ closed: false, open: "10:00", close: "18:30" });
  expect(week.slice(1).every((d) => d.closed)).toBe(true);
});
