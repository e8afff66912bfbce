// The native report of where the salon's data lives.
import { invoke } from "../core/platform";

export interface DataPathsReport {
  backup_dir: string;
  data_root: string;
  db_path: string;
  is_portable: boolean;
  pointer_broken: boolean;
}

/** The report, or null when the native side cannot give one (a browser preview). */
export async function readDataPaths(): Promise<DataPathsReport | null> {
  try {
    const report = JSON.parse(String(await invoke("get_data_paths", {}))) as Record<string, unknown>;
    const flag = (v: unknown) => v === true || v === 1;
    return {
      backup_dir: String(report.backup_dir ?? ""),
      data_root: String(report.data_root ?? ""),
      db_path: String(report.db_path ?? ""),
      is_portable: flag(report.is_portable),
      pointer_broken: flag(report.pointer_broken),
    };
  } catch {
    return null;
  }
}
