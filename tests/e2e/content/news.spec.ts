// The maker's news: fetched at start, the unread mark until the dialog is opened, the cards in the
// feed's order, a refresh that brings a newer version, and one that fails or stalls.
import { sqlite } from "../support/sqlite";
import { NewsDialog, openedTargets, startAsNewOwner } from "../pages/makerContent";
import { expect, test } from "./fixtures";

const feedV2 = {
  version: 2,
  updated_at: "2026-12-01 10:00",
  items: [
    {
      id: "u1",
      tag: "update",
      date: "2026-11-30",
      title: "إصدار جديد من سورفان برو",
      body: "تحسينات في الكشوف.\nوإصلاحات.",
      link: "https://orventa.example/news/u1",
    },
    { tag: "offer", title: "خصم الشتاء", link: "file:///home" },
    { tag: "sale", title: "خبر بلا تفاصيل", date: "2026-10-01" },
  ],
};

test("unread news shows its mark until opened; a newer version marks it again", async ({ page, devhost, maker }, testInfo) => {
  maker.news = feedV2;
  const sidebar = await startAsNewOwner(page, devhost);
  const entry = sidebar.item("الأخبار والعروض");
  await expect(entry.locator(".animate-pulse-soft")).toBeVisible();

  await entry.click();
  const news = new NewsDialog(page);
  await expect(news.items).toHaveCount(3);
  await expect(news.root).toContainText("نسخة الأخبار المحفوظة — آخر تحديث: 2026-12-01 10:00");
  // In the feed's order, not by date; a tag outside the four is plain news; only web links open.
  await expect(news.items.nth(0)).toContainText("تحديث للتطبيق");
  await expect(news.items.nth(0)).toContainText("وإصلاحات.");
  await expect(news.items.nth(1).getByRole("button", { name: "عرض التفاصيل ←" })).toHaveCount(0);
  await expect(news.items.nth(2)).toHaveText(/^خبر2026-10-01خبر بلا تفاصيل$/);
  await news.items.nth(0).getByRole("button", { name: "عرض التفاصيل ←" }).click();
  await news.root.getByRole("button", { name: "🌐 صفحة الأخبار الكاملة" }).click();
  await expect.poll(() => openedTargets(page)).toEqual(["https://orventa.example/news/u1", `${maker.origin}/latestnews/`]);
  await page.screenshot({ path: testInfo.outputPath("news-dialog.png") });

  await news.close();
  await expect(entry.locator(".animate-pulse-soft")).toHaveCount(0);
  expect(await sqlite(devhost.dbPath, "select value from application_settings where key = 'news_seen_version'")).toBe("2");

  maker.news = { version: 3, items: [{ title: "خبر أحدث" }] };
  await entry.click();
  await news.refresh.click();
  await expect(news.root.getByRole("status")).toHaveText("تم جلب آخر الأخبار بنجاح.");
  await expect(news.items).toHaveText(["خبرخبر أحدث"]);
  await news.close();
  await expect(entry.locator(".animate-pulse-soft")).toBeVisible();
});

test("a refresh that fails, or whose connection stalls, says so and keeps the cached news", async ({ page, devhost, maker }) => {
  maker.news = feedV2;
  const sidebar = await startAsNewOwner(page, devhost);
  await sidebar.item("الأخبار والعروض").click();
  const news = new NewsDialog(page);
  await expect(news.items).toHaveCount(3);
  const failure = news.root.getByRole("alert");
  const failureText = "تعذر جلب آخر الأخبار — قد يكون الاتصال بالإنترنت غير متاح. تُعرض أعلاه آخر نسخة محفوظة.";

  for (const mode of ["failing", "stalled"] as const) {
    maker.mode = mode;
    await news.refresh.click();
    if (mode === "stalled") {
      await expect(news.refresh).toHaveText("جارٍ التحديث...");
      await expect(news.refresh).toBeDisabled();
    }
    // A stalled connection gives up after its time-out; the line stays for a moment, then goes.
    await expect(failure).toHaveText(failureText, { timeout: 15_000 });
    await expect(news.refresh).toHaveText("🔄 تحديث الأخبار");
    await expect(news.items).toHaveCount(3);
    await expect(failure).toBeHidden();
  }
  expect(JSON.parse(await sqlite(devhost.dbPath, "select value from application_settings where key = 'news_cache'"))).toMatchObject({ version: 2 });
});
