// The store's news actions over the real core: the cache, the throttle, the unread mark.
import { afterEach, describe, expect, it, vi } from "vitest";
import { newsFetchIntervalMs } from "../../../ui/core/news";
import { useFreshStore } from "../fixtures/store";

const h = useFreshStore();

/** The maker's host answering with `answers` in turn (an Error: the connection fails). */
function serveFeeds(...answers: (unknown | Error)[]): string[] {
  const requested: string[] = [];
  vi.stubGlobal("fetch", async (url: string) => {
    requested.push(url);
    const answer = answers.length > 1 ? answers.shift() : answers[0];
    if (answer instanceof Error) throw answer;
    return new Response(JSON.stringify(answer), { status: 200 });
  });
  return requested;
}

afterEach(() => {
  vi.unstubAllGlobals();
});

const feed = (version: number | string, titles: string[] = ["خبر"]) => ({
  version,
  updated_at: "اليوم",
  unknown_key: true,
  items: titles.map((title) => ({ title })),
});

describe("fetchNews", () => {
  it("keeps the accepted form in the cache, marks it unread, and waits six hours before the next unforced fetch", async () => {
    const requested = serveFeeds(feed(2, ["أول", " "]));
    await h.state().init();
    const now = h.clock.now().getTime();

    expect(await h.state().fetchNews()).toBe(true);
    expect(requested).toEqual([`/latestnews/news.json?t=${now}`]);
    expect(JSON.parse((await h.setting("news_cache")) ?? "")).toEqual({
      version: 2,
      updated_at: "اليوم",
      items: [{ id: "item-0", date: "", tag: "news", title: "أول", body: "" }],
    });
    expect(await h.setting("news_last_fetch")).toBe(String(now));
    expect(h.state()).toMatchObject({ newsUnread: true, newsUpdatedAt: "اليوم", newsItems: [{ title: "أول" }] });

    h.clock.advance(newsFetchIntervalMs - 1);
    expect(await h.state().fetchNews()).toBe(false);
    expect(requested).toHaveLength(1);
    expect(await h.state().fetchNews(true)).toBe(true);
    expect(requested).toHaveLength(2);
  });

  it.each<[string, unknown]>([
    ["the connection fails", new Error("offline")],
    ["the feed is rejected", { version: 9 }],
  ])("keeps the cache when %s, and still counts the attempt", async (_, answer) => {
    serveFeeds(feed(1), answer);
    await h.state().init();
    expect(await h.state().fetchNews(true)).toBe(true);
    const cached = await h.setting("news_cache");
    h.clock.advance(1000);

    expect(await h.state().fetchNews(true)).toBe(false);
    expect(await h.setting("news_cache")).toBe(cached);
    expect(await h.setting("news_last_fetch")).toBe(String(h.clock.now().getTime()));
    expect(h.state().newsItems).toHaveLength(1);
  });

  it("answers false for a non-success status", async () => {
    vi.stubGlobal("fetch", async () => new Response("{}", { status: 503 }));
    await h.state().init();
    expect(await h.state().fetchNews(true)).toBe(false);
    expect(await h.setting("news_cache")).toBeNull();
  });
});

describe("unread mark", () => {
  it("is cleared on opening and comes back only for a greater version", async () => {
    serveFeeds(feed(3), feed(3), feed(2), feed("4"));
    await h.state().init();
    await h.state().fetchNews(true);
    expect(h.state().newsUnread).toBe(true);

    h.state().openNews();
    expect(h.state().newsOpen).toBe(true);
    await vi.waitFor(async () => expect(await h.setting("news_seen_version")).toBe("3"));
    expect(h.state().newsUnread).toBe(false);
    h.state().closeNews();
    expect(h.state().newsOpen).toBe(false);

    for (const unread of [false, false, true]) {
      await h.state().fetchNews(true);
      expect(h.state().newsUnread).toBe(unread);
    }
  });

  it("is cleared even when the cache cannot be read", async () => {
    await h.state().init();
    await h.host.invoke("set_setting", { key: "news_cache", value: "{broken" });
    h.store.setState({ newsUnread: true });
    await h.state().markNewsRead();
    expect(h.state().newsUnread).toBe(false);
    expect(await h.setting("news_seen_version")).toBeNull();
  });
});

describe("start-up", () => {
  it.each<[string, string | null, string | null, { newsItems: unknown[]; newsUnread: boolean }]>([
    ["a cache newer than the seen version", JSON.stringify(feed(5)), "4", { newsItems: [{ title: "خبر" }], newsUnread: true }],
    ["a cache already seen", JSON.stringify(feed(5)), "5", { newsItems: [{ title: "خبر" }], newsUnread: false }],
    ["a broken cache", "not json", null, { newsItems: [], newsUnread: false }],
    ["no cache", null, null, { newsItems: [], newsUnread: false }],
  ])("shows the cached news at start: %s", async (_, cache, seen, expected) => {
    await h.state().init();
    if (cache !== null) await h.host.invoke("set_setting", { key: "news_cache", value: cache });
    if (seen !== null) await h.host.invoke("set_setting", { key: "news_seen_version", value: seen });
    const next = h.restart();
    await next.getState().init();
    expect(next.getState()).toMatchObject(expected);
  });
});
