#!/usr/bin/env node
// Times every page and its heavy modes on several data sets made by bench/generate, in one run, in
// Debian's Chromium over the devhost's HTTP mode (the real core and the built interface), each set
// on a copy of its folder with the core's and the page's clock on the data set's last day. Each is
// timed from the click (or the typed date) until its figures or rows are on screen, with the kB
// the core answered on the way. Prints, per page, best and median on every set, the kB and commands
// of the median run on the last set, and the last set's best over the first's and over the second's;
// asserts nothing about time.
//
//     node bench/pages.mjs [DATA_FOLDER ...] [--day YYYY-MM-DD]
//         (default bench/out/salon-small, salon-1y, salon-5y, salon-10y, those there; 2025-11-30)
//
// ROUNDS=N (default 3) sets the runs of each; BENCH_TRACE=1 lists the last set's commands of each.
import { execFileSync } from "node:child_process";
import { existsSync } from "node:fs";
import os from "node:os";
import path from "node:path";
import { dataSet, dbIn, printCommands, timed, toDayBefore, watchCommands, untilShown as shownAfter, untilStill, withLoggedInPage } from "./page-session.mjs";

const args = process.argv.slice(2);
const dayAt = args.indexOf("--day");
const day = dayAt >= 0 ? args.splice(dayAt, 2)[1] : "2025-11-30";
const rounds = Number(process.env.ROUNDS ?? 3);
const defaults = ["salon-small", "salon-1y", "salon-5y", "salon-10y"].map((name) => path.join("bench", "out", name)).filter((p) => existsSync(p));
const sources = (args.length > 0 ? args : defaults).map((p) => dataSet(p));

const sqlRow = (home, query) => JSON.parse(execFileSync("sqlite3", ["-readonly", "-json", dbIn(home), query]).toString() || "[]")[0];

const items = [
  "the debts page",
  "a barber's statement, all time",
  "the barbers' summary, all time",
  "the HR report, all time",
  "the customers' summary, all time",
  "one customer's statement, all time",
  "the reports page (this month)",
  "financial statements, all time, debts",
  "the barber statement page",
  "the activity log",
  "the appointments page on the busiest day",
  "the period report from 2015 (all time)",
];

/** results[item][set] = timed runs */
const results = Object.fromEntries(items.map((item) => [item, []]));

async function measure(page, home) {
  const customer = sqlRow(
    home,
    `select c.id, c.name, coalesce(c.phone, '') as phone from appointments a join customers c on c.id = a.customer_id
     where a.status = 'completed' and c.id <> 'walk_in' and c.is_archived = 0 group by c.id order by count(*) desc, c.id limit 1`,
  );
  const barber = sqlRow(
    home,
    `select b.id, b.name from appointment_services s join appointments a on a.id = s.appointment_id join barbers b on b.id = s.barber_id
     where a.status = 'completed' and b.is_active = 1 group by b.id order by count(*) desc, b.id limit 1`,
  );
  const busiest = sqlRow(home, "select date, count(*) as visits from appointments group by date order by 2 desc, 1 limit 1");

  const watch = watchCommands(page);
  const runs = Object.fromEntries(items.map((item) => [item, []]));
  const sidebar = (id) => page.getByTestId("sidebar").locator(`button[data-page="${id}"]`);
  const root = (id) => page.locator(`[data-page-id="${id}"]`);
  const toHome = async () => {
    await sidebar("dashboard").click();
    await root("dashboard").waitFor();
  };
  const preset = (r, label) => r.getByTestId("period-box").getByRole("button", { name: label, exact: true }).click();
  const mode = (r, label) => r.getByTestId("modes").getByRole("button", { name: label, exact: true }).click();
  const untilShown = (pageId, area, click) => shownAfter(page, watch, pageId, area, click);
  const [y, m, d] = busiest.date.split("-");
  const dayField = page.getByLabel("اليوم المختار");

  for (let round = 0; round < rounds; round++) {
    await toHome();
    runs["the debts page"].push(
      await timed(watch, async () => {
        await sidebar("debts").click();
        await page.waitForFunction(() => document.querySelector('[data-page-id="debts"] [data-testid="owed-list"] li, [data-page-id="debts"] [data-testid="owed-header"]') !== null &&
          document.querySelector('[data-page-id="debts"] [data-testid="owed-list"] li') !== null);
      }),
    );

    await toHome();
    const bs = root("barber_statement");
    runs["the barber statement page"].push(
      await timed(watch, async () => {
        await sidebar("barber_statement").click();
        await bs.getByTestId("barber-chips").getByRole("button").first().waitFor();
      }),
    );
    const barberChip = bs.getByTestId("barber-chips").getByRole("button", { name: barber.name, exact: true });
    await untilShown("barber_statement", "statement", () => barberChip.click());
    runs["a barber's statement, all time"].push(await untilShown("barber_statement", "statement", () => preset(bs, "كل الوقت")));
    runs["the barbers' summary, all time"].push(await untilShown("barber_statement", "summary", () => mode(bs, "📋 ملخّص تجميعي")));

    await toHome();
    const cs = root("customer_statement");
    await untilShown("customer_statement", "summary", () => sidebar("customer_statement").click());
    // The preset's click would wait for the page's fade-in first.
    await untilStill(page, "customer_statement");
    runs["the customers' summary, all time"].push(await untilShown("customer_statement", "summary", () => preset(cs, "كل الوقت")));
    await mode(cs, "👤 كشف فردي");
    await cs.getByPlaceholder("ابحث عن زبونة بالاسم أو الهاتف...").fill(customer.phone || customer.name);
    const chip = cs.getByTestId("customer-chips").getByRole("button", { name: customer.name, exact: true });
    await chip.waitFor();
    runs["one customer's statement, all time"].push(await untilShown("customer_statement", "statement", () => chip.click()));

    await toHome();
    const hr = root("hr_reports");
    await sidebar("hr_reports").click();
    await hr.locator('[data-testid="aggregate"]').waitFor();
    await untilStill(page, "hr_reports");
    runs["the HR report, all time"].push(
      await timed(watch, async () => {
        await hr.getByTestId("period-picker").getByRole("button", { name: "كل الفترات", exact: true }).click();
        await page.waitForFunction(() => document.querySelector('[data-page-id="hr_reports"] [data-testid="aggregate"] h3')?.textContent === "ملخص الحضور والانضباط ");
      }),
    );

    await toHome();
    const reports = root("reports");
    runs["the reports page (this month)"].push(
      await timed(watch, async () => {
        await sidebar("reports").click();
        await reports.locator('[data-testid="payables-table"]').waitFor();
      }),
    );
    await reports.getByRole("button", { name: "مخصص", exact: true }).click();
    await reports.locator('[data-testid="payables-table"]').waitFor();
    runs["the period report from 2015 (all time)"].push(
      await timed(watch, async () => {
        await reports.getByLabel("من", { exact: true }).fill("01/01/2015");
        await page.waitForFunction(
          () => /2015/.test(document.querySelector('[data-page-id="reports"] [data-testid="period-line"]')?.textContent ?? "") &&
            document.querySelector('[data-page-id="reports"] [data-testid="payables-table"]') !== null,
        );
      }),
    );
    if (round === rounds - 1) {
      const line = await reports.getByTestId("period-line").innerText();
      const tiles = await reports.locator('[data-testid="tile"]').allInnerTexts();
      console.log(`  all time: ${line}\n    ${tiles.map((t) => t.replace(/\s+/g, " ")).join(" | ")}`);
    }

    await toHome();
    const fs = root("financial_statements");
    await sidebar("financial_statements").click();
    await fs.locator('[data-testid="details"]').waitFor();
    await fs.getByTestId("period-picker").getByRole("button", { name: "كل الفترات", exact: true }).click();
    await fs.locator('[data-testid="details"]').waitFor();
    runs["financial statements, all time, debts"].push(
      await timed(watch, async () => {
        await fs.getByTestId("sections").getByRole("button", { name: "ديون الزبونات" }).click();
        await page.waitForFunction(() => {
          const pressed = document.querySelector('[data-page-id="financial_statements"] [data-testid="sections"] [aria-pressed="true"]');
          return pressed?.textContent?.includes("ديون الزبونات") && document.querySelector('[data-page-id="financial_statements"] [data-testid="details"]');
        });
      }),
    );

    await toHome();
    runs["the activity log"].push(
      await timed(watch, async () => {
        await sidebar("activity").click();
        await page.waitForFunction(
          () =>
            document.querySelector('[data-page-id="activity"] [data-testid="activity-rows"] li') !== null &&
            !/…/.test(document.querySelector('[data-page-id="activity"] [data-testid="activity-count"]')?.textContent ?? "…") &&
            (document.querySelector('[data-page-id="activity"] [data-testid="activity-filter"]')?.querySelectorAll("option").length ?? 0) > 1,
        );
      }),
    );

    await sidebar("appointments").click();
    await root("appointments").waitFor();
    // The clock starts once the day before is drawn, so that only the typed day is timed.
    await toDayBefore(page, home);
    try {
      runs["the appointments page on the busiest day"].push(
        await timed(watch, async () => {
          await dayField.fill(`${d}/${m}/${y}`);
          await dayField.press("Enter");
          await page.waitForFunction(
            (n) => document.querySelectorAll('[data-page-id="appointments"] article[data-appointment]').length === n,
            Number(busiest.visits),
            { timeout: 60_000 },
          );
        }),
      );
    } catch (error) {
      // A run that never showed the day is told and left out, so the other pages' figures stand.
      const shown = await page.locator('[data-page-id="appointments"] article[data-appointment]').count();
      console.log(`  the busiest day ${busiest.date} showed ${shown} of ${busiest.visits} visits: ${String(error).split("\n")[0]}`);
    }
  }
  return runs;
}

const best = (list) => Math.min(...list.map((r) => r.ms));
const median = (list) => [...list].sort((a, b) => a.ms - b.ms)[Math.floor(list.length / 2)];

for (const source of sources) {
  console.log(`${path.basename(source)}:`);
  await withLoggedInPage(source, "pages", async (page, home) => {
    const runs = await measure(page, home);
    for (const item of items) results[item].push(runs[item]);
  }, { today: day });
}

const load = os.loadavg().map((n) => n.toFixed(1)).join(" ");
const names = sources.map((s) => path.basename(s));
const last = names.length - 1;
console.log(`\nbest / median in ms over ${rounds} runs; load average at the end ${load}`);
console.log(`| item | ${names.join(" | ")} | ${names[last]} / ${names[0]} | ${names[last]} / ${names[Math.max(0, last - 1)]} | read on ${names[last]} |`);
console.log(`|---|${names.map(() => "---|").join("")}---|---|---|`);
for (const item of items) {
  const sets = results[item];
  if (sets.some((list) => list.length === 0)) {
    console.log(`| ${item} | ${sets.map((list) => (list.length ? `${best(list).toFixed(0)} / ${median(list).ms.toFixed(0)}` : "failed")).join(" | ")} | | | |`);
    continue;
  }
  const cells = sets.map((list) => `${best(list).toFixed(0)} / ${median(list).ms.toFixed(0)}`);
  const ratio = (a, b) => (best(sets[a]) / best(sets[b])).toFixed(2);
  const m = median(sets[last]);
  console.log(`| ${item} | ${cells.join(" | ")} | ${ratio(last, 0)} x | ${ratio(last, Math.max(0, last - 1))} x | ${(m.bytes / 1024).toFixed(1)} kB, ${m.commands.length} calls |`);
}
if (process.env.BENCH_TRACE) {
  for (const item of items) {
    const m = median(results[item][last]);
    console.log(`\n${item}: ${m.ms.toFixed(0)} ms`);
    printCommands(m.commands, { byCollection: true });
  }
}
