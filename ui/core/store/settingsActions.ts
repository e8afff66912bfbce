// The settings the store mirrors in its state. Each writer changes the state only after its write
// succeeded. The salon's data, board option, working hours and message templates belong to the
// settings page and so to the owner; the theme (also on the dashboard) and the onboarding belong
// to everyone.
import { productName } from "../domain";
import { waTemplateSettingKeys, type WaTemplateKind } from "../templates";
import { parseWorkingHours, type WorkingDay } from "../workingHours";
import { requireOwner } from "./guards";
import type { SliceCreator } from "./slice";
import { normalizeThemePref } from "./startupActions";
import type { AppState, ThemePref } from "./types";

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
  // The new state is built after the write, from the state as it then is.
  const ownerWrites = (key: string, value: string, state: () => Partial<AppState>) =>
    queue.run(async () => {
      requireOwner(get());
      await adapter.setSetting(key, value);
      set(state());
    });
  return {
    setSalonName(name) {
      const value = name.trim() || productName;
      return ownerWrites("salon_name", value, () => ({ salonName: value }));
    },
    setOwnerName(name) {
      const value = name.trim();
      return ownerWrites("owner_name", value, () => ({ ownerName: value }));
    },
    setOwnerMobile(mobile) {
      const value = mobile.trim();
      return ownerWrites("owner_mobile", value, () => ({ ownerMobile: value }));
    },
    setOwnerWhatsapp(whatsapp) {
      const value = whatsapp.trim();
      return ownerWrites("owner_whatsapp", value, () => ({ ownerWhatsapp: value }));
    },
    setShowWalkInOnBoard: (show) => ownerWrites("show_walk_in_on_board", show ? "1" : "0", () => ({ showWalkInOnBoard: show })),
    setWorkingHours(days) {
      const week: WorkingDay[] = parseWorkingHours(JSON.stringify(days));
      return ownerWrites("salon_working_hours", JSON.stringify(week), () => ({ workingHours: week }));
    },
    setWaTemplate: (kind, text) =>
      ownerWrites(waTemplateSettingKeys[kind], text, () => ({ waTemplates: { ...get().waTemplates, [kind]: text } })),
    setAutoBackupCount(count) {
      const value = Number.isInteger(count) ? Math.min(30, Math.max(3, count)) : 7;
      return queue.run(async () => {
        requireOwner(get());
        await adapter.setSetting("auto_backup_count", String(value));
        return value;
      });
    },

    setThemePref: (pref) =>
      queue.run(async () => {
        const value = normalizeThemePref(pref);
        await adapter.setSetting("pref_theme", value);
        set({ themePref: value });
      }),
    openOnboarding: () => set({ onboardingOpen: true }),
    finishOnboarding: () =>
      queue.run(async () => {
        await adapter.setSetting("onboarding_done", "1");
        set({ onboardingOpen: false });
      }),
  };
};
