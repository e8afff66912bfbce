// The store's side of updates: whether this installation updates itself, one check at a time with
// automatic checks throttled to one every six hours, the update remembered from an earlier run, the
// automatic watch, the dialog's open and close, and putting a version off. None of them throws.
import {
  automaticCheckDue,
  pageWatchHost,
  rehydratedUpdate,
  runUpdateCheck,
  shellUpdater,
  updateCacheText,
  updateWatchInterval,
  visibilityCheckDue,
  type UpdateCheckOutcome,
} from "../updates";
import { settingKeys } from "./settingsTable";
import type { SliceCreator } from "./slice";

export interface UpdateActions {
  /** Asks the native updater whether this installation updates itself. */
  detectUpdater(): Promise<void>;
  /** A manual check ignores the six-hour gap; one that joins a running check opens the dialog when it finds an update. */
  checkForUpdates(manual: boolean): Promise<UpdateCheckOutcome>;
  /** Shows again an update found by an earlier run, for up to seven days. */
  rehydrateUpdate(): Promise<void>;
  /** Every 30 minutes, on coming back online and on the page shown again; once per store. */
  startUpdateWatch(): void;
  openUpdate(): void;
  closeUpdate(): void;
  /** Puts the found version off: the banner hides it until another version is found. */
  dismissUpdate(): Promise<void>;
}

export const createUpdateActions: SliceCreator<UpdateActions> = (ctx) => (set, get) => {
  const { adapter, clock } = ctx;
  const updater = ctx.updater ?? shellUpdater;
  let running: Promise<UpdateCheckOutcome> | null = null;
  let watchStarted = false;
  // Checks that have ended: what an earlier run remembered must not overwrite a newer answer.
  let checksEnded = 0;

  const now = () => clock.now().getTime();
  const readSetting = (key: string) => adapter.getSetting(key).catch(() => null);
  const writeSetting = (key: string, value: string) => adapter.setSetting(key, value).catch(() => undefined);

  async function check(manual: boolean): Promise<UpdateCheckOutcome> {
    if (!manual && !automaticCheckDue(await readSetting(settingKeys.updateLastCheck), now())) return "skipped";
    set({ updateChecking: true, updateFailureKind: null });
    let result;
    try {
      result = await runUpdateCheck(updater);
    } catch {
      set({ updateChecking: false, updateFailureKind: "unknown" });
      return "failed";
    } finally {
      checksEnded += 1;
    }
    if (result.kind === "available") {
      const dismissed = (await readSetting(settingKeys.updateDismissedVersion)) ?? "";
      set({ updateAvailable: result.info, updateRaw: result.raw, updateDismissedVersion: dismissed, updateChecking: false, updateFailureKind: null });
      const at = now();
      await writeSetting(settingKeys.updateLastCheck, String(at));
      await writeSetting(settingKeys.updateAvailableCache, updateCacheText(result.info, at));
      return "available";
    }
    if (result.kind === "up-to-date") {
      // Nothing newer: the remembered update goes, and its dialog with it.
      set({ updateAvailable: null, updateRaw: null, updateOpen: false, updateChecking: false, updateFailureKind: null });
      await writeSetting(settingKeys.updateLastCheck, String(now()));
      await writeSetting(settingKeys.updateAvailableCache, "");
      return "up-to-date";
    }
    // The last check is not written, so the next automatic trigger tries again.
    set({ updateChecking: false, updateFailureKind: result.failureKind ?? "unknown" });
    return "failed";
  }

  async function checkForUpdates(manual: boolean): Promise<UpdateCheckOutcome> {
    if (!updater.inDesktop()) return "failed";
    if (running) {
      const outcome = await running;
      if (manual && outcome === "available") set({ updateOpen: true });
      return outcome;
    }
    const current = check(manual).finally(() => {
      running = null;
    });
    running = current;
    return current;
  }

  return {
    async detectUpdater() {
      if (!updater.inDesktop()) return;
      try {
        set({ updaterSupport: await updater.supported() });
      } catch {
        set({ updaterSupport: null });
      }
    },

    checkForUpdates,

    async rehydrateUpdate() {
      if (!updater.inDesktop()) return;
      try {
        const endedBefore = checksEnded;
        const [cache, dismissed] = await Promise.all([readSetting(settingKeys.updateAvailableCache), readSetting(settingKeys.updateDismissedVersion)]);
        const shown = rehydratedUpdate(cache, dismissed, get().appVersion, now());
        if (!shown || checksEnded !== endedBefore) return;
        // A version whose first start failed here is not offered again from memory either.
        const failed = shown.updateAvailable && get().updaterSupport?.setAside?.includes(shown.updateAvailable.version);
        if (shown.updateAvailable && !failed) set({ updateAvailable: shown.updateAvailable, updateDismissedVersion: shown.updateDismissedVersion });
        else set({ updateDismissedVersion: shown.updateDismissedVersion });
      } catch {
        // Nothing remembered is shown.
      }
    },

    startUpdateWatch() {
      if (watchStarted) return;
      watchStarted = true;
      const host = ctx.updateWatchHost === undefined ? pageWatchHost() : ctx.updateWatchHost;
      if (!host) return;
      const automatic = () => void checkForUpdates(false).catch(() => undefined);
      host.every(updateWatchInterval, automatic);
      host.onOnline(automatic);
      host.onVisible(() => {
        void readSetting(settingKeys.updateLastCheck).then((last) => {
          if (visibilityCheckDue(last, now())) automatic();
        });
      });
    },

    openUpdate() {
      set({ updateOpen: true });
    },

    closeUpdate() {
      set({ updateOpen: false });
    },

    async dismissUpdate() {
      const version = get().updateAvailable?.version ?? "";
      await writeSetting(settingKeys.updateDismissedVersion, version);
      set({ updateDismissedVersion: version });
    },
  };
};
