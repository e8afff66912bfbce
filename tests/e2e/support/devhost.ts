// The real native core serving the built interface: `sorvane-devhost --http 0` over a fresh data
// folder, ready once it has printed the address it listens on.
import { spawn } from "node:child_process";
import { existsSync, mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { createInterface } from "node:readline";
import { fileURLToPath } from "node:url";

const repoRoot = fileURLToPath(new URL("../../..", import.meta.url));

export const devhostBinary =
  process.env.SORVANE_DEVHOST ?? path.join(repoRoot, "build", "bin", "sorvane-devhost");

/** Where the devhost keeps the database under a given data home. */
export function dbPathIn(dataHome: string): string {
  return path.join(dataHome, "com.orventa.sorvane-pro", "sorvane_pro.db");
}

export interface HttpDevhost {
  /** The page's address, "http://127.0.0.1:<port>/". */
  readonly url: string;
  /** Stands for $XDG_DATA_HOME; removed when the devhost stops. */
  readonly dataHome: string;
  /** The database file the native core writes. */
  readonly dbPath: string;
  stop(): Promise<void>;
}

export interface HttpDevhostOptions {
  /** Further devhost arguments, placed before `--http` (for instance `--exe-dir DIR`). */
  extraArgs?: string[];
  /** How long to wait for the `listening` line. */
  startTimeoutMs?: number;
}

const listeningLine = /^listening (http:\/\/127\.0\.0\.1:\d+\/)$/;

/** Starts a devhost on a free loopback port over a fresh data folder. The caller stops it. */
export async function startHttpDevhost(options: HttpDevhostOptions = {}): Promise<HttpDevhost> {
  if (!existsSync(devhostBinary)) {
    throw new Error(`${devhostBinary} is missing: run scripts/build first`);
  }
  const dataHome = mkdtempSync(path.join(tmpdir(), "sorvane-e2e-"));
  const child = spawn(
    devhostBinary,
    ["--data-home", dataHome, ...(options.extraArgs ?? []), "--http", "0"],
    { stdio: ["ignore", "pipe", "pipe"] },
  );
  let stderr = "";
  child.stderr.setEncoding("utf8");
  child.stderr.on("data", (chunk: string) => {
    stderr = (stderr + chunk).slice(-4000);
  });
  const exited = new Promise<void>((resolve) => child.once("exit", () => resolve()));

  const stop = async () => {
    if (child.exitCode === null && child.signalCode === null) {
      child.kill("SIGTERM");
      const timer = setTimeout(() => child.kill("SIGKILL"), 5000);
      await exited;
      clearTimeout(timer);
    }
    rmSync(dataHome, { recursive: true, force: true });
  };

  try {
    const timeoutMs = options.startTimeoutMs ?? 10_000;
    const url = await new Promise<string>((resolve, reject) => {
      const timer = setTimeout(
        () => reject(new Error(`devhost printed no listening line within ${timeoutMs} ms: ${stderr}`)),
        timeoutMs,
      );
      const lines = createInterface({ input: child.stdout });
      lines.on("line", (line) => {
        const match = listeningLine.exec(line.trim());
        if (match?.[1]) {
          clearTimeout(timer);
          resolve(match[1]);
        }
      });
      child.once("error", (error) => {
        clearTimeout(timer);
        reject(new Error(`devhost failed to start: ${error.message}`));
      });
      child.once("exit", (code, signal) => {
        clearTimeout(timer);
        reject(new Error(`devhost ended (${signal ?? code}) before listening: ${stderr}`));
      });
    });
    return { url, dataHome, dbPath: dbPathIn(dataHome), stop };
  } catch (error) {
    await stop();
    throw error;
  }
}
