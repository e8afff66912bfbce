// Running an operation that replaces or destroys data, with the optional backup first: a save
// dialog cancelled stops quietly with the confirmation still open; any failure is shown with the
// operation's prefix.
import { exportFullBackup } from "../frame/exit/backupExport";
import { failureText } from "./settingsRules";
import type { PageWork } from "./usePageWork";

export interface ReplacingOperation {
  failurePrefix: string;
  run: () => Promise<void>;
  /** After the operation succeeded: close the dialogs and say so. */
  done: () => void;
}

export function runReplacing(work: PageWork, backupFirst: boolean, operation: ReplacingOperation): Promise<void> {
  return work.run(async () => {
    try {
      if (backupFirst && (await exportFullBackup()) === null) return;
      await operation.run();
    } catch (error) {
      work.show("error", `${operation.failurePrefix}${failureText(error)}`);
      return;
    }
    operation.done();
  });
}
