// The whole data set in and out: the full backup object, the customer-list file object, restore,
// the demo salon, the wipe of business data and the automatic backup. Restore, demo and wipe
// replace or destroy data and are the owner's alone. Afterwards the session goes on only for the
// same account, still active, and the settings mirrored in the state are read again.
import { parseAnswer } from "../adapter";
import { allowedCollections } from "../collections";
import { buildCustomersFile, type CustomersFile } from "../customersFile";
import type { BackupData } from "../records";
import { nowIso } from "../time";
import type { StoreContext } from "./context";
import { logWithoutFailing } from "./activityActions";
import { requireOwner } from "./guards";
import type { SliceCreator } from "./slice";
import { loadMirroredSettings, settingKeys } from "./settingsTable";
import type { AppStore } from "./types";

export interface BackupFile {
  app: "sorvane-pro";
  version: 1;
  exported_at: string;
  data: BackupData;
}

export interface BackupActions {
  exportAll(): Promise<BackupFile>;
  exportCustomers(): Promise<CustomersFile>;
  /** Replaces all data by a backup file, or by a bare data object. */
  importAll(file: BackupFile | BackupData | Record<string, unknown>): Promise<void>;
  loadDemoScenario(): Promise<void>;
  /** Answers the first-run demo offer: with `load`, the demo salon is loaded first. */
  closeDemoOffer(load: boolean): Promise<void>;
  /** Empties the business tables; users, currencies, rates and settings stay. */
  wipeBusinessData(): Promise<void>;
  /** Writes the rotating automatic backup; answers how many the folder keeps. */
  saveAutoBackup(): Promise<number>;
  /** Writes the backup taken before an update, kept apart from the rotation until an update has started well. */
  saveUpdateBackup(): Promise<void>;
  /** Writes the full backup (indented) into the file the save dialog answered, straight from the database. */
  writeFullBackup(filePath: string): Promise<void>;
  /** A manual backup whose save dialog was cancelled still leaves its "backup" row, as a read backup did. */
  noteBackupCancelled(): Promise<void>;
  /** Looks a backup file over where it lies: what the restore screen shows before it asks to confirm. */
  inspectBackupFile(filePath: string): Promise<BackupFileLook>;
  /** Replaces all data by a backup file, read where it lies. */
  restoreBackupFile(filePath: string): Promise<void>;
}

/** What the native look-over of a backup file answers. */
export interface BackupFileLook {
  verdict: "backup" | "not_json" | "not_backup";
  app: unknown;
  version: unknown;
  exported_at: unknown;
  salon_name: string | null;
  /** Each table the file holds with its rows, in the file's order. */
  counts: [string, number][];
}

export const demoRestoreDetails = "تحميل سيناريو حلب التجريبي";
export const wipeDetails = "تصفير بيانات العمل";

/** How many automatic backups to keep: the setting taken to a whole number within 3..30, else 7. */
export function autoBackupKeep(setting: string | null): number {
  const n = setting === null || setting.trim() === "" ? Number.NaN : Number(setting);
  if (!Number.isFinite(n) || n <= 0) return 7;
  return Math.min(30, Math.max(3, Math.round(n)));
}

function isBackupFile(value: object): value is { data: unknown } {
  return "data" in value && (value as { data: unknown }).data !== undefined;
}

export const createBackupActions: SliceCreator<BackupActions> = (ctx: StoreContext) => (set, get) => {
  const { adapter, clock, queue } = ctx;

  async function readEverything(): Promise<BackupFile> {
    const data: BackupData = {};
    for (const collection of allowedCollections) {
      // As stored: the file keeps flags as 1/0 and lists as their text, whatever they hold.
      data[collection] = await adapter.getAllStored(collection);
    }
    return { app: "sorvane-pro", version: 1, exported_at: nowIso(clock), data };
  }

  /** After data was replaced: reload, keep the session only for the same active account, re-read settings. */
  async function afterReplace(): Promise<void> {
    await get().refreshAll();
    const session = get().currentUser;
    if (session) {
      const same = get().users.find((u) => u.id === session.id && u.is_active);
      set(same ? { currentUser: same } : { currentUser: null, currentPage: "dashboard" });
    }
    set(await loadMirroredSettings(adapter, get()));
  }

  async function loadDemoNow(state: AppStore): Promise<void> {
    requireOwner(state);
    await adapter.loadDemoScenario();
    await get().logActivity("restore", "system", undefined, demoRestoreDetails);
    await afterReplace();
  }

  return {
    exportAll: () =>
      queue.run(async () => {
        const file = await readEverything();
        await logWithoutFailing(ctx, () => get().logActivity("backup", "system"));
        return file;
      }),

    exportCustomers: () =>
      queue.run(async () => {
        const file = buildCustomersFile(await adapter.getAll("customers"), nowIso(clock));
        await logWithoutFailing(ctx, () =>
          get().logActivity("export", "customer", undefined, `تصدير قائمة الزبونات: ${file.count} زبونة`),
        );
        return file;
      }),

    importAll: (file) =>
      queue.run(async () => {
        requireOwner(get());
        const data = isBackupFile(file) ? file.data : file;
        await adapter.restore(data as BackupData);
        await get().logActivity("restore", "system");
        await afterReplace();
      }),

    loadDemoScenario: () => queue.run(() => loadDemoNow(get())),

    closeDemoOffer: (load) =>
      queue.run(async () => {
        if (load) await loadDemoNow(get());
        await adapter.setSetting(settingKeys.demoOfferDone, "1");
        set({ demoOfferOpen: false });
      }),

    wipeBusinessData: () =>
      queue.run(async () => {
        requireOwner(get());
        await ctx.invoke("wipe_business_data", {});
        await get().refreshAll();
        await get().logActivity("wipe", "system", undefined, wipeDetails);
        set(await loadMirroredSettings(adapter, get()));
      }),

    saveAutoBackup: () =>
      queue.run(async () => {
        const keep = autoBackupKeep(await adapter.getSetting(settingKeys.autoBackupCount));
        const left = await ctx.invoke("export_auto_backup", { exportedAt: nowIso(clock), keep });
        await logWithoutFailing(ctx, () => get().logActivity("backup", "system"));
        return typeof left === "number" ? left : Number(left);
      }),

    saveUpdateBackup: () =>
      queue.run(async () => {
        await ctx.invoke("export_update_backup", { exportedAt: nowIso(clock) });
        await logWithoutFailing(ctx, () => get().logActivity("backup", "system"));
      }),

    writeFullBackup: (filePath) =>
      queue.run(async () => {
        await ctx.invoke("export_backup", { filePath, exportedAt: nowIso(clock) });
        await logWithoutFailing(ctx, () => get().logActivity("backup", "system"));
      }),

    noteBackupCancelled: () => queue.run(() => logWithoutFailing(ctx, () => get().logActivity("backup", "system"))),

    inspectBackupFile: (filePath) =>
      queue.run(async () => parseAnswer<BackupFileLook>("inspect_backup_file", await ctx.invoke("inspect_backup_file", { filePath }))),

    restoreBackupFile: (filePath) =>
      queue.run(async () => {
        requireOwner(get());
        await ctx.invoke("restore_backup_file", { filePath });
        await get().logActivity("restore", "system");
        await afterReplace();
      }),
  };
};
