// The maker's other products: the cached or built-in list at once, then the live feed when the
// maker's host answers.
import { useCallback, useEffect, useState } from "react";
import {
  isCurrentProduct,
  loadOfflineProducts,
  productsStatusText,
  refreshProductsLive,
  type ProductBadge,
  type ProductEntry,
  type ProductList,
} from "../../core/catalogue";
import { makerPaths, makerUrl } from "../../core/makerSite";
import { appStore } from "../../frame/appStore";
import { useKeyedRead } from "../../frame/kit";
import { makerSiteUrl } from "../../frame/makerContacts";
import { ContentOverlay, FooterButton, useRefresh } from "./ContentOverlay";
import { openProductLink } from "./openLinks";

const productBadgeLabels: Record<ProductBadge, { label: string; className: string }> = {
  new: { label: "جديد", className: "bg-sky-100 text-sky-700" },
  coming: { label: "قريباً", className: "bg-amber-100 text-amber-800" },
  featured: { label: "★ مميز", className: "bg-violet-100 text-violet-700" },
};

function ProductPicture({ product }: { product: ProductEntry }) {
  const [broken, setBroken] = useState(false);
  if (product.image && !broken) {
    return (
      <img
        src={product.image}
        alt={product.nameAr}
        onError={() => setBroken(true)}
        className="h-14 w-14 shrink-0 rounded-xl object-cover"
      />
    );
  }
  return (
    <span data-testid="product-icon" className="flex h-14 w-14 shrink-0 items-center justify-center rounded-xl bg-slate-100 text-3xl">
      {product.icon ?? "📦"}
    </span>
  );
}

function ProductCard({ product }: { product: ProductEntry }) {
  const badge = product.badge ? productBadgeLabels[product.badge] : null;
  return (
    <article data-testid="product-card" className="flex gap-3 rounded-xl border border-slate-200 bg-white p-3">
      <ProductPicture product={product} />
      <div className="min-w-0 flex-1">
        <h3 className="font-bold text-slate-800">
          {product.nameAr} <span className="font-normal text-slate-500">— {product.nameEn}</span>
        </h3>
        <div className="mt-1 flex flex-wrap gap-1">
          {isCurrentProduct(product.nameEn) && (
            <span className="rounded-full bg-green-100 px-2 py-0.5 text-[11px] font-bold text-green-700">التطبيق الحالي</span>
          )}
          {badge && <span className={`rounded-full px-2 py-0.5 text-[11px] font-bold ${badge.className}`}>{badge.label}</span>}
        </div>
        {product.desc !== "" && <p className="mt-1 text-sm text-slate-600">{product.desc}</p>}
        {product.url ? (
          <button
            type="button"
            onClick={() => void openProductLink(product.url ?? "")}
            className="mt-1 text-sm font-bold text-primary hover:underline"
          >
            صفحة المنتج في المتصفح ←
          </button>
        ) : (
          <p className="mt-1 text-xs text-slate-400">ضمن عائلة أورفينتا — التفاصيل عند الإطلاق.</p>
        )}
      </div>
    </article>
  );
}

export function ProductsDialog({ onClose }: { onClose: () => void }) {
  const [list, setList] = useState<ProductList | null>(null);
  const [offline, setOffline] = useState(false);
  const fetchLive = useCallback(async () => {
    const fresh = await refreshProductsLive(appStore.getState().clock);
    if (fresh) setList(fresh);
    setOffline(fresh === null);
    return fresh !== null;
  }, []);
  const { state: refresh, start: refreshNow } = useRefresh(fetchLive);

  // Offline first, then live: the list never waits for the network.
  const offlineList = useKeyedRead(loadOfflineProducts, "").data;
  useEffect(() => {
    if (offlineList === null) return;
    setList(offlineList);
    void refreshNow();
  }, [offlineList, refreshNow]);

  const footer = (
    <div className="flex flex-col gap-2 text-sm">
      <p data-testid="products-status" className="text-xs text-slate-500">
        {productsStatusText(list, refresh, offline)}
      </p>
      <div className="flex flex-wrap gap-2">
        <FooterButton primary disabled={refresh === "busy"} onClick={() => void refreshNow()}>
          {refresh === "busy" ? "جارٍ التحديث…" : "🔄 تحديث المنتجات"}
        </FooterButton>
        <FooterButton onClick={() => void openProductLink(makerSiteUrl)}>🏠 موقع أورفينتا</FooterButton>
        <FooterButton onClick={() => void openProductLink(makerUrl(makerPaths.productsCatalogue))}>
          🌐 فتح صفحة المنتجات الكاملة
        </FooterButton>
      </div>
    </div>
  );

  return (
    <ContentOverlay
      title="🚀 منتجات أورفينتا"
      subtitle="أنظمة وتطبيقات جديدة لخدمة عملك — اكتشفها دون مغادرة التطبيق."
      onClose={onClose}
      footer={footer}
    >
      {list === null ? (
        <p className="py-8 text-center text-sm text-slate-500">جارٍ تحميل قائمة المنتجات…</p>
      ) : (
        <div className="grid grid-cols-1 gap-3 md:grid-cols-2">
          {list.products.map((product, index) => (
            <ProductCard key={`${index}:${product.id}`} product={product} />
          ))}
        </div>
      )}
    </ContentOverlay>
  );
}
