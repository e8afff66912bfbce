// The maker's news: the cache read at start-up, the background fetch behind its six-hour
// throttle, and the dialog's open, read and close.
import {
  fetchNewsFeed,
  isNewsUnread,
  newsFetchDue,
  parseNewsCache,
  type NewsFeed,
} from "../news";
import { settingKeys } from "./settingsTable";
import type { SliceCreator } from "./slice";

export interface NewsActions {
  /** Shows the cached news; a missing or broken cache changes nothing. */
  loadNewsCache(): Promise<void>;
  /** Fetches the feed (unless forced, at most every six hours); true when one was fetched and kept. */
  fetchNews(force?: boolean): Promise<boolean>;
  openNews(): void;
  markNewsRead(): Promise<void>;
  closeNews(): void;
}

export const createNewsActions: SliceCreator<NewsActions> = (ctx) => (set, get) => {
  const { adapter, clock } = ctx;

  async function show(feed: NewsFeed): Promise<void> {
    const seen = await adapter.getSetting(settingKeys.newsSeenVersion);
    set({ newsItems: feed.items, newsUpdatedAt: feed.updated_at, newsUnread: isNewsUnread(feed.version, seen) });
  }

  async function fetchNews(force = false): Promise<boolean> {
    try {
      const now = clock.now().getTime();
      if (!force && !newsFetchDue(now, await adapter.getSetting(settingKeys.newsLastFetch))) return false;
      const feed = await fetchNewsFeed(now);
      await adapter.setSetting(settingKeys.newsLastFetch, String(now));
      if (!feed) return false;
      await adapter.setSetting(settingKeys.newsCache, JSON.stringify(feed));
      await show(feed);
      return true;
    } catch {
      return false;
    }
  }

  async function markNewsRead(): Promise<void> {
    try {
      const feed = parseNewsCache(await adapter.getSetting(settingKeys.newsCache));
      if (feed) await adapter.setSetting(settingKeys.newsSeenVersion, String(feed.version));
    } catch {
      // The mark goes anyway; the next start shows it again if the version was not kept.
    }
    set({ newsUnread: false });
  }

  return {
    async loadNewsCache() {
      try {
        const feed = parseNewsCache(await adapter.getSetting(settingKeys.newsCache));
        if (feed) await show(feed);
      } catch {
        // Nothing to show until the next fetch.
      }
    },
    fetchNews,
    openNews() {
      set({ newsOpen: true });
      void get().markNewsRead();
      void get().fetchNews();
    },
    markNewsRead,
    closeNews() {
      set({ newsOpen: false });
    },
  };
};
