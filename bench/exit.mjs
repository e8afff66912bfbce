// Leaving the real program with its manual backup (WebKitGTK under the X display given in DISPLAY;
// bench/exit starts an Xvfb of its own), on a copy of each data set: after a warm-up start, each
// run starts the program, logs the owner in (PIN 1234), asks the window to close as its title bar
// does, clicks "💾 نسخ احتياطي ثم إغلاق", answers the save dialog with a path outside the program's
// folders (the program refuses to save among its own files) and waits for the process to end (the
// manual backup, the automatic one, the window gone); a refusal the page shows instead ends the run
// with its text.
// Printed: best and median from the close request to the end and of its parts, the files written,
// and the program's and its web process's resident memory before the close and their peaks during
// it (VmHWM, reset through /proc/PID/clear_refs at the close request). Asserts nothing.
// BENCH_SHOTS=DIR saves the screen with the save dialog open and the window while the backup is
// written (the shots are taken inside the timed span: use that run for the pictures, not the times).
//
//   bench/exit [DATA_FOLDER ...] [--runs 3]       (default bench/out/salon-5y)
import { spawnSync } from "node:child_process";
import { cpSync, existsSync, mkdirSync, readdirSync, rmSync, statSync, writeFileSync } from "node:fs";
import { loadavg } from "node:os";
import path from "node:path";
import { logIn, makeHome, repo, screenPng, sleep, startProgram, waitFor, x11 } from "../tests/desktop/support/program.mjs";
import { benchArgs, statusMb, webProcesses } from "./real-program.mjs";

const { runs, folders } = benchArgs(process.argv.slice(2));
if (folders.length === 0) folders.push(path.join(repo, "bench", "out", "salon-5y"));

const appId = "com.orventa.sorvane-pro";
const mainTitle = "سورفان برو 2027 — Sorvane Pro 2027";
const saveTitle = "حفظ نسخة احتياطية";
const backupButton = "💾 نسخ احتياطي ثم إغلاق";

/**
 * Watches a process's memory from now until it ends: resident before, its peak since (VmHWM, whose
 * last reading before the end is the peak, since it only grows once reset).
 */
function watchMemory(pid) {
  const [before] = statusMb(pid, "VmRSS") ?? [0];
  writeFileSync(`/proc/${pid}/clear_refs`, "5");
  const seen = { before, peak: before };
  const timer = setInterval(() => {
    const now = statusMb(pid, "VmHWM");
    if (now) seen.peak = Math.max(seen.peak, now[0]);
  }, 20);
  return { seen, stop: () => clearInterval(timer) };
}

const pageHas = (app, script, ...values) => app.session.execute(script, ...values).catch(() => false);

async function oneExit(home, run) {
  const program = await startProgram(home);
  await logIn(program, "1234");
  // Where the owner saves it: her own folder, outside the program's.
  const saved = path.join(home.root, "saved");
  mkdirSync(saved, { recursive: true });
  const manual = path.join(saved, `exit-backup-${run}.json`);
  const backups = path.join(home.data, appId, "Backups");
  const autoBefore = new Set(existsSync(backups) ? readdirSync(backups) : []);
  await sleep(1000); // the page's reads after the login settle before the memory is read
  const web = webProcesses(program.pid);
  const memory = [program.pid, ...web].map(watchMemory);
  let ended = null;
  program.exited.then(() => (ended = Date.now()));

  const closed = Date.now();
  x11("close", mainTitle);
  await waitFor(
    () => pageHas(program, `const b = [...document.querySelectorAll("button")].find((x) => x.textContent.trim() === arguments[0] && !x.disabled);
      b?.click(); return !!b;`, backupButton),
    { step: 20, what: "the exit dialog's backup button" },
  );
  const clicked = Date.now();
  x11("wait", saveTitle, 20000);
  const chooser = Date.now();
  const shots = process.env.BENCH_SHOTS;
  if (shots) {
    mkdirSync(shots, { recursive: true });
    await sleep(500); // mapped is not yet painted
    screenPng(path.join(shots, `exit-save-dialog-${run}.png`));
  }
  x11("key", saveTitle, "Control_L+a");
  x11("type", saveTitle, manual);
  x11("key", saveTitle, "Return");
  const answered = Date.now();
  if (shots) {
    await sleep(700);
    screenPng(path.join(shots, `exit-writing-${run}.png`), mainTitle);
  }
  let written = null;
  let auto = null;
  let refusal = null;
  await waitFor(
    async () => {
      const now = Date.now();
      if (written === null && existsSync(manual)) written = now;
      if (auto === null && existsSync(backups) && readdirSync(backups).some((n) => !autoBefore.has(n) && !n.startsWith(".")))
        auto = now;
      // The exit dialog's failure line: the program stays open, so no end would come.
      if (ended === null && written === null && now - answered > 1000)
        refusal = await pageHas(program, `return [...document.querySelectorAll('[role=alert]')].map((e) => e.textContent).find((t) => t.includes("فشل حفظ النسخة الاحتياطية")) ?? false;`);
      return ended !== null || refusal;
    },
    { timeout: 120000, step: 10, what: "the program's end" },
  );
  if (refusal) {
    await program.stop();
    throw new Error(`the exit's backup was refused: ${refusal}`);
  }
  for (const m of memory) m.stop();
  const exit = await program.exited;
  await program.stop();
  const autoName = readdirSync(backups).find((n) => !autoBefore.has(n) && !n.startsWith("."));
  const result = {
    exit,
    total: (ended - closed) / 1000,
    dialog: (clicked - closed) / 1000,
    chooser: (chooser - clicked) / 1000,
    typed: (answered - chooser) / 1000,
    afterReturn: (ended - answered) / 1000,
    manual: written === null ? null : (written - answered) / 1000,
    auto: auto === null || written === null ? null : (auto - written) / 1000,
    manualMb: existsSync(manual) ? statSync(manual).size / 1e6 : 0,
    autoMb: autoName ? statSync(path.join(backups, autoName)).size / 1e6 : 0,
    program: memory[0].seen,
    web: memory.slice(1).map((m) => m.seen),
  };
  rmSync(manual, { force: true }); // the next run's backup goes to a new name; the disk is shared
  return result;
}

const fmt = (v) => (v === null ? "     -" : v.toFixed(2).padStart(6));
const stats = (list, key) => {
  const values = list.map((r) => r[key]).filter((v) => v !== null).sort((a, b) => a - b);
  return values.length ? `best ${fmt(values[0])} s, median ${fmt(values[Math.floor(values.length / 2)])} s` : "-";
};

for (const folder of folders) {
  const home = makeHome();
  const results = [];
  try {
    mkdirSync(home.data, { recursive: true });
    cpSync(path.join(folder, appId), path.join(home.data, appId), { recursive: true });
    spawnSync("sync"); // the copy's writing-back is not the program's
    // The warm-up start: the set's PIN conversion and indexes, the page cache.
    const warm = await startProgram(home);
    await logIn(warm, "1234");
    await warm.stop();
    for (let i = 0; i < runs; i++) {
      const [one, five] = loadavg();
      const r = await oneExit(home, i);
      r.load = `${one.toFixed(1)} ${five.toFixed(1)}`;
      results.push(r);
      if (process.env.BENCH_RUNS) console.log(JSON.stringify(r));
    }
  } finally {
    home.remove();
  }
  console.log(`${path.basename(folder)}: ${runs} exits with the manual backup (load average at each: ${results.map((r) => r.load).join(", ")})`);
  console.log(`  close request -> process ended      ${stats(results, "total")}  exit ${JSON.stringify(results.map((r) => r.exit.code))}`);
  console.log(`    close request -> button clicked   ${stats(results, "dialog")}`);
  console.log(`    clicked -> save dialog shown      ${stats(results, "chooser")}`);
  console.log(`    path typed, Return pressed        ${stats(results, "typed")}`);
  console.log(`    Return -> process ended           ${stats(results, "afterReturn")}`);
  console.log(`      Return -> manual backup named   ${stats(results, "manual")}  (${results[0].manualMb.toFixed(0)} MB)`);
  console.log(`      -> automatic backup named       ${stats(results, "auto")}  (${results[0].autoMb.toFixed(0)} MB)`);
  const mem = (list) => list.map((m) => `${m.before.toFixed(0)} -> ${m.peak.toFixed(0)}`).join(", ");
  console.log(`  program MB (before -> peak)         ${mem(results.map((r) => r.program))}`);
  console.log(`  web process MB (before -> peak)     ${mem(results.flatMap((r) => r.web))}`);
}
