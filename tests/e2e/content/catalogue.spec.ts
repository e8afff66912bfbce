// The maker's catalogue and the about dialog: the live list (kept in the cache file), the cache
// when the host fails, the built-in list without either, the refresh after a login, and the
// about dialog's contacts opened by the native side.
import { existsSync, readFileSync } from "node:fs";
import path from "node:path";
import { invokeNative } from "../pages/app";
import { openAbout, openedTargets, ProductsDialog, startAsNewOwner } from "../pages/makerContent";
import { expect, test } from "./fixtures";

const cacheFile = (dataHome: string) => path.join(dataHome, "com.orventa.sorvane-pro", "products-cache.json");

test("the live list shows pictures from the maker's host, falls back to icons, and is kept in the cache", async ({
  page,
  devhost,
  maker,
}, testInfo) => {
  maker.products = {
    updatedAt: "2026-11-20T10:00:00Z",
    products: [
      { nameAr: "سورفان برو بلس", nameEn: "  Sorvane Pro Plus ", image: `${maker.origin}/img/product.png`, badge: "new" },
      { nameAr: "بيلافو برو", nameEn: "Pellavo Pro", icon: "🗂️", image: `${maker.origin}/img/missing.png`, url: "https://orventa.example/p" },
      { nameAr: "بلا اسم لاتيني", icon: "❓" },
      { nameAr: "تطبيق قادم", nameEn: "Coming App", badge: "coming", image: "ftp://orventa.example/x.png" },
    ],
  };
  const sidebar = await startAsNewOwner(page, devhost);
  const about = await openAbout(page, sidebar);
  await about.button("🚀 منتجاتنا الأخرى — استعرضها من هنا").click();
  const products = new ProductsDialog(page);

  await expect(products.status).toHaveText("قائمة مزامنة — آخر تحديث: 20-11-2026", { timeout: 15_000 });
  await expect(products.cards).toHaveCount(3);
  const current = products.card("سورفان برو بلس");
  await expect(current).toContainText("التطبيق الحالي");
  await expect(current).toContainText("جديد");
  await expect(current.getByRole("img", { name: "سورفان برو بلس" })).toHaveJSProperty("naturalWidth", 8);
  await expect(products.card("بيلافو برو").getByTestId("product-icon")).toHaveText("🗂️");
  await expect(products.card("تطبيق قادم").getByTestId("product-icon")).toHaveText("📦");
  await expect(products.card("تطبيق قادم")).toContainText("ضمن عائلة أورفينتا — التفاصيل عند الإطلاق.");
  await page.screenshot({ path: testInfo.outputPath("products-dialog.png") });

  await products.card("بيلافو برو").getByRole("button", { name: "صفحة المنتج في المتصفح ←" }).click();
  await products.root.getByRole("button", { name: "🌐 فتح صفحة المنتجات الكاملة" }).click();
  await expect.poll(() => openedTargets(page)).toEqual(["https://orventa.example/p", `${maker.origin}/ourproducts/`]);

  const cache = JSON.parse(readFileSync(cacheFile(devhost.dataHome), "utf8")) as { fetchedAt: string; manifest: { products: unknown[] } };
  expect(cache.manifest.products).toHaveLength(3);
  expect(Number.isNaN(Date.parse(cache.fetchedAt))).toBe(false);

  // Closing the catalogue goes back to the about dialog.
  await products.root.getByRole("button", { name: "إغلاق" }).click();
  await expect(products.root).toBeHidden();
  await expect(about.root).toBeVisible();
});

test("with the host down the cache is shown, and without a cache the built-in list", async ({ page, devhost, maker }) => {
  maker.mode = "failing";
  const sidebar = await startAsNewOwner(page, devhost);
  const about = await openAbout(page, sidebar);
  const products = new ProductsDialog(page);

  await about.button("🚀 منتجاتنا الأخرى — استعرضها من هنا").click();
  await expect(products.status).toHaveText("قائمة مدمجة — اضغطي «تحديث المنتجات»", { timeout: 15_000 });
  await expect(products.cards.getByRole("heading")).toHaveText([
    "سورفان برو — Sorvane Pro",
    "بيلافو برو — Pellavo Pro",
    /— Tarvesa Stock$/,
    /— Mirvane Clinic$/,
  ]);
  await products.root.getByRole("button", { name: "إغلاق" }).click();

  const manifest = { updatedAt: "2026-10-01", products: [{ nameAr: "منتج محفوظ", nameEn: "Saved" }] };
  await invokeNative(page, "save_products_cache", { json: JSON.stringify({ fetchedAt: "2026-10-05T09:00:00.000Z", manifest }) });
  await about.button("🚀 منتجاتنا الأخرى — استعرضها من هنا").click();
  await expect(products.status).toHaveText("تعذّر الاتصال الآن — تُعرض آخر نسخة محفوظة (05-10-2026)", { timeout: 15_000 });
  await expect(products.cards).toHaveText([/منتج محفوظ/]);

  // A refresh while the host answers again brings the live list.
  maker.mode = "ok";
  maker.products = { products: [{ nameAr: "منتج حي", nameEn: "Live" }] };
  await products.refresh.click();
  await expect(products.root.getByText("✓ تم تحديث القائمة")).toBeVisible();
  await expect(products.cards).toHaveText([/منتج حي/]);
});

test("each login refreshes the cache in the background", async ({ page, devhost, maker }) => {
  maker.products = { products: [{ nameAr: "منتج", nameEn: "Prefetched" }] };
  await startAsNewOwner(page, devhost);
  await expect.poll(() => existsSync(cacheFile(devhost.dataHome)), { timeout: 15_000 }).toBe(true);
  expect(readFileSync(cacheFile(devhost.dataHome), "utf8")).toContain("Prefetched");
});

test("the about dialog shows the version and opens the maker's contacts outside the program", async ({ page, devhost }, testInfo) => {
  const sidebar = await startAsNewOwner(page, devhost);
  const about = await openAbout(page, sidebar);
  await expect(about.root).toContainText("سورفان برو 2027 — Sorvane Pro 2027");
  await expect(about.root).toContainText("الإصدار 2.4.0");
  await expect(about.root.getByRole("img", { name: "أورفينتا — Orventa" })).toHaveJSProperty("complete", true);
  await page.screenshot({ path: testInfo.outputPath("about-dialog.png") });

  for (const label of ["الموقع", "البريد الإلكتروني", "واتساب", "الهاتف", "الهاتف (2)"]) {
    // The name is the label and the value; "الهاتف" alone must not match "الهاتف (2)".
    await about.root.getByRole("button", { name: new RegExp(`^${label.replace(/[()]/g, "\\$&")} [^(]`) }).click();
  }
  await expect.poll(() => openedTargets(page)).toEqual([
    "https://www.orventa.example",
    "mailto:support@orventa.example",
    "https://wa.me/963944000000",
    "tel:+963110000000",
    "tel:+963944000001",
  ]);
  await expect(about.root).toBeVisible();
  // The dialog's own "إغلاق" below its contacts (the title bar's "✕" bears the same name).
  await about.root.getByRole("button", { name: "إغلاق", exact: true }).last().click();
  await expect(about.root).toBeHidden();
});
