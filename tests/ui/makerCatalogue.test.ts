// The maker's product catalogue: the feed's accepted form, the current product, dates and the
// status line of the dialog.
import { describe, expect, it } from "vitest";
import {
  builtInProducts,
  formatFeedDate,
  isCurrentProduct,
  parseProductsCache,
  parseProductsManifest,
  productsStatusText,
  type ProductList,
} from "../../ui/core/catalogue";

const product = (n: number) => ({ nameAr: `منتج ${n}`, nameEn: `Product ${n}` });

describe("parseProductsManifest", () => {
  it.each<[string, unknown]>([
    ["not an object", "x"],
    ["no products", { version: 2 }],
    ["products not a list", { products: {} }],
    ["no acceptable product", { products: [{ nameAr: "بلا اسم لاتيني" }, "x", null] }],
  ])("rejects %s", (_, value) => {
    expect(parseProductsManifest(value)).toBeNull();
  });

  it("keeps the first 30 of 40 products, in order", () => {
    const manifest = parseProductsManifest({ products: Array.from({ length: 40 }, (_, i) => product(i + 1)) });
    expect(manifest?.products).toHaveLength(30);
    expect(manifest?.products.at(-1)?.nameEn).toBe("Product 30");
    expect(manifest?.version).toBe(1);
  });

  it("counts only accepted products towards the 30", () => {
    const raw = [{ nameAr: "بلا لاتيني", nameEn: "  " }, ...Array.from({ length: 30 }, (_, i) => product(i + 1))];
    expect(parseProductsManifest({ products: raw })?.products.map((p) => p.nameEn).at(-1)).toBe("Product 30");
  });

  it("builds each entry by the feed's rules", () => {
    const manifest = parseProductsManifest({
      version: 4,
      updatedAt: "2025-02-20T08:00:00Z",
      products: [
        {
          nameAr: " بيلافو ",
          nameEn: "  Pellavo   Pro ",
          desc: "وصف",
          icon: " 🗂️ ",
          image: "HTTPS://cdn.orventa.example/p.png",
          url: "http://orventa.example/pellavo",
          badge: "featured",
        },
        { id: " custom ", nameAr: "ب", nameEn: "B", icon: "  ", image: "ftp://orventa.example/p.png", url: "file:///etc", badge: "hot" },
        { nameAr: "ج", nameEn: "C", image: "//cdn.orventa.example/c.png", url: "javascript:alert(1)" },
        { nameAr: "د", nameEn: "" },
      ],
    });
    expect(manifest).toEqual({
      version: 4,
      updatedAt: "2025-02-20T08:00:00Z",
      products: [
        {
          id: "pellavo-pro",
          nameAr: "بيلافو",
          nameEn: "Pellavo   Pro",
          desc: "وصف",
          icon: "🗂️",
          image: "HTTPS://cdn.orventa.example/p.png",
          url: "http://orventa.example/pellavo",
          badge: "featured",
        },
        { id: "custom", nameAr: "ب", nameEn: "B", desc: "" },
        { id: "c", nameAr: "ج", nameEn: "C", desc: "" },
      ],
    });
  });
});

describe("parseProductsCache", () => {
  const manifest = { version: 1, products: [product(1)] };
  it.each<[string, string, boolean]>([
    ["a fetch time and a manifest", JSON.stringify({ fetchedAt: "2025-03-01T09:00:00.000Z", manifest }), true],
    ["no fetch time", JSON.stringify({ manifest }), false],
    ["a manifest without products", JSON.stringify({ fetchedAt: "x", manifest: { products: [] } }), false],
    ["text that is not JSON", "{", false],
  ])("%s: %s", (_, text, accepted) => {
    expect(parseProductsCache(text) !== null).toBe(accepted);
  });
});

it.each<[string, boolean]>([
  ["Sorvane Pro", true],
  ["  sorvane pro plus  ", true],
  ["SORVANE PROFESSIONAL", true],
  ["Pellavo Pro", false],
  ["The Sorvane Pro", false],
])("isCurrentProduct(%j) is %s", (name, current) => {
  expect(isCurrentProduct(name)).toBe(current);
});

it.each<[string | undefined, string]>([
  [undefined, ""],
  ["", ""],
  ["soon", "soon"],
  // Damascus is three hours ahead: a late UTC evening is the next local day.
  ["2025-02-28T22:30:00Z", "01-03-2025"],
  ["2025-03-01", "01-03-2025"],
])("formatFeedDate(%j) is %j", (text, shown) => {
  expect(formatFeedDate(text)).toBe(shown);
});

describe("productsStatusText", () => {
  const live: ProductList = { kind: "live", products: [], fetchedAt: "2025-03-01T09:00:00.000Z" };
  const cache: ProductList = { kind: "cache", products: [], fetchedAt: "2025-02-20T09:00:00.000Z" };
  const shipped: ProductList = { kind: "shipped", products: builtInProducts() };
  it.each<[string, ProductList | null, "idle" | "busy" | "ok" | "failed", boolean, string]>([
    ["busy", cache, "busy", false, "جارٍ المزامنة مع موقع كيلفارو…"],
    ["ok", live, "ok", false, "✓ تم تحديث القائمة"],
    ["failed", cache, "failed", true, "تعذّر التحديث — حاولي مجدداً"],
    ["live, by its fetch time", live, "idle", false, "قائمة مزامنة — آخر تحديث: 01-03-2025"],
    ["live, by the feed's time", { ...live, updatedAt: "2025-02-10T12:00:00Z" }, "idle", false, "قائمة مزامنة — آخر تحديث: 10-02-2025"],
    ["cached", cache, "idle", false, "نسخة محفوظة (20-02-2025) — اضغطي «تحديث المنتجات»"],
    ["cached, offline", cache, "idle", true, "تعذّر الاتصال الآن — تُعرض آخر نسخة محفوظة (20-02-2025)"],
    ["built in, offline", shipped, "idle", true, "قائمة مدمجة — اضغطي «تحديث المنتجات»"],
  ])("%s", (_, list, refresh, offline, text) => {
    expect(productsStatusText(list, refresh, offline)).toBe(text);
  });
});
