// Leaving the program: the rotating automatic backup, then the window goes. A failed backup is
// told in a native message box first, so that the owner knows her last changes are not saved there.
import { invoke } from "../../core/platform";
import { appStore } from "../appStore";
import { isDesktopRuntime, showMessage } from "../runtime";

export const autoBackupFailedText =
  "تعذّر حفظ النسخة الاحتياطية التلقائية عند الإغلاق، وسيُغلق التطبيق الآن دون هذه النسخة.";

let leaving = false;

/** Runs once: a second click while the backup is being written does not write another. */
export async function exitApp(): Promise<void> {
  if (leaving) return;
  leaving = true;
  if (isDesktopRuntime()) {
    try {
      await appStore.getState().saveAutoBackup();
    } catch (error) {
      const reason = error instanceof Error ? error.message : String(error);
      showMessage(reason ? `${autoBackupFailedText}\n${reason}` : autoBackupFailedText);
    }
  }
  try {
    await invoke("window.destroy", {});
  } catch {
    window.close();
  }
}
