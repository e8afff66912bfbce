// The maker's news feed: what is accepted, the unread rule and the six-hour throttle.
import { describe, expect, it } from "vitest";
import { isNewsUnread, newsFetchDue, newsFetchIntervalMs, parseNewsFeed } from "../../ui/core/news";

describe("parseNewsFeed", () => {
  const rejected: [string, unknown][] = [
    ["not an object", "feed"],
    ["a list", [{ version: 1, items: [] }]],
    ["no items", { version: 3 }],
    ["items not a list", { version: 3, items: {} }],
    ["no version", { items: [] }],
    ["a version that is no number", { version: "three", items: [] }],
    ["a blank version", { version: " ", items: [] }],
    ["an infinite version", { version: "Infinity", items: [] }],
  ];
  it.each(rejected)("rejects %s", (_, feed) => {
    expect(parseNewsFeed(feed)).toBeNull();
  });

  it("accepts a version written as text, without items", () => {
    expect(parseNewsFeed({ version: "3", items: [] })).toEqual({ version: 3, updated_at: "", items: [] });
  });

  it("skips untitled and non-object items and numbers the missing ids by the items accepted before", () => {
    const feed = parseNewsFeed({
      version: 7,
      updated_at: "2025-03-01 10:00",
      extra: "dropped",
      items: [
        { title: "  أول خبر  ", tag: "update", date: "2025-02-28", body: "سطر\nسطر" },
        { title: "  ", id: "blank" },
        "not an item",
        { title: 12 },
        { title: "عرض", tag: "sale", id: "", link: "https://orventa.example/offer", other: 1 },
        { title: "ثالث", id: "kept-id", tag: "product" },
      ],
    });
    expect(feed).toEqual({
      version: 7,
      updated_at: "2025-03-01 10:00",
      items: [
        { id: "item-0", date: "2025-02-28", tag: "update", title: "أول خبر", body: "سطر\nسطر" },
        { id: "item-1", date: "", tag: "news", title: "عرض", body: "", link: "https://orventa.example/offer" },
        { id: "kept-id", date: "", tag: "product", title: "ثالث", body: "" },
      ],
    });
  });

  // The native opener would open files and folders too: only web addresses stay links.
  it.each([
    ["https://orventa.example/a", true],
    ["HTTP://orventa.example/a", true],
    ["file:///etc/passwd", false],
    ["/home/salon/.local/share", false],
    ["//orventa.example/a", false],
    ["javascript:alert(1)", false],
    ["", false],
  ])("keeps the link %j: %s", (link, kept) => {
    const item = parseNewsFeed({ version: 1, items: [{ title: "t", link }] })?.items[0];
    expect(item?.link !== undefined).toBe(kept);
  });
});

describe("isNewsUnread", () => {
  it.each<[number, string | null, boolean]>([
    [3, null, true],
    [3, "", true],
    [3, "2", true],
    [3, "3", false],
    [3, "4", false],
    [2.5, "2", true],
    [3, "not a number", true],
    [0, null, false],
  ])("version %s against seen %j gives %s", (version, seen, unread) => {
    expect(isNewsUnread(version, seen)).toBe(unread);
  });
});

describe("newsFetchDue", () => {
  const now = Date.parse("2025-03-01T09:15:00.000Z");
  it.each<[string, string | null, boolean]>([
    ["never fetched", null, true],
    ["an unreadable time", "yesterday", true],
    ["a minute ago", String(now - 60_000), false],
    ["one millisecond short of six hours", String(now - newsFetchIntervalMs + 1), false],
    ["exactly six hours ago", String(now - newsFetchIntervalMs), true],
    ["a day ago", String(now - 24 * 3600_000), true],
  ])("%s: %s", (_, last, due) => {
    expect(newsFetchDue(now, last)).toBe(due);
  });
});
