// What the page benchmarks share: a copy of a data set behind `sorvane-devhost --http`, Debian's
// Chromium on it, the way past the splash to the login screen and the owner of bench/generate
// logged in, the commands the page sends and the bytes the core answers, and the figures' lines.
import { execFileSync, spawn } from "node:child_process";
import { cpSync, existsSync, mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { createInterface } from "node:readline";
import { fileURLToPath } from "node:url";
import { chromium } from "playwright-core";

const repo = fileURLToPath(new URL("..", import.meta.url));
export const devhostBinary = process.env.SORVANE_DEVHOST ?? path.join(repo, "build", "bin", "sorvane-devhost");
export const ownerPin = "1234"; // bench/generate's owner

export const chromiumLaunch = {
  executablePath: process.env.SORVANE_CHROMIUM ?? "/usr/bin/chromium",
  headless: true,
  args: ["--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
    "--disable-background-networking", "--disable-component-update", "--disable-sync", "--enable-precise-memory-info"],
};
/** The browser context of every page benchmark: the program's locale and the salon's time zone. */
export const contextOptions = { locale: "ar-SY", timezoneId: "Asia/Damascus", viewport: { width: 1280, height: 800 } };

export const dbIn = (folder) => path.join(folder, "com.orventa.sorvane-pro", "sorvane_pro.db");

/** The first row a read-only query of the data set's file answers, as an object (undefined for none). */
export const sqlRow = (home, query) => JSON.parse(execFileSync("sqlite3", ["-readonly", "-json", dbIn(home), query]).toString() || "[]")[0];

/** The ids of a day's visits in the data set's file, in id order. */
export const dayIds = (home, date) =>
  execFileSync("sqlite3", ["-readonly", dbIn(home), `select id from appointments where date = '${date}' order by id`]).toString().split("\n").filter(Boolean);

/** The data folder named on the command line, else bench/out/salon-5y; exits when it has no database. */
export function dataSet(argument) {
  const source = path.resolve(argument ?? path.join(repo, "bench", "out", "salon-5y"));
  if (!existsSync(dbIn(source))) {
    console.error(`no data set at ${source}: run bench/generate first`);
    process.exit(1);
  }
  return source;
}

export function stats(list) {
  const sorted = [...list].sort((a, b) => a - b);
  return `best ${sorted[0].toFixed(0)} ms, median ${sorted[Math.floor(sorted.length / 2)].toFixed(0)} ms (${list.length} runs)`;
}

/** `sorvane-devhost --http 0` on `home` (with `--today` when given), once it listens. */
export function startDevhost(home, { today, stderr = "inherit" } = {}) {
  const args = ["--data-home", home, "--http", "0", ...(today ? ["--today", today] : [])];
  return new Promise((resolve, reject) => {
    const child = spawn(devhostBinary, args, { stdio: ["ignore", "pipe", stderr] });
    createInterface({ input: child.stdout }).on("line", (line) => {
      const match = /^listening (http:\S+)$/.exec(line.trim());
      if (match) resolve({ child, url: match[1] });
    });
    child.once("exit", (code) => reject(new Error(`devhost ended (${code}) before listening`)));
  });
}

export async function stopDevhost(child) {
  if (child.exitCode !== null || child.signalCode !== null) return;
  const ended = new Promise((resolve) => child.once("exit", resolve));
  child.kill("SIGTERM");
  await ended;
}

/**
 * Waits for the login screen, clicking the splash away as soon as it lets go. The clicks are the
 * page's own, from one polling function: a click of Playwright's that starts while the splash is
 * still there waits, once it has gone, for a splash that never comes back (for the whole timeout).
 */
export async function passSplash(page, timeout = 120_000) {
  await page.waitForFunction(
    () => {
      if (document.querySelector('[data-testid="login-screen"]')) return true;
      document.querySelector('[data-testid="splash"]')?.click();
      return false;
    },
    null,
    { polling: 20, timeout },
  );
}

/** Types a PIN on the login screen's keypad. */
export async function typePin(page, pin) {
  const keypad = page.getByTestId("pin-keypad");
  for (const digit of pin) await keypad.getByRole("button", { name: digit, exact: true }).click();
}

/**
 * The page's commands to the core while started: each with its name, when it was sent and
 * answered (ms after `start`) and the bytes of its answer. `stop` waits for the answers' bodies
 * already on their way and gives the commands answered and their bytes.
 */
export function watchCommands(page) {
  let on = false;
  let started = 0;
  let entries = [];
  let bodies = [];
  page.on("request", (request) => {
    if (!on || !request.url().endsWith("/invoke")) return;
    let cmd = "?";
    try {
      cmd = request.postDataJSON()?.cmd ?? "?";
    } catch {
      // Not a command.
    }
    entries.push({ request, cmd, sent: performance.now() - started, answered: null, bytes: 0 });
  });
  page.on("response", (response) => {
    if (!on) return;
    const entry = entries.find((e) => e.request === response.request());
    if (!entry) return;
    const answered = performance.now() - started;
    bodies.push(
      response.body().then(
        (body) => Object.assign(entry, { answered, bytes: body.length }),
        () => undefined, // a response the page has dropped
      ),
    );
  });
  return {
    start() {
      entries = [];
      bodies = [];
      started = performance.now();
      on = true;
    },
    async stop() {
      on = false;
      await Promise.all(bodies);
      const commands = entries.filter((e) => e.answered !== null);
      return { commands, bytes: commands.reduce((sum, e) => sum + e.bytes, 0) };
    },
  };
}

/**
 * Where the time of `commands` (from `watchCommands`) went: the commands by name (with the
 * collection when `byCollection`), their count, summed time and kB, the longest first; with
 * BENCH_TIMELINE=1 first every command with when it was sent and answered.
 */
export function printCommands(commands, { byCollection = false, top = 12 } = {}) {
  if (process.env.BENCH_TIMELINE) {
    for (const c of commands) console.log(`    ${c.sent.toFixed(0).padStart(6)} ${c.answered.toFixed(0).padStart(6)} ${c.cmd} ${c.request.postData()?.slice(0, 90)}`);
  }
  const byName = new Map();
  for (const c of commands) {
    const collection = byCollection ? c.request.postDataJSON()?.args?.collection : undefined;
    const name = collection ? `${c.cmd} ${collection}` : c.cmd;
    const row = byName.get(name) ?? { name, count: 0, ms: 0, bytes: 0 };
    row.count += 1;
    row.ms += c.answered - c.sent;
    row.bytes += c.bytes;
    byName.set(name, row);
  }
  for (const row of [...byName.values()].sort((a, b) => b.ms - a.ms).slice(0, top)) {
    console.log(`  ${row.name.padEnd(36)} ${String(row.count).padStart(4)} x  ${`${row.ms.toFixed(0)} ms`.padStart(9)}  ${(row.bytes / 1024).toFixed(0).padStart(7)} kB`);
  }
}

/**
 * Times `action` (a click and the wait for what it shows) with the core's answers on the way:
 * { ms, bytes, commands }.
 */
export async function timed(watch, action) {
  watch.start();
  const t0 = performance.now();
  await action();
  const ms = performance.now() - t0;
  return { ms, ...(await watch.stop()) };
}

/**
 * Times `click` until the page's `area` (a summary, a statement) shows figures or rows, and is not
 * the element that was there before the click: the pages drop it while they read.
 */
export async function untilShown(page, watch, pageId, area, click) {
  const selector = `[data-page-id="${pageId}"] [data-testid="${area}"]`;
  await page.evaluate((sel) => {
    window.__benchBefore = document.querySelector(sel);
  }, selector);
  return timed(watch, async () => {
    await click();
    await page.waitForFunction((sel) => {
      const shown = document.querySelector(sel);
      return shown !== null && shown !== window.__benchBefore && shown.querySelector('[data-testid="figure-value"], tbody td') !== null;
    }, selector);
  });
}

/**
 * Waits until the page `pageId` has stopped moving: a page opened from the sidebar fades in and
 * slides up for a quarter of a second, and Playwright's click waits for its target to hold still
 * (retrying after 20, 100, 100 ms...), so a click timed before then counts that wait, not the page.
 */
export async function untilStill(page, pageId) {
  await page.waitForFunction((id) => {
    const root = document.querySelector(`[data-page-id="${id}"]`);
    if (!root) return false;
    return document.getAnimations().every((a) => {
      const target = a.effect?.target;
      return a.playState !== "running" || !(target instanceof Element && target.contains(root));
    });
  }, pageId);
}

/**
 * Clicks the header's "› اليوم السابق" and waits until the appointments page shows the visits of
 * the day before as stored in the copy at `home`: exactly its cards (by id), or the empty box on a
 * day without visits. A change of day reads the day and draws it after the click has returned; a
 * timing that started at once would count them.
 */
export async function toDayBefore(page, home) {
  const [d, m, y] = (await page.getByLabel("اليوم المختار").inputValue()).split("/");
  const before = new Date(Date.UTC(Number(y), Number(m) - 1, Number(d) - 1)).toISOString().slice(0, 10);
  const ids = dayIds(home, before).sort();
  await page.getByRole("button", { name: "› اليوم السابق" }).click();
  await page.waitForFunction(
    (ids) => {
      const root = document.querySelector('[data-page-id="appointments"]');
      if (!root) return false;
      if (ids.length === 0) return root.querySelector('[data-testid="empty-list"]') !== null;
      const shown = [...root.querySelectorAll("article[data-appointment]")].map((a) => a.dataset.appointment).sort();
      return shown.length === ids.length && shown.every((id, i) => id === ids[i]);
    },
    ids,
  );
}

/**
 * The page's side of `untilComplete`, put in before any of the page's scripts (and before the fake
 * clock of `page.clock`, so that it keeps the browser's own frames and time): the commands to the
 * core in flight (counted at the bridge object's `invoke`), the moment of the first input event
 * after `arm` (the click's press, a key, a typed or chosen value) and, frame by frame, whether the
 * page holds still.
 */
function stillWatch() {
  const now = performance.now.bind(performance);
  const frame = window.requestAnimationFrame.bind(window);
  const state = { inFlight: 0, armed: false, input: null, quiet: 0, painted: null };
  Object.defineProperty(window, "__SORVANE_SHELL__", {
    configurable: true,
    get: () => state.shell,
    set(shell) {
      state.shell = {
        ...shell,
        invoke(cmd, args) {
          state.inFlight += 1;
          const settle = () => {
            state.inFlight -= 1;
          };
          const answer = shell.invoke(cmd, args);
          answer.then(settle, settle);
          return answer;
        },
      };
    },
  });
  for (const type of ["pointerdown", "mousedown", "keydown", "beforeinput", "input", "change"]) {
    window.addEventListener(type, () => {
      if (state.armed && state.input === null) state.input = now();
    }, { capture: true });
  }
  // A loading line ("جارٍ تحميل…", "جارٍ حساب…") or a figure still shown as "…"; the page's whole
  // text is read once (cheap), its text nodes walked only when it holds a "…", so that the check
  // costs the measured page little.
  const loading = (root) => {
    const text = root.textContent;
    if (/جارٍ (تحميل|حساب)/.test(text)) return true;
    if (!text.includes("…")) return false;
    const walker = document.createTreeWalker(root, NodeFilter.SHOW_TEXT);
    for (let node = walker.nextNode(); node; node = walker.nextNode()) if (node.data.trim() === "…") return true;
    return false;
  };
  window.__benchStill = {
    arm() {
      Object.assign(state, { armed: true, input: null, quiet: 0, painted: null });
      console.timeStamp("bench-armed"); // for bench/page-profile.mjs's trace
    },
    /**
     * Called once a frame with whether the page's content is complete: the span from the input to
     * the frame after the first one found complete and quiet (its paint done), once two frames have
     * followed it complete, with no command in flight and nothing loading; null until then.
     */
    check(complete, pageId) {
      const at = now();
      const root = document.querySelector(`[data-page-id="${pageId}"]`);
      const quiet = complete && root !== null && state.inFlight === 0 && !loading(root);
      if (!quiet) {
        state.quiet = 0;
        return null;
      }
      state.quiet += 1;
      if (state.quiet === 2) state.painted = at;
      if (state.quiet < 3 || state.input === null) return null;
      state.armed = false;
      console.timeStamp("bench-still");
      return state.painted - state.input;
    },
    frame,
  };
}

/**
 * Readies a browser context for `untilComplete`; to be called before `page.clock` is set, so that
 * the page's time and frames stay the browser's.
 */
export async function watchStillness(context) {
  await context.addInitScript({ content: `(${stillWatch.toString()})();` });
}

/**
 * Waits until nothing on the page moves (the entry animations of a page or a dialog ended; endless
 * ones aside): a click made earlier is held by Playwright until its target stops moving.
 */
export async function untilNothingMoves(page) {
  await page.waitForFunction(() =>
    document.getAnimations().every((a) => a.playState !== "running" || a.effect?.getComputedTiming().iterations === Infinity),
  );
}

/**
 * Times what a person waits for: from the input event of `act` (the press of a click, a typed or
 * chosen value), made once nothing moves, until the page `pageId` holds still with its content
 * complete: `complete(arg)` true in the page, no command to the core in flight and no loading line,
 * over two animation frames (the time is taken at the first of them, the complete frame painted).
 * Gives { ms, bytes, commands }.
 */
export async function untilComplete(page, watch, pageId, act, complete, arg = null) {
  await untilNothingMoves(page);
  await page.evaluate(() => window.__benchStill.arm());
  // The check, with the item's own test of its content put in: Playwright sends a function's text.
  const check = new Function("a", `return window.__benchStill.check((${complete.toString()})(a.arg), a.pageId);`);
  watch.start();
  await act();
  const ms = await (await page.waitForFunction(check, { arg, pageId }, { polling: "raf" })).jsonValue();
  return { ms, ...(await watch.stop()) };
}

// The content checks, run in the page (each stands alone: Playwright sends its text).
/** A summary or statement other than the one before the click, with its figures or rows. */
export const freshArea = ({ pageId, area }) => {
  const shown = document.querySelector(`[data-page-id="${pageId}"] [data-testid="${area}"]`);
  return shown !== null && shown !== window.__benchBefore && shown.querySelector('[data-testid="figure-value"], tbody td') !== null;
};
/** Exactly the visits `ids` as cards. */
export const dayCards = (ids) => {
  const shown = [...document.querySelectorAll('[data-page-id="appointments"] article[data-appointment]')].map((a) => a.dataset.appointment).sort();
  return shown.length === ids.length && shown.every((id, i) => id === ids[i]);
};
/** The board, drawing only visits of `ids` (its own blocks and the lines on another barber's), at least `atLeast` of them. */
export const boardOf = ({ ids, atLeast }) => {
  const board = document.querySelector('[data-page-id="appointments"] [data-testid="timeline-board"]');
  if (!board) return false;
  const day = new Set(ids);
  const blocks = [...board.querySelectorAll("[data-block], [data-part-of]")];
  return blocks.length >= atLeast && blocks.every((b) => day.has(b.dataset.block ?? b.dataset.partOf));
};

/** Best and median of timed runs, and the kB the core answered (the median run's). */
export function runStats(runs) {
  const sorted = [...runs].sort((a, b) => a.ms - b.ms);
  const median = sorted[Math.floor(sorted.length / 2)];
  return `best ${sorted[0].ms.toFixed(0)} ms, median ${median.ms.toFixed(0)} ms (${runs.length} runs), ` +
    `${(median.bytes / 1024).toFixed(1)} kB in ${median.commands.length} commands`;
}

/**
 * Runs `body(page, home)` with the interface open and the owner logged in, on a copy of `source`
 * (the copy's folder is `home`); everything is removed afterwards. With `today` (YYYY-MM-DD) the
 * core and the page's clock are both on that day (the page's timers still run).
 */
export async function withLoggedInPage(source, name, body, { today } = {}) {
  const home = mkdtempSync(path.join(tmpdir(), `sorvane-bench-${name}-`));
  let child = null;
  let browser = null;
  try {
    cpSync(source, home, { recursive: true });
    const started = await startDevhost(home, { today });
    child = started.child;
    const url = started.url;
    browser = await chromium.launch(chromiumLaunch);
    const context = await browser.newContext(contextOptions);
    await watchStillness(context);
    const page = await context.newPage();
    page.setDefaultTimeout(300_000);
    if (today) await page.clock.setFixedTime(new Date(`${today}T12:00:00`));
    const t0 = performance.now();
    await page.goto(url);
    await passSplash(page);
    const t1 = performance.now();
    await typePin(page, ownerPin);
    await page.getByTestId("sidebar").waitFor();
    const t2 = performance.now();
    console.log(`start-up to the login screen ${((t1 - t0) / 1000).toFixed(1)} s, login to the sidebar ${((t2 - t1) / 1000).toFixed(1)} s`);
    await body(page, home);
  } finally {
    await browser?.close();
    if (child) await stopDevhost(child);
    rmSync(home, { recursive: true, force: true });
  }
}
