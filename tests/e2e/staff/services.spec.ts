// Services and categories: overrides empty and 0, ranges refused on save, a category added from the
// form placed last, the filter, a double click, opening a card by key, and deactivation.
import { nextNativeBox } from "../pages/dialogs";
import { openAs, openPage, ServiceForm, ServicesScreen } from "../pages/staff";
import { sqlite } from "../support/sqlite";
import { expect, test } from "../support/fixtures";

test("overrides empty and 0, ranges refused, a double click saving once", async ({ page, devhost }) => {
  await openAs(page, devhost);
  await openPage(page, "services");
  const screen = new ServicesScreen(page);
  const seeded = await screen.cards.count();
  expect(seeded).toBeGreaterThan(0);

  const form = await screen.openNew();
  await form.name.fill("تسريحة سهرة");
  const save = form.button("إضافة");
  await save.click();
  await expect(form.error).toHaveText("السعر (ل.س): يجب أن يكون السعر أكبر من ٠");
  await form.price.fill("٢٥٠٠٠");
  await form.duration.fill("4");
  await save.click();
  await expect(form.error).toHaveText("المدة (دقيقة): يجب ألا تقل القيمة عن ٥");
  await form.duration.fill("90");
  await form.override.fill("150");
  await save.click();
  await expect(form.error).toHaveText("عمولة خاصة (%): يجب أن تكون القيمة بين ٠ و١٠٠");
  await form.override.fill("");
  await save.dblclick();
  await expect(form.root).toBeHidden();
  await expect(screen.cards).toHaveCount(seeded + 1);
  const card = screen.card("تسريحة سهرة");
  await expect(card).toContainText("٢٥٬٠٠٠ ل.س");
  await expect(card).toContainText("⏱ ١ ساعة و٣٠ دقيقة");
  await expect(card).not.toContainText("عمولة خاصة");
  expect(await sqlite(devhost.dbPath, "select count(*), price, duration_minutes, commission_override is null, currency from services where name = 'تسريحة سهرة'")).toBe(
    "1|25000.0|90|1|SYP",
  );

  // A typed 0 is an override of 0 %, shown on the card; the card opens by Enter on its «تعديل».
  await card.getByRole("button", { name: "تعديل", exact: true }).focus();
  await page.keyboard.press("Enter");
  const edit = new ServiceForm(page, "تعديل خدمة");
  await expect(edit.override).toHaveValue("");
  await edit.override.fill("0");
  await edit.button("حفظ").click();
  await expect(edit.root).toBeHidden();
  await expect(card).toContainText("عمولة خاصة: ٠%");
  expect(await sqlite(devhost.dbPath, "select commission_override from services where name = 'تسريحة سهرة'")).toBe("0.0");

  // Deactivation asks; no keeps it, yes hides it and keeps its row.
  let box = nextNativeBox(page, false);
  await card.getByRole("button", { name: "إيقاف" }).click();
  expect(await box).toBe("إيقاف هذه الخدمة؟");
  await expect(card).toBeVisible();
  box = nextNativeBox(page, true);
  await card.getByRole("button", { name: "إيقاف" }).click();
  await box;
  await expect(card).toHaveCount(0);
  await expect(screen.root.getByRole("dialog")).toHaveCount(0);
  expect(await sqlite(devhost.dbPath, "select is_active from services where name = 'تسريحة سهرة'")).toBe("0");
});

test("a category added from the form is placed last, not chosen, and filters to an empty list", async ({ page, devhost }) => {
  await openAs(page, devhost);
  await openPage(page, "services");
  const screen = new ServicesScreen(page);
  const chipsBefore = await screen.chips.allInnerTexts();
  const form = await screen.openNew();
  const categoriesBefore = await form.category.locator("option").count();

  await form.newCategory.fill("   ");
  await form.button("+ إضافة").click();
  await form.newCategory.fill("  عناية بالأظافر ");
  await form.button("+ إضافة").click();
  await expect(form.newCategory).toHaveValue("");
  await expect(form.category.locator("option")).toHaveCount(categoriesBefore + 1);
  await expect(form.category.locator("option").last()).toHaveText("عناية بالأظافر");
  await expect(form.category).toHaveValue("");
  expect(await sqlite(devhost.dbPath, "select count(*), (select count(*) from service_categories) - 1 = sort_order from service_categories where name = 'عناية بالأظافر'")).toBe("1|1");
  await form.button("إلغاء").click();

  expect(await screen.chips.allInnerTexts()).toEqual([...chipsBefore, "عناية بالأظافر"]);
  await screen.chips.last().click();
  await expect(screen.cards).toHaveCount(0);
  await expect(screen.root).toContainText("لا توجد خدمات. أضف خدمات الصالون.");
  await screen.chips.first().click();
  await expect(screen.cards).not.toHaveCount(0);
});
