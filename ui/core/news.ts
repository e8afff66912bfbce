// The maker's news feed: its accepted form, the unread rule and the six-hour throttle.
import { fetchJsonNoCache, isWebAddress, makerPaths, makerUrl } from "./makerSite";

export const newsTags = ["update", "offer", "product", "news"] as const;
export type NewsTag = (typeof newsTags)[number];

export interface NewsItem {
  id: string;
  date: string;
  tag: NewsTag;
  title: string;
  body: string;
  link?: string;
}

export interface NewsFeed {
  version: number;
  updated_at: string;
  items: NewsItem[];
}

/** An unforced fetch waits this long after the last attempt, successful or not. */
export const newsFetchIntervalMs = 6 * 60 * 60 * 1000;
/** A stalled connection gives up after this long, so a refresh never stays busy. */
export const newsFetchTimeoutMs = 8000;

function isObject(value: unknown): value is Record<string, unknown> {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

/** A number, or a text that reads as a finite number; else null. */
function finiteNumber(value: unknown): number | null {
  if (typeof value === "number") return Number.isFinite(value) ? value : null;
  if (typeof value === "string" && value.trim() !== "") {
    const n = Number(value);
    return Number.isFinite(n) ? n : null;
  }
  return null;
}

function isNewsTag(value: unknown): value is NewsTag {
  return (newsTags as readonly unknown[]).includes(value);
}

/**
 * The accepted form of a feed, or null when it is not an object, its version is not a finite
 * number or its items are not a list. Items without a title are skipped; links other than http(s)
 * addresses are dropped (a feed must not open files or folders of this computer).
 */
export function parseNewsFeed(value: unknown): NewsFeed | null {
  if (!isObject(value)) return null;
  const version = finiteNumber(value.version);
  if (version === null || !Array.isArray(value.items)) return null;
  const items: NewsItem[] = [];
  for (const entry of value.items) {
    if (!isObject(entry) || typeof entry.title !== "string") continue;
    const title = entry.title.trim();
    if (title === "") continue;
    const item: NewsItem = {
      id: typeof entry.id === "string" && entry.id !== "" ? entry.id : `item-${items.length}`,
      date: typeof entry.date === "string" ? entry.date : "",
      tag: isNewsTag(entry.tag) ? entry.tag : "news",
      title,
      body: typeof entry.body === "string" ? entry.body : "",
    };
    if (isWebAddress(entry.link)) item.link = entry.link.trim();
    items.push(item);
  }
  return { version, updated_at: typeof value.updated_at === "string" ? value.updated_at : "", items };
}

/** The cached feed from the setting's text; null when unset or unreadable. */
export function parseNewsCache(text: string | null): NewsFeed | null {
  if (text === null || text === "") return null;
  try {
    return parseNewsFeed(JSON.parse(text));
  } catch {
    return null;
  }
}

/** A stored number setting (epoch milliseconds, a version): 0 when unset or not a number. */
export function storedNumber(text: string | null): number {
  const n = finiteNumber(text);
  return n ?? 0;
}

/** The news is unread while the feed's version is greater than the version the user has seen. */
export function isNewsUnread(feedVersion: number, seenVersionText: string | null): boolean {
  return feedVersion > storedNumber(seenVersionText);
}

/** Whether an unforced fetch may run now, given the stored time of the last attempt. */
export function newsFetchDue(nowMs: number, lastFetchText: string | null): boolean {
  return nowMs - storedNumber(lastFetchText) >= newsFetchIntervalMs;
}

/** Fetches the maker's feed; null on any failure, never throws. */
export async function fetchNewsFeed(nowMs: number): Promise<NewsFeed | null> {
  return parseNewsFeed(await fetchJsonNoCache(makerUrl(makerPaths.newsFeed), nowMs, newsFetchTimeoutMs));
}
