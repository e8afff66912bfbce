// The strip above every page while a newer version is known and not put off.
import { updatePending } from "../core/updates";
import { appStore, useAppStore } from "../frame/appStore";

export function UpdateBanner() {
  const version = useAppStore((s) => (updatePending(s) ? (s.updateAvailable?.version ?? null) : null));
  if (version === null) return null;
  return (
    <div data-testid="update-banner" className="no-print flex flex-wrap items-center gap-3 border-b border-pink-300 bg-pink-50 px-5 py-2 text-sm text-pink-900">
      <span className="flex-1">
        ✨ يتوفر إصدار جديد من سورفان برو:{" "}
        <b dir="ltr" className="font-bold">
          {version}
        </b>
      </span>
      <button
        type="button"
        className="rounded-lg bg-primary px-3 py-1 text-xs font-bold text-white hover:bg-primary-dark"
        onClick={() => appStore.getState().openUpdate()}
      >
        التفاصيل والتثبيت
      </button>
      <button
        type="button"
        className="rounded-lg border border-pink-300 bg-white px-3 py-1 text-xs font-bold text-pink-700 hover:bg-pink-50"
        onClick={() => void appStore.getState().dismissUpdate()}
      >
        لاحقاً
      </button>
    </div>
  );
}
