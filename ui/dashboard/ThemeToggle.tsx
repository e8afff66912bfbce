// The home page's switch between the light and the dark look, saved as the user's choice.
import { appStore, useAppStore } from "../frame/appStore";
import { FormMessage, useSave } from "../frame/kit";
import { resolveTheme, systemPrefersDark } from "../frame/theme";

export function ThemeToggle() {
  const pref = useAppStore((s) => s.themePref);
  const save = useSave();
  const dark = resolveTheme(pref, systemPrefersDark()) === "dark";
  const label = dark ? "التبديل إلى المظهر الفاتح" : "التبديل إلى المظهر الداكن";
  const word = dark ? "فاتح" : "داكن";
  return (
    <div className="no-print flex flex-col items-end gap-1">
      <button
        type="button"
        title={label}
        // The name a screen reader gives starts with the word on the button.
        aria-label={`${word}: ${label}`}
        disabled={save.saving}
        className="rounded-lg border border-slate-300 bg-white px-3 py-1.5 text-sm font-bold text-slate-700 hover:border-primary disabled:opacity-60"
        onClick={() => void save.run(() => appStore.getState().setThemePref(dark ? "light" : "dark"))}
      >
        {`${dark ? "☀️" : "🌙"} ${word}`}
      </button>
      <FormMessage state={save} />
    </div>
  );
}
