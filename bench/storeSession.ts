// The interface's store in Node over `sorvane-devhost --http` on a copy of a data set, for the
// store benchmarks: the adapter's commands go as the page sends them (POST /invoke with the page's
// token), and each call can be watched (its bytes both ways, its time).
import { spawn, type ChildProcess } from "node:child_process";
import { cpSync, existsSync, mkdtempSync, readdirSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { createInterface } from "node:readline";
import { DesktopAdapter } from "../ui/core/adapter";
import { createAppStore, type AppStoreApi } from "../ui/core/store";
import type { Clock } from "../ui/core/time";

const repo = path.resolve(import.meta.dirname, "..");
const devhost = process.env.SORVANE_DEVHOST ?? path.join(repo, "build", "bin", "sorvane-devhost");

/** The data sets named in BENCH_SETS (comma-separated), else every one under bench/out. */
export function benchSets(): string[] {
  const folders = (process.env.BENCH_SETS ?? "").split(",").filter(Boolean);
  if (folders.length > 0) return folders;
  const out = path.join(repo, "bench", "out");
  return existsSync(out) ? readdirSync(out).sort().map((name) => path.join(out, name)) : [];
}

function startDevhost(home: string): Promise<{ child: ChildProcess; url: string }> {
  return new Promise((resolve, reject) => {
    const child = spawn(devhost, ["--data-home", home, "--http", "0"], { stdio: ["ignore", "pipe", "pipe"] });
    createInterface({ input: child.stdout! }).on("line", (line) => {
      const m = /^listening (http:\/\/127\.0\.0\.1:\d+\/)$/.exec(line);
      if (m?.[1]) resolve({ child, url: m[1] });
    });
    child.once("exit", (code) => reject(new Error(`devhost ended (${code}) before listening`)));
  });
}

/** One command as it went: its name, the bytes sent and answered, when it was sent and answered (performance.now()). */
export interface BridgeCall {
  cmd: string;
  sent: number;
  received: number;
  sentAt: number;
  answeredAt: number;
}

export interface StoreSession {
  store: AppStoreApi;
  adapter: DesktopAdapter;
  close(): void;
}

/**
 * A store started and logged in as the data set's owner (PIN 1234) on a copy of `folder`, its
 * clock at `now`. `onCall` hears of every command.
 */
export async function openStoreSession(folder: string, now: string, onCall: (call: BridgeCall) => void = () => {}): Promise<StoreSession> {
  const home = mkdtempSync(path.join(tmpdir(), "sorvane-bench-"));
  cpSync(folder, home, { recursive: true });
  const { child, url } = await startDevhost(home);
  const close = () => {
    child.kill("SIGTERM");
    rmSync(home, { recursive: true, force: true });
  };
  try {
    // The page's bridge script carries the token.
    const page = await (await fetch(new URL("/__devhost/bridge.js", url))).text();
    const token = JSON.parse(/var t=("[^"]+")/.exec(page)?.[1] ?? '""') as string;
    const invoke = async (cmd: string, args: Record<string, unknown>) => {
      const body = JSON.stringify({ cmd, args });
      const sentAt = performance.now();
      const response = await fetch(new URL("/invoke", url), {
        method: "POST",
        headers: { "Content-Type": "application/json", "X-Sorvane-Token": token },
        body,
      });
      const text = await response.text();
      onCall({ cmd, sent: Buffer.byteLength(body), received: Buffer.byteLength(text), sentAt, answeredAt: performance.now() });
      const reply = JSON.parse(text) as { ok?: unknown; error?: string };
      if (reply.error !== undefined) throw new Error(reply.error);
      return reply.ok;
    };
    const clock: Clock = { now: () => new Date(now) };
    const adapter = new DesktopAdapter(invoke);
    const store = createAppStore({ adapter, invoke, clock, backgroundTasks: false });
    await store.getState().init();
    if (!(await store.getState().login("1234"))) throw new Error("the owner's PIN 1234 did not log in");
    return { store, adapter, close };
  } catch (error) {
    close();
    throw error;
  }
}
