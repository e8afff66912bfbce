// The maker's web host and what the program reads from it. The host is a build setting of the
// native side, which writes it into the served page (a meta element); without one (a page not
// served by the program) nothing is fetched from it.

export const makerHostMetaName = "sorvane-maker-host";

/** The maker's web host as "https://name" (no trailing slash); "" when the page names none. */
export function makerHost(): string {
  const doc = (globalThis as { document?: Document }).document;
  const meta = doc?.querySelector?.(`meta[name="${makerHostMetaName}"]`);
  return (meta?.getAttribute("content") ?? "").replace(/\/+$/, "");
}

/** An address on the maker's host from its absolute path ("/latestnews/"). */
export function makerUrl(path: string): string {
  return `${makerHost()}${path}`;
}

export const makerPaths = {
  newsFeed: "/latestnews/news.json",
  newsPage: "/latestnews/",
  productsFeed: "/ourproducts/products.json",
  productsCatalogue: "/ourproducts/",
  productPage: "/dezadadora/",
  pellavoPage: "/pellavopro/",
  onlineHelp: "/dezadadora/help/",
} as const;

/** A manual refresh of the maker's content: running, and its outcome shown for a moment. */
export type RefreshState = "idle" | "busy" | "ok" | "failed";

/** True for an http or https address (any letter case), the only links taken from the maker's feeds. */
export function isWebAddress(value: unknown): value is string {
  return typeof value === "string" && /^https?:\/\//i.test(value.trim());
}

/**
 * Fetches a JSON document with a cache-busting "?t=" and no cache, giving up after `timeoutMs`.
 * Null for a failed request, an answer that is not a success, a body that is not JSON or a time-out;
 * never throws.
 */
export async function fetchJsonNoCache(url: string, nowMs: number, timeoutMs: number): Promise<unknown> {
  const controller = new AbortController();
  const timer = setTimeout(() => controller.abort(), timeoutMs);
  try {
    const response = await fetch(`${url}?t=${nowMs}`, { cache: "no-store", signal: controller.signal });
    if (!response.ok) return null;
    return await response.json();
  } catch {
    return null;
  } finally {
    clearTimeout(timer);
  }
}
