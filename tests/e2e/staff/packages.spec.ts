// Packages: a price in USD at its locked rate shown in SYP with the original, reopened in USD; a
// currency without a rate refused; the struck list sum; a stopped service as a chip; deletion.
import { openAs, openPage, PackageForm, PackagesScreen } from "../pages/staff";
import { sqlite } from "../support/sqlite";
import { expect, test } from "../support/fixtures";

const services = [
  { id: "s-cut", name: "قص وتسريح", price: 60000, currency: "SYP", duration_minutes: 60, is_active: 1 },
  { id: "s-dye", name: "صبغة كاملة", price: 50000, currency: "SYP", duration_minutes: 90, is_active: 1 },
];

test("a package of 50 USD at 130, a currency without a rate refused, and a double click saving once", async ({ page, devhost }) => {
  await openAs(page, devhost, {
    rows: {
      services,
      exchange_rates: [{ id: "r1", currency_code: "USD", rate: 130, created_at: "2099-01-01T00:00:00.000Z" }],
      currencies: [{ id: "c-eur", code: "EUR", name: "يورو", is_base: 0 }],
    },
  });
  await openPage(page, "packages");
  const screen = new PackagesScreen(page);
  await expect(screen.root).toContainText("لا توجد باقات بعد — أنشئ أول باقة تجمع عدة خدمات بسعر مخفض");
  await expect(screen.root).toContainText("٠ باقة نشطة");

  const form = await screen.openNew();
  const save = form.button("إنشاء الباقة");
  await expect(form.duration).toHaveValue("60");
  await save.click();
  await expect(form.error).toHaveText("أدخل اسم الباقة");
  await form.name.fill("باقة العروس");
  await save.click();
  await expect(form.error).toHaveText("اختر خدمة واحدة على الأقل");
  await form.service("قص وتسريح").click();
  await form.service("صبغة كاملة").click();
  await expect(form.root.getByTestId("package-sums")).toContainText("قيمة الخدمات منفردة: ١١٠٬٠٠٠ ل.س");

  await form.currency.selectOption("EUR");
  await expect(form.root.getByTestId("rate-warning")).toContainText("لم يُضبط سعر صرف «يورو» بعد.");
  await save.click();
  await expect(form.error).toHaveText("حدّد سعر الصرف أولاً");

  await form.currency.selectOption("USD");
  await form.price.fill("50");
  const box = form.root.getByTestId("rate-box");
  await expect(box).toContainText("١٣٠ ل.س لكل وحدة");
  await expect(box).toContainText("يُسجَّل في الدفتر (ليرة): ٦٬٥٠٠ ل.س");
  await save.dblclick();
  await expect(form.root).toBeHidden();

  const card = screen.card("باقة العروس");
  await expect(card.getByTestId("package-price")).toContainText("١١٠٬٠٠٠ ل.س");
  await expect(card.getByTestId("package-price").locator("b")).toHaveText("٦٬٥٠٠ ل.س (٥٠٫٠٠ $)");
  await expect(screen.root).toContainText("١ باقة نشطة");
  expect(await sqlite(devhost.dbPath, "select count(*), price, orig_amount, exchange_rate, currency, duration_minutes from packages")).toBe("1|6500.0|50.0|130.0|USD|60");
  expect(await sqlite(devhost.dbPath, "select group_concat(service_id) from package_items")).toBe("s-cut,s-dye");

  await card.click();
  const edit = new PackageForm(page, "تعديل الباقة");
  await expect(edit.price).toHaveValue("50");
  await expect(edit.currency).toHaveValue("USD");
  await edit.close();
});

test("a stopped service shows as a chip to remove, the card leaves it out, and deletion hides the package", async ({ page, devhost }) => {
  await openAs(page, devhost, {
    rows: {
      services: [...services, { id: "s-old", name: "حمام مغربي", price: 40000, currency: "SYP", duration_minutes: 60, is_active: 0 }],
      packages: [{ id: "p1", name: "عرض الصيف", price: 100000, currency: "SYP", exchange_rate: 1, duration_minutes: 120, is_active: 1, notes: "حتى نهاية آب" }],
      package_items: [
        { id: "i1", package_id: "p1", service_id: "s-cut" },
        { id: "i2", package_id: "p1", service_id: "s-old" },
        { id: "i3", package_id: "p1", service_id: "s-dye" },
      ],
    },
  });
  await openPage(page, "packages");
  const screen = new PackagesScreen(page);
  const card = screen.card("عرض الصيف");
  await expect(card).toContainText("قص وتسريح");
  await expect(card).not.toContainText("حمام مغربي");
  await expect(card.getByTestId("package-price").locator("s")).toHaveText("١١٠٬٠٠٠ ل.س");
  await expect(card).toContainText("حتى نهاية آب");

  await card.getByRole("button", { name: "تعديل" }).click();
  const form = new PackageForm(page, "تعديل الباقة");
  const stopped = form.root.getByTestId("stopped-services");
  await expect(stopped).toContainText("حمام مغربي — موقوفة");
  // Saved as it is, the stopped service stays among the items.
  await form.button("حفظ التعديلات").click();
  await expect(form.root).toBeHidden();
  expect(await sqlite(devhost.dbPath, "select group_concat(service_id) from package_items")).toBe("s-cut,s-old,s-dye");

  await card.getByRole("button", { name: "تعديل" }).click();
  await stopped.getByRole("button", { name: "إزالة حمام مغربي" }).click();
  await expect(stopped).toHaveCount(0);
  await form.button("حفظ التعديلات").click();
  await expect(form.root).toBeHidden();
  expect(await sqlite(devhost.dbPath, "select group_concat(service_id) from package_items")).toBe("s-cut,s-dye");

  await card.getByRole("button", { name: "حذف" }).click();
  const dialog = page.getByRole("dialog", { name: "حذف الباقة" });
  await expect(dialog).toContainText("هل أنت متأكد من حذف باقة «عرض الصيف»؟ سيتم إخفاؤها من الاختيار.");
  await dialog.getByRole("button", { name: "نعم، احذف" }).click();
  await expect(dialog).toBeHidden();
  await expect(card).toHaveCount(0);
  expect(await sqlite(devhost.dbPath, "select is_active, (select count(*) from package_items) from packages")).toBe("0|0");
});
