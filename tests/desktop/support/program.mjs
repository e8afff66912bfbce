// The real program under test: a fresh data home per run, the program started by the
// test (so its exit code and standard error are the test's to read) with WebKit's
// automation on, and WebKitWebDriver attached to it. Links, help pages and folders that
// the program hands to the desktop are caught by a stand-in handler registered in the
// home's own XDG folders, so GIO really launches something.
import { spawn, spawnSync } from "node:child_process";
import { chmodSync, mkdirSync, mkdtempSync, readFileSync, readdirSync, readlinkSync, rmSync, writeFileSync } from "node:fs";
import { createConnection, createServer } from "node:net";
import { tmpdir } from "node:os";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { deflateSync } from "node:zlib";
import { WebDriverSession, driverReady } from "./webdriver.mjs";

export const repo = resolve(dirname(fileURLToPath(import.meta.url)), "../../..");
export const buildDir = process.env.SORVANE_BUILD_DIR ?? join(repo, "build");
export const programPath = process.env.SORVANE_PROGRAM ?? join(buildDir, "bin", "sorvane-pro");
export const x11Helper = join(buildDir, "tests", "desktop", "sorvane-x11-helper");
export const resultsDir = join(repo, "test-results", "desktop");
export const mainTitle = "سورفان برو 2027 — Sorvane Pro 2027";
export const boxTitle = "سورفان برو";

export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

export async function waitFor(check, { timeout = 15000, step = 100, what = "condition" } = {}) {
  const end = Date.now() + timeout;
  for (;;) {
    const value = await check();
    if (value) return value;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await sleep(step);
  }
}

function freePort() {
  return new Promise((resolvePort, reject) => {
    const server = createServer();
    server.once("error", reject);
    server.listen(0, "127.0.0.1", () => {
      const { port } = server.address();
      server.close(() => resolvePort(port));
    });
  });
}

function accepts(port) {
  return new Promise((done) => {
    const socket = createConnection({ host: "127.0.0.1", port });
    socket.once("connect", () => {
      socket.destroy();
      done(true);
    });
    socket.once("error", () => done(false));
  });
}

const handledTypes = [
  "x-scheme-handler/http",
  "x-scheme-handler/https",
  "x-scheme-handler/mailto",
  "x-scheme-handler/tel",
  "x-scheme-handler/whatsapp",
  "text/html",
  "inode/directory",
  "application/json",
];

/** A data home with its XDG folders and a stand-in for the desktop's handlers. */
export function makeHome() {
  const root = mkdtempSync(join(tmpdir(), "sorvane-desktop-"));
  const data = join(root, "data");
  const config = join(root, "config");
  const cache = join(root, "cache");
  for (const dir of [data, config, cache, join(data, "applications")]) mkdirSync(dir, { recursive: true });
  const openedLog = join(root, "opened.txt");
  const recorder = join(root, "record-opened");
  writeFileSync(recorder, `#!/bin/sh\nprintf '%s\\n' "$1" >> '${openedLog}'\n`);
  chmodSync(recorder, 0o755);
  writeFileSync(
    join(data, "applications", "sorvane-test-opener.desktop"),
    `[Desktop Entry]\nType=Application\nName=Test opener\nExec=${recorder} %u\nMimeType=${handledTypes.join(";")};\nNoDisplay=true\n`,
  );
  writeFileSync(
    join(config, "mimeapps.list"),
    `[Default Applications]\n${handledTypes.map((t) => `${t}=sorvane-test-opener.desktop`).join("\n")}\n`,
  );
  return {
    root,
    data,
    dbPath: join(data, "com.orventa.sorvane-pro", "sorvane_pro.db"),
    env: { XDG_DATA_HOME: data, XDG_CONFIG_HOME: config, XDG_CACHE_HOME: cache },
    /** What the program handed to the desktop so far (GIO gives local files as paths). */
    opened() {
      try {
        return readFileSync(openedLog, "utf8")
          .split("\n")
          .filter(Boolean)
          .map((line) => (line.startsWith("/") ? `file://${line}` : line));
      } catch {
        return [];
      }
    },
    remove() {
      rmSync(root, { recursive: true, force: true });
    },
  };
}

function watch(child) {
  const output = { stdout: "", stderr: "" };
  child.stdout.on("data", (b) => (output.stdout += b));
  child.stderr.on("data", (b) => (output.stderr += b));
  const exited = new Promise((done) => child.once("exit", (code, signal) => done({ code, signal })));
  return { output, exited };
}

/** Runs the program without automation until it ends by itself; for the start-up's fatal stops. */
export async function runToExit(env, { program = programPath, timeout = 30000 } = {}) {
  const child = spawn(program, [], { env, stdio: ["ignore", "pipe", "pipe"] });
  const { output, exited } = watch(child);
  const timer = setTimeout(() => child.kill("SIGKILL"), timeout);
  const { code, signal } = await exited;
  clearTimeout(timer);
  return { code, signal, stderr: output.stderr };
}

/**
 * Starts the program in `home` and attaches WebKitWebDriver. Resolves once the page
 * has its bridge. `tag` marks the process (and any program it restarts) in /proc.
 */
export async function startProgram(home, { program = programPath } = {}) {
  const inspectorPort = await freePort();
  const tag = `sorvane-desktop-${process.pid}-${Date.now()}-${Math.random().toString(36).slice(2)}`;
  const child = spawn(program, ["--automation"], {
    env: { ...process.env, ...home.env, WEBKIT_INSPECTOR_SERVER: `127.0.0.1:${inspectorPort}`, SORVANE_TEST_TAG: tag },
    stdio: ["ignore", "pipe", "pipe"],
  });
  const { output, exited } = watch(child);
  let ended = null;
  exited.then((result) => (ended = result));
  await waitFor(async () => ended || (await accepts(inspectorPort)), { what: "the program's inspector server" });
  if (ended) throw new Error(`the program ended at start (${JSON.stringify(ended)}): ${output.stderr}`);

  const driverPort = await freePort();
  const driver = spawn("WebKitWebDriver", [`--port=${driverPort}`, `--target=127.0.0.1:${inspectorPort}`], {
    stdio: ["ignore", "ignore", "pipe"],
  });
  const base = `http://127.0.0.1:${driverPort}`;
  await waitFor(() => driverReady(base), { what: "WebKitWebDriver" });
  const session = await WebDriverSession.create(base);
  await session.setScriptTimeout(20000);
  await waitFor(
    () => session.execute("return document.readyState === 'complete' && !!window.__SORVANE_SHELL__;").catch(() => false),
    { what: "the page and its bridge" },
  );

  const running = {
    child,
    pid: child.pid,
    tag,
    session,
    exited,
    output,
    invoke: (cmd, args = {}) => invoke(session, cmd, args),
    async stop() {
      // A session whose window has gone (a restart hands over to another program) may never
      // answer its deletion.
      await session.delete().catch(() => {});
      driver.kill("SIGTERM");
      // A program this one restarted carries the same tag, whatever its file: it goes first, since
      // a program that started a new version waits for it.
      endProcesses(taggedProcesses(tag).map((p) => p.pid).filter((pid) => pid !== child.pid));
      if (!ended) {
        // SIGTERM is an orderly close, whose backup may wait behind the page's start; a second
        // one closes at once, and a program that does not end even then is ended outright.
        child.kill("SIGTERM");
        const again = setTimeout(() => child.kill("SIGTERM"), 1000);
        const kill = setTimeout(() => child.kill("SIGKILL"), 15000);
        await exited;
        clearTimeout(again);
        clearTimeout(kill);
      }
      endProcesses(programProcesses(tag, program));
    },
  };
  return running;
}

/**
 * Asks the program, from its page, to restart. The command is sent after the script has
 * answered, since the program may end before it passes on a later answer; an answer lost
 * all the same is given up after a few seconds.
 */
export function restartFromPage(app) {
  return app.session
    .executeWithin(5000, "setTimeout(() => window.__SORVANE_SHELL__.invoke('restart_app', {}), 0); return null;")
    .catch(() => {});
}

/** One command through the page's own bridge: { ok: value } or { error: message }. */
export function invoke(session, cmd, args = {}) {
  return session.executeAsync(
    `const [cmd, args, done] = arguments;
     window.__SORVANE_SHELL__.invoke(cmd, args).then(
       (value) => done({ ok: value === undefined ? null : value }),
       (error) => done({ error: error instanceof Error ? error.message : String(error) }));`,
    cmd,
    args,
  );
}

/** The X helper: waits for windows by title, closes them, presses keys in them. */
export function x11(...args) {
  // "wait TITLE MS" may run past the usual bound.
  const waits = args[0] === "wait" && args.length > 2 ? Number(args[2]) : 0;
  const result = spawnSync(x11Helper, args.map(String), { encoding: "utf8", timeout: Math.max(20000, waits + 5000) });
  if (result.status !== 0) throw new Error(`x11 ${args.join(" ")}: ${result.stderr || result.error}`);
  return result.stdout.trim();
}

/** Ends the processes `pids` (a restarted program the test found); those already gone are passed over. */
export function endProcesses(pids) {
  for (const pid of pids) {
    try {
      process.kill(pid, "SIGTERM");
    } catch {}
  }
}

/** Every process whose environment carries `tag`, with the file it runs. */
export function taggedProcesses(tag) {
  const found = [];
  for (const entry of readdirSync("/proc")) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      if (readFileSync(`/proc/${entry}/environ`, "latin1").split("\0").includes(`SORVANE_TEST_TAG=${tag}`))
        found.push({ pid: Number(entry), exe: readlinkSync(`/proc/${entry}/exe`) });
    } catch {
      // gone, or not ours to read
    }
  }
  return found;
}

/** Processes running the program file whose environment carries `tag`. */
export function programProcesses(tag, program = programPath) {
  const pids = [];
  for (const entry of readdirSync("/proc")) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      if (readlinkSync(`/proc/${entry}/exe`) !== resolve(program)) continue;
      if (readFileSync(`/proc/${entry}/environ`, "latin1").split("\0").includes(`SORVANE_TEST_TAG=${tag}`))
        pids.push(Number(entry));
    } catch {
      // gone, or not ours to read
    }
  }
  return pids;
}

export function sqlite(db, sql) {
  const result = spawnSync("sqlite3", [db, sql], { encoding: "utf8" });
  if (result.status !== 0) throw new Error(result.stderr);
  return result.stdout.trim();
}

/** The X screen, or the window with `title`, as drawn: { width, height, pixels } with 3 bytes (RGB) a pixel. */
export function screenPixels(title) {
  const ppm = join(tmpdir(), `sorvane-shot-${process.pid}-${Date.now()}.ppm`);
  x11("shot", ppm, ...(title ? [title] : []));
  const bytes = readFileSync(ppm);
  rmSync(ppm);
  const header = bytes.toString("latin1", 0, 64).match(/^P6\n(\d+) (\d+)\n255\n/);
  return { width: Number(header[1]), height: Number(header[2]), pixels: bytes.subarray(header[0].length) };
}

/** Saves the X screen, or the window with `title`, as a PNG: the real window as drawn, native boxes included. */
export function screenPng(file, title) {
  const { width, height, pixels } = screenPixels(title);
  const rows = Buffer.alloc(height * (width * 3 + 1));
  for (let y = 0; y < height; y++) pixels.copy(rows, y * (width * 3 + 1) + 1, y * width * 3, (y + 1) * width * 3);
  writeFileSync(file, png(width, height, rows));
}

const crcTable = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});

function chunk(type, data) {
  const body = Buffer.concat([Buffer.from(type, "ascii"), data]);
  let c = 0xffffffff;
  for (const byte of body) c = crcTable[(c ^ byte) & 0xff] ^ (c >>> 8);
  const head = Buffer.alloc(4);
  head.writeUInt32BE(data.length);
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE((c ^ 0xffffffff) >>> 0);
  return Buffer.concat([head, body, crc]);
}

function png(width, height, rows) {
  const ihdr = Buffer.alloc(13);
  ihdr.writeUInt32BE(width, 0);
  ihdr.writeUInt32BE(height, 4);
  ihdr[8] = 8;
  ihdr[9] = 2; // RGB
  return Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk("IHDR", ihdr),
    chunk("IDAT", deflateSync(rows)),
    chunk("IEND", Buffer.alloc(0)),
  ]);
}

/** Past the splash to the login screen. */
export function toLogin(app) {
  return waitFor(
    async () => {
      await app.session.execute(`document.querySelector('[data-testid="splash"]')?.click();`);
      return app.session.execute(`return !!document.querySelector('[data-testid="login-screen"]');`);
    },
    { what: "the login screen" },
  );
}

/** Types a PIN on the login keypad. */
export async function pressPin(app, pin) {
  for (const key of pin) {
    const clicked = await app.session.execute(
      `const b = document.querySelector('[data-testid="pin-keypad"] button[aria-label="' + arguments[0] + '"]');
       b?.click(); return !!b;`,
      key,
    );
    if (!clicked) throw new Error(`no keypad key ${key}`);
    await sleep(30);
  }
}

const mainLayout = (app) =>
  waitFor(() => app.session.execute(`return !!document.querySelector('[data-testid="sidebar"]');`), { what: "the main layout" });

/** The first start: the owner's PIN typed twice, then the main layout. */
export async function createOwner(app, pin = "2468") {
  await toLogin(app);
  await pressPin(app, pin);
  await waitFor(
    () => app.session.execute(`return document.querySelector('[data-testid="login-prompt"]')?.textContent === "أعيدي إدخال الرمز نفسه للتأكيد";`),
    { what: "the repeat prompt" },
  );
  await pressPin(app, pin);
  await mainLayout(app);
}

/** Logs in with `pin` from the splash or the login screen, up to the main layout. */
export async function logIn(app, pin = "2468") {
  await toLogin(app);
  await pressPin(app, pin);
  await mainLayout(app);
}
