// Start-up to the login in the real program (WebKitGTK under the X display given in DISPLAY;
// bench/window starts an Xvfb of its own), for an empty data home and each data set, each started
// a few times in one home after a warm-up start. Timed from the program's spawn until the page is
// ready for the PIN (its own "login-ready" mark, so the splash's minimum time and the driver's
// attaching do not count). Also printed: the program's and the web process's peak resident memory
// after the owner's login (PIN 1234). Asserts nothing.
//
//   bench/window [DATA_FOLDER ...] [--runs 3]
import { spawnSync } from "node:child_process";
import { cpSync, existsSync, mkdirSync, readdirSync } from "node:fs";
import path from "node:path";
import { makeHome, repo, sleep, startProgram } from "../tests/desktop/support/program.mjs";
import { benchArgs, peakMb, webProcesses } from "./real-program.mjs";

const { runs, folders } = benchArgs(process.argv.slice(2));
if (folders.length === 0) {
  folders.push("(empty)");
  const out = path.join(repo, "bench", "out");
  if (existsSync(out)) for (const name of readdirSync(out).sort()) folders.push(path.join(out, name));
}

// When the page was ready for the login, in the clock of Date.now(): its performance mark (set by
// the page itself, so the driver's attaching and the splash's minimum time do not count) from the
// page's time origin.
const poll = `
  const ready = performance.getEntriesByName("login-ready")[0];
  if (ready) return performance.timeOrigin + ready.startTime;
  const splash = document.querySelector('[data-testid="splash"]');
  if (splash) splash.click();
  return "waiting";`;

async function oneStart(home, { login }) {
  const spawned = Date.now();
  const program = await startProgram(home);
  const attached = (Date.now() - spawned) / 1000;
  let shownAt;
  for (;;) {
    shownAt = await program.session.execute(poll).catch(() => "none");
    if (typeof shownAt === "number") break;
    await sleep(20);
  }
  const seconds = (shownAt - spawned) / 1000;
  let programMb = null;
  let webMb = null;
  if (login) {
    for (let round = 0; round < 2; round++) {
      const still = await program.session.execute(`
        const pad = document.querySelector('[data-testid="pin-keypad"]');
        if (!pad) return false;
        for (const d of "1234") [...pad.querySelectorAll("button")].find((b) => b.textContent.trim() === d)?.click();
        return true;`);
      if (!still) break;
      await sleep(1500);
    }
    await sleep(500);
    programMb = peakMb(program.pid);
    webMb = Math.max(0, ...webProcesses(program.pid).map(peakMb));
  }
  await program.stop();
  return { seconds, attached, programMb, webMb };
}

const rows = [];
for (const folder of folders) {
  // One home for the set's starts, as one salon's computer: the first start is a warm-up (an empty
  // home's schema and seeds, a set's PIN conversion and indexes, the page cache).
  const home = makeHome();
  if (folder !== "(empty)") {
    mkdirSync(home.data, { recursive: true });
    cpSync(path.join(folder, "com.orventa.sorvane-pro"), path.join(home.data, "com.orventa.sorvane-pro"), { recursive: true });
    spawnSync("sync"); // the copy's writing-back is not the program's start
  }
  await oneStart(home, { login: false });
  const results = [];
  try {
    for (let i = 0; i < runs; i++) results.push(await oneStart(home, { login: i === runs - 1 }));
  } finally {
    home.remove();
  }
  if (process.env.BENCH_RUNS) console.log(folder, JSON.stringify(results.map((r) => [r.seconds.toFixed(2), r.attached.toFixed(2)])));
  const sorted = [...results].sort((a, b) => a.seconds - b.seconds);
  const last = results.at(-1);
  rows.push({
    set: folder === "(empty)" ? "empty" : path.basename(folder),
    best: sorted[0],
    median: sorted[Math.floor(sorted.length / 2)],
    programMb: last.programMb,
    webMb: last.webMb,
  });
}
const empty = rows.find((r) => r.set === "empty");
const fmt = (r) => r.seconds.toFixed(2);
console.log("set          best s  median s  x empty  program MB  web MB");
for (const r of rows) {
  const ratio = empty ? (r.best.seconds / empty.best.seconds).toFixed(2) : "-";
  console.log(
    `${r.set.padEnd(12)} ${fmt(r.best).padStart(6)}  ${fmt(r.median).padStart(8)}  ${ratio.padStart(7)}  ` +
      `${r.programMb?.toFixed(0).padStart(10) ?? "         -"}  ${r.webMb?.toFixed(0).padStart(6) ?? "     -"}`,
  );
}
