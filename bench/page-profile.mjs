#!/usr/bin/env node
// Where the time of one page step goes, in Debian's Chromium over the devhost (the page session of
// bench/page-session.mjs): the step is timed as bench/pages.mjs times it, once with a
// `devtools.timeline` trace (the main thread's own time by kind: script, style, layout, paint,
// garbage collection, other; and the idle rest, the waits for the core) and once with the sampling
// profiler (the functions with the most own time).
//
//     node bench/page-profile.mjs [DATA_FOLDER] [--step board|barber-statement] [--runs N] [--day YYYY-MM-DD]
//         (default bench/out/salon-10y, both steps, 3 runs, 2025-11-30)
//
// board: "🗓️ لوحة زمنية" pressed over the busiest day's list of cards; barber-statement: the busiest barber's statement, this month to "كل الوقت".
import { existsSync, readFileSync } from "node:fs";
import os from "node:os";
import path from "node:path";
import { boardOf, dataSet, dayCards, dayIds, freshArea, printCommands, sqlRow, untilComplete, watchCommands, withLoggedInPage } from "./page-session.mjs";

const args = process.argv.slice(2);
const option = (name, fallback) => {
  const at = args.indexOf(name);
  return at >= 0 ? args.splice(at, 2)[1] : fallback;
};
const day = option("--day", "2025-11-30");
const runs = Number(option("--runs", "3"));
const steps = option("--step", "board,barber-statement").split(",");
const repo = path.join(path.dirname(new URL(import.meta.url).pathname), "..");
const source = dataSet(args[0] ?? path.join("bench", "out", "salon-10y"));


// The trace's events of the page's main thread by kind (their own time, children taken out).
const kinds = [
  ["garbage collection", /GC|GCEvent|V8\.GC/],
  ["style", /^(UpdateLayoutTree|RecalculateStyles|ParseAuthorStyleSheet|ScheduleStyleRecalculation|StyleInvalidatorInvalidationTracking)$/],
  ["layout", /^(Layout|UpdateLayout|IntersectionObserverController::computeIntersections|ResizeObserverController)/],
  ["paint", /^(Paint|PrePaint|PaintImage|Layerize|UpdateLayer|UpdateLayerTree|CompositeLayers|Commit|RasterTask|PaintArtifactCompositor|Decode)/],
  ["script", /^(FunctionCall|EvaluateScript|v8\.|V8\.|TimerFire|EventDispatch|RunMicrotasks|FireAnimationFrame|XHRReadyStateChange|ResourceReceivedData|ParseHTML|HitTest|v8\.callFunction|CpuProfiler)/],
];
const kindOf = (name) => kinds.find(([, re]) => re.test(name))?.[0] ?? "other";

function breakdown(events, from, to) {
  const main = events.find((e) => e.name === "thread_name" && e.args?.name === "CrRendererMain");
  const own = events
    .filter((e) => e.ph === "X" && main && e.pid === main.pid && e.tid === main.tid && e.ts >= from && e.ts <= to && e.dur > 0)
    .sort((a, b) => a.ts - b.ts || b.dur - a.dur);
  const totals = new Map();
  const others = new Map();
  const tops = [];
  const stack = [];
  for (const e of own) {
    while (stack.length && stack.at(-1).ts + stack.at(-1).dur <= e.ts) stack.pop();
    const parent = stack.at(-1);
    if (!parent) tops.push(e);
    if (parent?.name && kindOf(parent.name) === "other" && parent.kind === "other") others.set(parent.name, (others.get(parent.name) ?? 0) - (Math.min(e.ts + e.dur, to) - e.ts));
    const end = Math.min(e.ts + e.dur, to);
    const span = end - e.ts;
    // A child's time is its own kind's, taken out of its parent's.
    if (parent) totals.set(parent.kind, (totals.get(parent.kind) ?? 0) - span);
    const kind = kindOf(e.name) === "other" && parent ? parent.kind : kindOf(e.name);
    totals.set(kind, (totals.get(kind) ?? 0) + span);
    if (kind === "other") others.set(e.name, (others.get(e.name) ?? 0) + span);
    stack.push({ ts: e.ts, dur: end - e.ts, kind, name: e.name });
  }
  const busy = [...totals.values()].reduce((a, b) => a + b, 0);
  totals.set("idle (waiting)", to - from - busy);
  if (process.env.BENCH_TASKS) {
    // The main thread's tasks of 3 ms or more, with their longest parts.
    for (const task of tops.filter((e) => e.dur >= 3000)) {
      const inner = own.filter((e) => e.ts >= task.ts && e.ts + e.dur <= task.ts + task.dur && e.dur >= 1500 && kindOf(e.name) !== "other");
      const parts = inner.slice(0, 8).map((e) => `${e.name} ${(e.dur / 1000).toFixed(1)}`).join(", ");
      console.log(`    task at ${((task.ts - from) / 1000).toFixed(0).padStart(4)} ms: ${(task.dur / 1000).toFixed(1).padStart(6)} ms  ${parts}`);
    }
  }
  const ms = (map) => new Map([...map].map(([k, v]) => [k, v / 1000]));
  return { totals: ms(totals), others: ms(others) };
}

/** The step of `measure`, its timed part traced: { result, totals } (ms by kind). */
async function traced(page, measure) {
  const cdp = await page.context().newCDPSession(page);
  const events = [];
  cdp.on("Tracing.dataCollected", ({ value }) => events.push(...value));
  const done = new Promise((resolve) => cdp.once("Tracing.tracingComplete", resolve));
  const result = await measure(async (step) => {
    await cdp.send("Tracing.start", {
      transferMode: "ReportEvents",
      traceConfig: { includedCategories: ["devtools.timeline", "disabled-by-default-devtools.timeline", "v8", "v8.execute", "blink", "cc", "toplevel"] },
    });
    const result = await step();
    await cdp.send("Tracing.end");
    return result;
  });
  await done;
  await cdp.detach();
  // The span of the step, as untilComplete marks it: from the first input event after its arming
  // to its still frame.
  const stamp = (message) => events.filter((e) => e.name === "TimeStamp" && e.args?.data?.message === message).at(-1)?.ts;
  const armed = stamp("bench-armed");
  const input = events
    .filter((e) => e.name === "EventDispatch" && e.ts >= armed && /^(pointerdown|mousedown|keydown|beforeinput|input|change)$/.test(e.args?.data?.type ?? ""))
    .sort((a, b) => a.ts - b.ts)[0];
  const from = input?.ts ?? armed;
  return { result, ...breakdown(events, from, from + result.ms * 1000) };
}

// The built interface's text around a sampled function, to tell which one its minified name is.
const built = new Map();
function near(url, line, column) {
  const file = path.join(repo, "dist", "assets", path.basename(new URL(url).pathname));
  if (!built.has(file)) built.set(file, existsSync(file) ? readFileSync(file, "utf8").split("\n") : null);
  const text = built.get(file)?.[line];
  return text ? `  «${text.slice(column, column + 70)}»` : "";
}

/** The step of `measure`, its timed part sampled by the profiler: { result, self } (ms by function). */
async function profiled(page, measure) {
  const cdp = await page.context().newCDPSession(page);
  await cdp.send("Profiler.enable");
  await cdp.send("Profiler.setSamplingInterval", { interval: 100 });
  let profile;
  const result = await measure(async (step) => {
    await cdp.send("Profiler.start");
    const result = await step();
    profile = (await cdp.send("Profiler.stop")).profile;
    return result;
  });
  await cdp.detach();
  const byId = new Map(profile.nodes.map((n) => [n.id, n]));
  const self = new Map();
  const gaps = profile.timeDeltas;
  profile.samples.forEach((id, i) => {
    const { functionName, url, lineNumber, columnNumber } = byId.get(id).callFrame;
    const name = `${functionName || "(anonymous)"} ${url ? `${path.basename(url)}:${lineNumber + 1}:${columnNumber + 1}${near(url, lineNumber, columnNumber)}` : ""}`.trim();
    if (functionName !== "(idle)" && functionName !== "(program)") self.set(name, (self.get(name) ?? 0) + (gaps[i + 1] ?? 0) / 1000);
  });
  return { result, self };
}

const print = (title, map, top = 15) => {
  console.log(title);
  for (const [name, ms] of [...map.entries()].sort((a, b) => b[1] - a[1]).slice(0, top)) console.log(`  ${ms.toFixed(1).padStart(8)} ms  ${name}`);
};

await withLoggedInPage(source, "profile", async (page, home) => {
  const watch = watchCommands(page);
  const root = (id) => page.locator(`[data-page-id="${id}"]`);
  const sidebar = (id) => page.getByTestId("sidebar").locator(`button[data-page="${id}"]`);
  const complete = (pageId, act, check, arg) => untilComplete(page, watch, pageId, act, check, arg);

  const busiest = sqlRow(home, "select date from appointments group by date order by count(*) desc, 1 limit 1").date;
  const ids = (date) => dayIds(home, date);
  const typeDay = (date) => async () => {
    const [yy, mm, dd] = date.split("-");
    await page.getByLabel("اليوم المختار").fill(`${dd}/${mm}/${yy}`);
    await page.getByLabel("اليوم المختار").press("Enter");
  };
  const statement = { pageId: "barber_statement", area: "statement" };
  const barber = sqlRow(
    home,
    `select b.name from appointment_services s join appointments a on a.id = s.appointment_id join barbers b on b.id = s.barber_id
     where a.status = 'completed' and b.is_active = 1 group by b.id order by count(*) desc, b.id limit 1`,
  ).name;

  const stepsOf = {
    async board(around) {
      await complete("appointments", () => sidebar("appointments").click(), () => document.querySelector('[data-page-id="appointments"]') !== null);
      if ((await root("appointments").locator('[data-testid="timeline-board"]').count()) > 0) {
        await complete("appointments", () => root("appointments").getByRole("button", { name: "📋 قائمة" }).click(), () => true);
      }
      const busiestIds = ids(busiest);
      await complete("appointments", typeDay(busiest), dayCards, busiestIds);
      return around(() => complete("appointments", () => root("appointments").getByRole("button", { name: "🗓️ لوحة زمنية" }).click(), boardOf, { ids: busiestIds, atLeast: 1 }));
    },
    async "barber-statement"(around) {
      const bs = root("barber_statement");
      await complete("dashboard", () => sidebar("dashboard").click(), () => true);
      await complete("barber_statement", () => sidebar("barber_statement").click(), () => document.querySelector('[data-page-id="barber_statement"] [data-testid="barber-chips"] button') !== null);
      await page.evaluate(() => (window.__benchBefore = document.querySelector('[data-page-id="barber_statement"] [data-testid="statement"]')));
      await complete("barber_statement", () => bs.getByTestId("barber-chips").getByRole("button", { name: barber, exact: true }).click(), freshArea, statement);
      await page.evaluate(() => (window.__benchBefore = document.querySelector('[data-page-id="barber_statement"] [data-testid="statement"]')));
      return around(() => complete("barber_statement", () => bs.getByTestId("period-box").getByRole("button", { name: "كل الوقت", exact: true }).click(), freshArea, statement));
    },
  };

  for (const step of steps) {
    const measure = stepsOf[step];
    const plain = [];
    for (let i = 0; i < runs; i++) plain.push((await measure((step) => step())).ms);
    const best = [...plain].sort((a, b) => a - b)[0];
    console.log(`\n${path.basename(source)}, ${step}: best ${best.toFixed(0)} ms of ${plain.map((ms) => ms.toFixed(0)).join(", ")} (load ${os.loadavg()[0].toFixed(1)})`);
    const { result, totals, others } = await traced(page, measure);
    print(`traced run ${result.ms.toFixed(0)} ms (${(result.bytes / 1024).toFixed(0)} kB in ${result.commands.length} commands), the main thread by kind:`, totals);
    print("  of which other:", others, 6);
    console.log("its commands (BENCH_TIMELINE=1: each, sent and answered, ms after the click's start):");
    printCommands(result.commands, { byCollection: true });
    const { result: sampled, self } = await profiled(page, measure);
    print(`sampled run ${sampled.ms.toFixed(0)} ms (from just before the click to the still page), own time by function:`, self, 20);
  }
}, { today: day });
