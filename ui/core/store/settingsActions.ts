// The settings the store mirrors in its state. Each writer changes the state only after its write
// succeeded. Which settings are the owner's (the settings page's) and which everyone's (the theme,
// also on the dashboard, and the onboarding) is said by the settings table.
import { foldArabicDigits } from "../digits";
import { productName } from "../domain";
import type { WaTemplateKind } from "../templates";
import { parseWorkingHours, type WorkingDay } from "../workingHours";
import { requireOwner } from "./guards";
import { mirrorSettings, normalizeThemePref, settingEntry, settingKeys as k, waTemplateSettingKeys } from "./settingsTable";
import type { SliceCreator } from "./slice";
import type { ThemePref } from "./types";

export interface SettingsActions {
  setSalonName(name: string): Promise<void>;
  setOwnerName(name: string): Promise<void>;
  setOwnerMobile(mobile: string): Promise<void>;
  setOwnerWhatsapp(whatsapp: string): Promise<void>;
  setShowWalkInOnBoard(show: boolean): Promise<void>;
  setThemePref(pref: ThemePref | string): Promise<void>;
  setWorkingHours(days: readonly unknown[]): Promise<void>;
  setWaTemplate(kind: WaTemplateKind, text: string): Promise<void>;
  /** How many automatic backups the exit keeps: a whole number, clamped to 3..30; answers what was stored. */
  setAutoBackupCount(count: number): Promise<number>;
  openOnboarding(): void;
  finishOnboarding(): Promise<void>;
}

export const createSettingsActions: SliceCreator<SettingsActions> = (ctx) => (set, get) => {
  const { adapter, queue } = ctx;
  /** Stores one setting (the owner's only, where the table says so) and then mirrors it. */
  const write = (key: string, value: string) =>
    queue.run(async () => {
      if (settingEntry(key).ownerOnly) requireOwner(get());
      await adapter.setSetting(key, value);
      set(mirrorSettings(new Map([[key, value]]), get()));
    });
  return {
    setSalonName: (name) => write(k.salonName, name.trim() || productName),
    setOwnerName: (name) => write(k.ownerName, name.trim()),
    setOwnerMobile: (mobile) => write(k.ownerMobile, foldArabicDigits(mobile).trim()),
    setOwnerWhatsapp: (whatsapp) => write(k.ownerWhatsapp, foldArabicDigits(whatsapp).trim()),
    setShowWalkInOnBoard: (show) => write(k.showWalkInOnBoard, show ? "1" : "0"),
    setWorkingHours(days) {
      const week: WorkingDay[] = parseWorkingHours(JSON.stringify(days));
      return write(k.workingHours, JSON.stringify(week));
    },
    setWaTemplate: (kind, text) => write(waTemplateSettingKeys[kind], text),
    async setAutoBackupCount(count) {
      const value = Number.isInteger(count) ? Math.min(30, Math.max(3, count)) : 7;
      await write(k.autoBackupCount, String(value));
      return value;
    },
    setThemePref: (pref) => write(k.themePref, normalizeThemePref(pref)),
    openOnboarding: () => set({ onboardingOpen: true }),
    finishOnboarding: async () => {
      await write(k.onboardingDone, "1");
      set({ onboardingOpen: false });
    },
  };
};
