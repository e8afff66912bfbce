// The maker's news as the store holds it: one card per item in the feed's order, a manual refresh
// and the maker's full news page.
import { makerPaths, makerUrl } from "../../core/makerSite";
import type { NewsItem, NewsTag } from "../../core/news";
import { appStore, useAppStore } from "../../frame/appStore";
import { ContentOverlay, FooterButton, useRefresh } from "./ContentOverlay";
import { openNewsLink } from "./openLinks";

const newsTagStyles: Record<NewsTag, { label: string; className: string }> = {
  update: { label: "تحديث للتطبيق", className: "bg-pink-100 text-pink-700" },
  offer: { label: "عرض أو خصم", className: "bg-amber-100 text-amber-800" },
  product: { label: "تطبيق جديد", className: "bg-purple-100 text-purple-700" },
  news: { label: "خبر", className: "bg-slate-100 text-slate-600" },
};

function NewsCard({ item }: { item: NewsItem }) {
  const tag = newsTagStyles[item.tag];
  return (
    <article data-testid="news-item" className="rounded-xl border border-slate-200 bg-white p-4">
      <div className="mb-1 flex items-center justify-between gap-2">
        <span className={`rounded-full px-2 py-0.5 text-[11px] font-bold ${tag.className}`}>{tag.label}</span>
        {item.date !== "" && (
          <span dir="ltr" className="text-xs text-slate-400">
            {item.date}
          </span>
        )}
      </div>
      <h3 className="font-bold text-slate-800">{item.title}</h3>
      {item.body !== "" && <p className="mt-1 whitespace-pre-line text-sm leading-relaxed text-slate-600">{item.body}</p>}
      {item.link && (
        <button
          type="button"
          onClick={() => void openNewsLink(item.link ?? "")}
          className="mt-2 text-sm font-bold text-primary hover:underline"
        >
          عرض التفاصيل ←
        </button>
      )}
    </article>
  );
}

const forcedFetch = () => appStore.getState().fetchNews(true);

export function NewsDialog() {
  const { items, updatedAt } = useAppStore((s) => ({ items: s.newsItems, updatedAt: s.newsUpdatedAt }));
  const { state: refresh, start: refreshNow } = useRefresh(forcedFetch);

  const footer = (
    <div className="flex flex-col gap-2 text-sm">
      {refresh === "failed" && (
        <p role="alert" className="rounded-lg bg-red-50 px-3 py-2 text-red-700">
          تعذر جلب آخر الأخبار — قد يكون الاتصال بالإنترنت غير متاح. تُعرض أعلاه آخر نسخة محفوظة.
        </p>
      )}
      {refresh === "ok" && (
        <p role="status" className="rounded-lg bg-green-50 px-3 py-2 text-green-700">
          تم جلب آخر الأخبار بنجاح.
        </p>
      )}
      <p className="text-xs text-slate-500">تصل الأخبار تلقائياً عند فتح التطبيق، ويمكن تحديثها يدوياً هنا.</p>
      <div className="flex flex-wrap gap-2">
        <FooterButton primary disabled={refresh === "busy"} onClick={() => void refreshNow()}>
          {refresh === "busy" ? "جارٍ التحديث..." : "🔄 تحديث الأخبار"}
        </FooterButton>
        <FooterButton onClick={() => void openNewsLink(makerUrl(makerPaths.newsPage))}>🌐 صفحة الأخبار الكاملة</FooterButton>
      </div>
    </div>
  );

  return (
    <ContentOverlay
      title="📢 أخبار أورفينتا وعروضها"
      subtitle="كل جديد من الشركة: تحديثات التطبيقات، العروض والخصومات، والتطبيقات الجديدة."
      onClose={() => appStore.getState().closeNews()}
      footer={footer}
    >
      {items.length === 0 ? (
        <div className="py-10 text-center">
          <div className="text-4xl" aria-hidden="true">
            📭
          </div>
          <p className="mt-2 font-bold text-slate-700">لا توجد أخبار حالياً</p>
          <p className="mt-1 text-sm text-slate-500">
            عد لاحقاً — كلما أصدرت أورفينتا تحديثاً أو عرضاً أو تطبيقاً جديداً سيظهر هنا مباشرة.
          </p>
        </div>
      ) : (
        <div className="flex flex-col gap-3">
          {updatedAt !== "" && (
            <p className="text-xs text-slate-500">
              نسخة الأخبار المحفوظة — آخر تحديث: <span dir="ltr">{updatedAt}</span>
            </p>
          )}
          {items.map((item, index) => (
            <NewsCard key={`${index}:${item.id}`} item={item} />
          ))}
        </div>
      )}
    </ContentOverlay>
  );
}
