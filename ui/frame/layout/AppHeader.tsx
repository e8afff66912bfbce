// The bar above the page: the working day on the start side, help and a new booking on the end side.
import { appStore } from "../appStore";
import { openHelpIndex } from "../help/openHelp";
import { DayNavigator } from "../widgets/DayNavigator";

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
          onClick={() => appStore.getState().requestNewBooking()}
          className="whitespace-nowrap rounded-lg bg-primary px-3 py-1.5 text-sm font-bold text-white shadow-sm hover:bg-primary-dark"
        >
          + حجز جديد
        </button>
      </div>
    </header>
  );
}
