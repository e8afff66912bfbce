// Light and dark: the stored preference ("light", "dark" or "system") and the system's colour
// scheme give the effective theme, which the root writes to <html data-theme>.
import { useEffect } from "react";
import { normalizeThemePref, type ThemePref } from "../core/store";

export type EffectiveTheme = "light" | "dark";

const darkQuery = "(prefers-color-scheme: dark)";

function darkMediaQuery(): MediaQueryList | null {
  try {
    return typeof globalThis.matchMedia === "function" ? globalThis.matchMedia(darkQuery) : null;
  } catch {
    return null;
  }
}

/** Whether the system asks for dark colours; false when the page cannot tell. */
export function systemPrefersDark(): boolean {
  return darkMediaQuery()?.matches === true;
}

/** "light" and "dark" pass through; anything else follows the system. */
export function resolveTheme(pref: unknown, systemDark: boolean): EffectiveTheme {
  if (pref === "light" || pref === "dark") return pref;
  return systemDark ? "dark" : "light";
}

export { normalizeThemePref, type ThemePref };

function apply(pref: ThemePref): void {
  document.documentElement.setAttribute("data-theme", resolveTheme(pref, systemPrefersDark()));
}

/**
 * Keeps <html data-theme> in step with the preference; under "system" it also follows the system's
 * changes while the program runs.
 */
export function useThemeEffect(pref: ThemePref): void {
  useEffect(() => {
    apply(pref);
    if (pref !== "light" && pref !== "dark") {
      const query = darkMediaQuery();
      if (!query) return;
      const onChange = () => apply(pref);
      query.addEventListener("change", onChange);
      return () => query.removeEventListener("change", onChange);
    }
    return undefined;
  }, [pref]);
}
