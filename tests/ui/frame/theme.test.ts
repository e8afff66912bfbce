// The effective theme from the stored preference and the system's colour scheme.
import { afterEach, describe, expect, it, vi } from "vitest";
import { normalizeThemePref, resolveTheme, systemPrefersDark } from "../../../ui/frame/theme";

afterEach(() => {
  vi.unstubAllGlobals();
});

describe("theme", () => {
  it.each([
    ["light", true, "light"],
    ["light", false, "light"],
    ["dark", false, "dark"],
    ["dark", true, "dark"],
    ["system", true, "dark"],
    ["system", false, "light"],
    ["Dark", true, "dark"],
    ["Dark", false, "light"],
    ["", true, "dark"],
    [undefined, false, "light"],
  ])("%j with a dark system %s is %s", (pref, systemDark, theme) => {
    expect(resolveTheme(pref, systemDark)).toBe(theme);
  });

  it.each([
    ["light", "light"],
    ["dark", "dark"],
    ["system", "system"],
    ["Dark", "system"],
    ["", "system"],
    [null, "system"],
  ])("stored %j counts as %j", (stored, pref) => {
    expect(normalizeThemePref(stored)).toBe(pref);
  });

  it("asks the media query, and says light when it cannot", () => {
    const query = vi.fn((q: string) => ({ matches: q === "(prefers-color-scheme: dark)" }));
    vi.stubGlobal("matchMedia", query);
    expect(systemPrefersDark()).toBe(true);
    vi.stubGlobal("matchMedia", () => ({ matches: false }));
    expect(systemPrefersDark()).toBe(false);
    vi.stubGlobal("matchMedia", () => {
      throw new Error("no media queries here");
    });
    expect(systemPrefersDark()).toBe(false);
    vi.stubGlobal("matchMedia", undefined);
    expect(systemPrefersDark()).toBe(false);
    expect(resolveTheme("system", systemPrefersDark())).toBe("light");
  });
});
