// Reads a database file with Debian's sqlite3 shell, to check what the native core really wrote.
import { execFile } from "node:child_process";
import { existsSync } from "node:fs";
import { promisify } from "node:util";

const run = promisify(execFile);

/** Runs one statement and answers its output, trimmed (one line per row, columns joined by "|"). */
export async function sqlite(dbPath: string, sql: string): Promise<string> {
  // The shell would create a missing file, hiding that the core never wrote one.
  if (!existsSync(dbPath)) throw new Error(`No database file at ${dbPath}`);
  const { stdout } = await run("sqlite3", [dbPath, sql]);
  return stdout.trim();
}

/** The number of tables in the file. */
export async function tableCount(dbPath: string): Promise<number> {
  return Number(await sqlite(dbPath, "select count(*) from sqlite_master where type='table'"));
}
