// The maker's product catalogue: the feed's accepted form, its cache kept by the native side, the
// built-in list for a computer that has never been online, and the rules the dialog shows.
import { fetchJsonNoCache, isWebAddress, makerPaths, makerUrl, type RefreshState } from "./makerSite";
import { hasShell, invoke } from "./platform";
import type { Clock } from "./time";

export const productsFeedTimeoutMs = 8000;
export const maxProducts = 30;
export const productBadges = ["new", "coming", "featured"] as const;
export type ProductBadge = (typeof productBadges)[number];
export const currentProductName = "Sorvane Pro";
/** How long after a login the catalogue is refreshed in the background. */
export const productsPrefetchDelayMs = 4000;

export interface ProductEntry {
  id: string;
  nameAr: string;
  nameEn: string;
  desc: string;
  icon?: string;
  image?: string;
  url?: string;
  badge?: ProductBadge;
}

export interface ProductsManifest {
  version: number;
  updatedAt?: string;
  products: ProductEntry[];
}

export interface ProductsCache {
  fetchedAt: string;
  manifest: ProductsManifest;
}

export type ProductList =
  | { kind: "live" | "cache"; products: ProductEntry[]; fetchedAt: string; updatedAt?: string }
  | { kind: "shipped"; products: ProductEntry[] };

function isObject(value: unknown): value is Record<string, unknown> {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

function trimmedText(value: unknown): string {
  return typeof value === "string" ? value.trim() : "";
}

function productEntry(value: Record<string, unknown>): ProductEntry | null {
  const nameAr = trimmedText(value.nameAr);
  const nameEn = trimmedText(value.nameEn);
  if (nameAr === "" || nameEn === "") return null;
  const entry: ProductEntry = {
    id: trimmedText(value.id) || nameEn.toLowerCase().replace(/\s+/g, "-"),
    nameAr,
    nameEn,
    desc: typeof value.desc === "string" ? value.desc : "",
  };
  const icon = trimmedText(value.icon);
  if (icon !== "") entry.icon = icon;
  if (isWebAddress(value.image)) entry.image = value.image.trim();
  if (isWebAddress(value.url)) entry.url = value.url.trim();
  if ((productBadges as readonly unknown[]).includes(value.badge)) entry.badge = value.badge as ProductBadge;
  return entry;
}

/** The accepted manifest: at most 30 products with both names; null when none is accepted. */
export function parseProductsManifest(value: unknown): ProductsManifest | null {
  if (!isObject(value) || !Array.isArray(value.products)) return null;
  const products: ProductEntry[] = [];
  for (const raw of value.products) {
    if (products.length >= maxProducts) break;
    if (!isObject(raw)) continue;
    const entry = productEntry(raw);
    if (entry) products.push(entry);
  }
  if (products.length === 0) return null;
  const manifest: ProductsManifest = {
    version: typeof value.version === "number" && Number.isFinite(value.version) ? value.version : 1,
    products,
  };
  if (typeof value.updatedAt === "string") manifest.updatedAt = value.updatedAt;
  return manifest;
}

/** The cache file's text read back; null unless it holds a fetch time and an accepted manifest. */
export function parseProductsCache(text: string): ProductsCache | null {
  try {
    const value: unknown = JSON.parse(text);
    if (!isObject(value) || typeof value.fetchedAt !== "string") return null;
    const manifest = parseProductsManifest(value.manifest);
    return manifest ? { fetchedAt: value.fetchedAt, manifest } : null;
  } catch {
    return null;
  }
}

const familyNote = "من عائلة تطبيقات سطح المكتب من أورفينتا.";

/** The list shown when neither the maker's host nor the cache answers. */
export function builtInProducts(): ProductEntry[] {
  return [
    {
      id: "sorvane-pro",
      nameAr: "سورفان برو",
      nameEn: "Sorvane Pro",
      icon: "💈",
      desc: "نظام إدارة صالونات التجميل المتكامل — التطبيق الذي تستخدمه الآن.",
      url: makerUrl(makerPaths.productPage),
    },
    {
      id: "pellavo-pro",
      nameAr: "بيلافو برو",
      nameEn: "Pellavo Pro",
      icon: "🗂️",
      desc: "إدارة خدمات العملاء والاشتراكات والفوترة الدورية للشركات الخدمية.",
      url: makerUrl(makerPaths.pellavoPage),
    },
    { id: "tarvesa-stock", nameAr: "تارفيسا ستوك", nameEn: "Tarvesa Stock", icon: "📦", desc: familyNote },
    { id: "mirvane-clinic", nameAr: "ميرفان كلينك", nameEn: "Mirvane Clinic", icon: "🩺", desc: familyNote },
  ].map((entry) => (isWebAddress(entry.url) ? entry : { ...entry, url: undefined }));
}

/** True for this program's own entry: its Latin name is, or starts with, the product's name. */
export function isCurrentProduct(nameEn: string): boolean {
  return nameEn.trim().toLowerCase().startsWith(currentProductName.toLowerCase());
}

function pad2(n: number): string {
  return String(n).padStart(2, "0");
}

/** A feed's time as the local day DD-MM-YYYY; a text that is no time is shown as it stands. */
export function formatFeedDate(text: string | undefined): string {
  if (!text) return "";
  const moment = new Date(text);
  if (Number.isNaN(moment.getTime())) return text;
  return `${pad2(moment.getDate())}-${pad2(moment.getMonth() + 1)}-${moment.getFullYear()}`;
}

/** The maker's live product feed; null on any failure or after the time-out. */
export async function fetchProductsFeed(clock: Clock): Promise<ProductsManifest | null> {
  const url = makerUrl(makerPaths.productsFeed);
  return parseProductsManifest(await fetchJsonNoCache(url, clock.now().getTime(), productsFeedTimeoutMs));
}

/** The cached catalogue; null outside the program, without a cache or for one that does not read. */
export async function readProductsCache(): Promise<ProductsCache | null> {
  if (!hasShell()) return null;
  try {
    const text = await invoke<string | null>("load_products_cache", {});
    return typeof text === "string" ? parseProductsCache(text) : null;
  } catch {
    return null;
  }
}

export async function writeProductsCache(cache: ProductsCache): Promise<void> {
  if (!hasShell()) return;
  try {
    await invoke("save_products_cache", { json: JSON.stringify(cache) });
  } catch {
    // The list still shows; the next successful fetch writes the cache again.
  }
}

/** The cache when there is one, else the built-in list. */
export async function loadOfflineProducts(): Promise<ProductList> {
  const cache = await readProductsCache();
  if (!cache) return { kind: "shipped", products: builtInProducts() };
  return { kind: "cache", products: cache.manifest.products, fetchedAt: cache.fetchedAt, updatedAt: cache.manifest.updatedAt };
}

/** Fetches the live feed and keeps it in the cache; null when the host does not answer. */
export async function refreshProductsLive(clock: Clock): Promise<ProductList | null> {
  const manifest = await fetchProductsFeed(clock);
  if (!manifest) return null;
  const fetchedAt = clock.now().toISOString();
  await writeProductsCache({ fetchedAt, manifest });
  return { kind: "live", products: manifest.products, fetchedAt, updatedAt: manifest.updatedAt };
}

/** The refresh after a login, 4 s later; gives the function that cancels it. */
export function prefetchProductsFeed(clock: Clock): () => void {
  const timer = setTimeout(() => void refreshProductsLive(clock).catch(() => undefined), productsPrefetchDelayMs);
  return () => clearTimeout(timer);
}

/**
 * The catalogue's status line: the refresh's own text while one is shown, else where the list came
 * from (`offline`: the last refresh found no connection).
 */
export function productsStatusText(list: ProductList | null, refresh: RefreshState, offline: boolean): string {
  if (refresh === "busy") return "جارٍ المزامنة مع موقع كيلفارو…";
  if (refresh === "ok") return "✓ تم تحديث القائمة";
  if (refresh === "failed") return "تعذّر التحديث — حاولي مجدداً";
  if (!list) return "";
  if (list.kind === "live") return `قائمة مزامنة — آخر تحديث: ${formatFeedDate(list.updatedAt || list.fetchedAt)}`;
  if (list.kind === "cache") {
    const date = formatFeedDate(list.fetchedAt);
    return offline ? `تعذّر الاتصال الآن — تُعرض آخر نسخة محفوظة (${date})` : `نسخة محفوظة (${date}) — اضغطي «تحديث المنتجات»`;
  }
  return "قائمة مدمجة — اضغطي «تحديث المنتجات»";
}
