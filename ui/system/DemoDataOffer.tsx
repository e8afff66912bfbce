// Shown once after installation: load the demo salon, or start with the seeded empty database.
import { useRef, useState } from "react";
import { appStore } from "../frame/appStore";
import { useDialogFocus } from "../frame/widgets/dialogFocus";
import { demoTexts } from "./demoFacts";
import { failureText } from "./settingsRules";

export function DemoDataOffer() {
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState("");
  const running = useRef(false);

  const answer = async (load: boolean) => {
    if (running.current) return;
    running.current = true;
    setBusy(true);
    setError("");
    try {
      await appStore.getState().closeDemoOffer(load);
    } catch (e) {
      setError(`تعذّر تحميل السيناريو التجريبي: ${failureText(e)}`);
    } finally {
      running.current = false;
      setBusy(false);
    }
  };

  const card = useRef<HTMLDivElement>(null);
  useDialogFocus(card);
  return (
    <div className="modal-shell no-print fixed inset-0 z-[70] flex items-center justify-center px-4" dir="rtl">
      <div className="fixed inset-0 bg-black/60" aria-hidden="true" />
      <div ref={card} role="dialog" aria-modal="true" aria-label="أهلاً بك في سورفان برو" data-testid="demo-offer" className="relative max-h-[92vh] w-full max-w-2xl overflow-y-auto rounded-2xl bg-white p-6 shadow-2xl">
        <h2 className="text-xl font-bold text-primary-dark">
          <span aria-hidden="true">👋</span> أهلاً بك في سورفان برو
        </h2>
        <p className="mt-1 text-sm text-slate-600">قبل أن نبدأ: كيف تحب أن تستكشف النظام؟ هذا الاختيار يظهر مرة واحدة فقط بعد التثبيت.</p>
        <div className="mt-4 flex flex-col gap-3">
          <div className="rounded-xl border-2 border-primary p-4">
            <div className="flex flex-wrap items-center gap-2">
              <h3 className="font-bold">🎬 تحميل سيناريو حلب التجريبي</h3>
              <span className="rounded-full bg-pink-50 px-2 py-0.5 text-xs font-bold text-primary-dark">مُوصى به للتجربة</span>
            </div>
            <p className="my-2 text-sm leading-relaxed text-slate-600">{demoTexts.offer}</p>
            <button type="button" disabled={busy} onClick={() => void answer(true)} className="rounded-lg bg-primary px-4 py-2 text-sm font-bold text-white hover:bg-primary-dark disabled:opacity-60">
              {busy ? "جارٍ تحميل السيناريو... لحظات قليلة" : "🎬 تحميل السيناريو والتجربة"}
            </button>
          </div>
          <div className="rounded-xl border border-slate-200 p-4">
            <h3 className="font-bold">📋 البدء بقاعدة فارغة</h3>
            <p className="my-2 text-sm leading-relaxed text-slate-600">
              قاعدة نظيفة جاهزة لبيانات صالونك الحقيقية — الخدمات الافتراضية والعملات وأسعار الصرف جاهزة مسبقاً، وتعدّل عليها من
              قسم الخدمات والإعدادات في أي وقت.
            </p>
            <button type="button" disabled={busy} onClick={() => void answer(false)} className="rounded-lg border border-slate-300 bg-white px-4 py-2 text-sm font-bold text-slate-700 hover:bg-slate-50 disabled:opacity-60">
              البدء بقاعدة فارغة
            </button>
          </div>
          {error !== "" && (
            <div role="alert" className="whitespace-pre-line rounded-lg border border-red-200 bg-red-50 px-3 py-2 text-sm text-red-700">
              {error}
            </div>
          )}
          <p className="text-xs text-slate-500">💡 يمكنك تحميل السيناريو التجريبي لاحقاً في أي وقت من: الإعدادات ← تحميل سيناريو حلب التجريبي، وإزالته من: الإعدادات ← «🗑️ تصفير قاعدة البيانات».</p>
        </div>
      </div>
    </div>
  );
}
