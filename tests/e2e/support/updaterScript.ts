// The native updater's answers for browser tests, from a script: each call of a command takes the
// next entry of its list, and the last entry repeats. The devhost plays the script itself when it is
// given `--updater-script FILE` (it re-reads the file at each call); a devhost built without that
// option gets the same script played by a stand-in of the `updater.*` calls inside the page.
import { spawnSync } from "node:child_process";
import { mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import type { Page } from "@playwright/test";
import { devhostBinary } from "./devhost";

export interface UpdateFound {
  version: string;
  current: string;
  notes: string;
  date: string;
}

export type UpdaterEvent =
  | { event: "Started"; content_length: number | null }
  | { event: "Progress"; chunk_length: number }
  | { event: "Finished" };

export type UpdaterEntry = { answer: UpdateFound | null; delay_ms?: number } | { error: string; delay_ms?: number };
export type InstallEntry = ({ answer: null } | { error: string }) & { events?: UpdaterEvent[]; event_gap_ms?: number; delay_ms?: number };

export interface UpdaterScript {
  supported?: { supported: boolean; kind: "user" | "portable" | "other"; version: string };
  check?: UpdaterEntry[];
  install?: InstallEntry[];
}

export const userInstall = { supported: true, kind: "user", version: "2.4.0" } as const;

let nativeSupport: boolean | undefined;

/** Whether the built devhost plays an updater script itself. */
export function devhostPlaysUpdaterScript(): boolean {
  if (nativeSupport !== undefined) return nativeSupport;
  const dir = mkdtempSync(path.join(tmpdir(), "sorvane-updater-probe-"));
  try {
    const file = path.join(dir, "script.json");
    writeFileSync(file, JSON.stringify({ supported: userInstall }));
    const run = spawnSync(devhostBinary, ["--data-home", dir, "--updater-script", file, "call", "updater.supported", "{}"], { encoding: "utf8", timeout: 20_000 });
    nativeSupport = run.status === 0 && run.stdout.includes('"user"');
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
  return nativeSupport;
}

/** Plays `script` inside the page, in place of the devhost's answers to the updater's calls. */
export async function installUpdaterStandIn(page: Page, script: UpdaterScript): Promise<void> {
  await page.addInitScript((initial: UpdaterScript) => {
    type Shell = { invoke(cmd: string, args: unknown): Promise<unknown>; listen(event: string, handler: (p: unknown) => void): Promise<() => void> };
    // Kept in the tab's session, like the devhost's file and counts, so a reload goes on where it was.
    if (sessionStorage.getItem("__updaterScript") === null) sessionStorage.setItem("__updaterScript", JSON.stringify(initial));
    const listeners = new Set<(p: unknown) => void>();
    const sleep = (ms: number) => new Promise((resolve) => setTimeout(resolve, ms));
    function next<T>(list: T[] | undefined, key: string): T | undefined {
      if (!list || list.length === 0) return undefined;
      const calls = JSON.parse(sessionStorage.getItem("__updaterCalls") ?? "{}") as Record<string, number>;
      const i = Math.min(calls[key] ?? 0, list.length - 1);
      calls[key] = (calls[key] ?? 0) + 1;
      sessionStorage.setItem("__updaterCalls", JSON.stringify(calls));
      return list[i];
    }
    const refusal = "updates are not supported for this installation";
    async function play(cmd: string): Promise<unknown> {
      const script = JSON.parse(sessionStorage.getItem("__updaterScript") ?? "{}") as UpdaterScript;
      if (cmd === "updater.supported") return script.supported ?? { supported: false, kind: "other", version: "" };
      if (!script.supported?.supported) throw new Error(refusal);
      if (cmd === "updater.check") {
        const entry = next(script.check, "check");
        if (!entry) return null;
        if (entry.delay_ms) await sleep(entry.delay_ms);
        if ("error" in entry) throw new Error(entry.error);
        return entry.answer;
      }
      const entry = next(script.install, "install");
      if (!entry) throw new Error("no update to install");
      if (entry.delay_ms) await sleep(entry.delay_ms);
      for (const e of entry.events ?? []) {
        for (const handler of listeners) handler(e);
        await sleep(entry.event_gap_ms ?? 0);
      }
      if ("error" in entry) throw new Error(entry.error);
      return null;
    }
    const wrap = (real: Shell): Shell => ({
      invoke: (cmd, args) => (cmd.startsWith("updater.") ? play(cmd) : real.invoke(cmd, args)),
      listen: (event, handler) => {
        if (event !== "updater.progress") return real.listen(event, handler);
        listeners.add(handler);
        return Promise.resolve(() => listeners.delete(handler));
      },
    });
    let shell: Shell | undefined;
    Object.defineProperty(window, "__SORVANE_SHELL__", {
      configurable: true,
      get: () => shell,
      set: (real: Shell) => {
        shell = wrap(real);
      },
    });
  }, script);
}

/** One test's updater script: in a file for the devhost, or played by the page's stand-in. */
export class UpdaterScriptFile {
  readonly dir = mkdtempSync(path.join(tmpdir(), "sorvane-updater-"));
  readonly file = path.join(this.dir, "updater.json");
  readonly native = devhostPlaysUpdaterScript();
  private pages: Page[] = [];

  constructor(private script: UpdaterScript = {}) {
    this.write();
  }

  /** The devhost's arguments for this script (none when the page plays it). */
  get devhostArgs(): string[] {
    return this.native ? ["--updater-script", this.file] : [];
  }

  /** Makes the page's stand-in play the script when the devhost cannot. */
  async attach(page: Page): Promise<void> {
    if (this.native) return;
    this.pages.push(page);
    await installUpdaterStandIn(page, this.script);
  }

  /**
   * Replaces the script for the next calls. How many calls were counted before stays the player's
   * own business, so a changed script should give each list one entry.
   */
  async set(script: UpdaterScript): Promise<void> {
    this.script = script;
    this.write();
    for (const page of this.pages) {
      await page.evaluate((s) => sessionStorage.setItem("__updaterScript", JSON.stringify(s)), script);
    }
  }

  private write(): void {
    writeFileSync(this.file, JSON.stringify(this.script));
  }

  remove(): void {
    rmSync(this.dir, { recursive: true, force: true });
  }
}
