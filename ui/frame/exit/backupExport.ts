// The full backup written where the user chooses, and the rotating automatic backup of every exit
// and the one before every update. The native side writes both straight from the database into the file: the
// page never holds the salon's rows.
import { invoke } from "../../core/platform";
import { appStore } from "../appStore";
import { isDesktopRuntime } from "../runtime";

export function manualBackupFileName(now: Date): string {
  return `sorvane-pro-backup-${now.toISOString().slice(0, 10)}.json`;
}

/** What the full backup is doing: reading the data (no shell), waiting for the save dialog, writing the file. */
export type BackupStage = "reading" | "choosing" | "writing";

/** Saves the full backup; answers the file's path, or null when the user cancelled the dialog. */
export async function exportFullBackup(onStage: (stage: BackupStage) => void = () => {}): Promise<string | null> {
  const store = appStore.getState();
  const name = manualBackupFileName(store.clock.now());
  if (!isDesktopRuntime()) {
    onStage("reading");
    const text = JSON.stringify(await store.exportAll(), null, 2);
    const link = document.createElement("a");
    link.href = URL.createObjectURL(new Blob([text], { type: "application/json" }));
    link.download = name;
    link.click();
    URL.revokeObjectURL(link.href);
    return "(مجلد التنزيلات)";
  }
  onStage("choosing");
  const path = await invoke<string | null>("save_backup_dialog", { defaultName: name });
  if (!path) {
    await store.noteBackupCancelled();
    return null;
  }
  onStage("writing");
  await store.writeFullBackup(path);
  return path;
}

export const backupDesktopOnlyText = "النسخ الاحتياطي متاح في تطبيق سطح المكتب فقط";

/**
 * The automatic backup an update saves before it downloads anything, kept apart from the exits'
 * rotation until an update has started well; fails in a browser.
 */
export async function backupBeforeUpdate(): Promise<true> {
  if (!isDesktopRuntime()) throw new Error(backupDesktopOnlyText);
  await appStore.getState().saveUpdateBackup();
  return true;
}
