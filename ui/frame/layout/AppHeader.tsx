// The bar above the page: the working day on the start side, help and a new booking on the end side.
import { canAccessPage } from "../../core/access";
import { appStore } from "../appStore";
import { openHelpIndex } from "../help/openHelp";
import { DayNavigator } from "../widgets/DayNavigator";

/**
 * A new booking is asked of the appointments page; a user who may not open it is shown the
 * dashboard instead, and no request is left behind for the page to find later.
 */
function requestNewBooking(): void {
  const store = appStore.getState();
  if (canAccessPage(store.currentUser, "appointments")) store.requestNewBooking();
  else store.setPage("dashboard");
}

export function AppHeader() {
  return (
    <header className="no-print flex flex-wrap items-center justify-between gap-3 border-b border-slate-200 bg-white px-3 py-2">
      <DayNavigator />
      <div className="flex items-center gap-2">
        <button
          type="button"
          title="المساعدة — دليل مستخدم سورفان برو"
          aria-label="المساعدة — دليل مستخدم سورفان برو"
          onClick={() => void openHelpIndex()}
          className="flex h-8 w-8 items-center justify-center rounded-full border border-slate-300 bg-white font-bold text-slate-600 hover:border-primary hover:text-primary"
        >
          ؟
        </button>
        <button
          type="button"
          title="يفتح نافذة حجز جديد مباشرة من أي صفحة"
          onClick={requestNewBooking}
          className="whitespace-nowrap rounded-lg bg-primary px-3 py-1.5 text-sm font-bold text-white shadow-sm hover:bg-primary-dark"
        >
          + حجز جديد
        </button>
      </div>
    </header>
  );
}
