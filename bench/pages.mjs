#!/usr/bin/env node
// Times every page and its heavy modes on several data sets made by bench/generate, in one run, in
// Debian's Chromium over the devhost's HTTP mode (the real core and the built interface), each set
// on a copy of its folder with the core's and the page's clock on the data set's last day. Each is
// timed as a person waits for it: from the click (or the typed date), made once nothing moves,
// until the page holds still with its figures or rows complete, with the kB the core answered.
// Prints, per page, best and median on every set, the kB and commands of the median run on the
// last set, and the last set's best over the first's and over the second's; asserts nothing about
// time.
//
//     node bench/pages.mjs [DATA_FOLDER ...] [--day YYYY-MM-DD]
//         (default bench/out/salon-small, salon-1y, salon-5y, salon-10y, those there; 2025-11-30)
//
// ROUNDS=N (default 3) sets the runs of each; BENCH_TRACE=1 lists the last set's commands of each.
import { existsSync } from "node:fs";
import os from "node:os";
import path from "node:path";
import { boardOf, dataSet, dayCards, dayIds, freshArea, printCommands, sqlRow, untilComplete, watchCommands, withLoggedInPage } from "./page-session.mjs";

const args = process.argv.slice(2);
const dayAt = args.indexOf("--day");
const day = dayAt >= 0 ? args.splice(dayAt, 2)[1] : "2025-11-30";
const rounds = Number(process.env.ROUNDS ?? 3);
const defaults = ["salon-small", "salon-1y", "salon-5y", "salon-10y"].map((name) => path.join("bench", "out", name)).filter((p) => existsSync(p));
const sources = (args.length > 0 ? args : defaults).map((p) => dataSet(p));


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
  "the activity log filtered by one type",
  "the advances page",
  "the appointments page on the busiest day",
  "the board of the busiest day",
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
  const busiestIds = dayIds(home, busiest.date);
  const [y, m, d] = busiest.date.split("-").map(Number);
  const dayBefore = new Date(Date.UTC(y, m - 1, d - 1)).toISOString().slice(0, 10);
  const beforeIds = dayIds(home, dayBefore);
  const logType = sqlRow(home, "select entity_type as type from activity_log group by entity_type order by count(*) desc, 1 limit 1").type;

  const watch = watchCommands(page);
  const runs = Object.fromEntries(items.map((item) => [item, []]));
  const sidebar = (id) => page.getByTestId("sidebar").locator(`button[data-page="${id}"]`);
  const root = (id) => page.locator(`[data-page-id="${id}"]`);
  const complete = (pageId, act, check, arg) => untilComplete(page, watch, pageId, act, check, arg);
  const toHome = () => complete("dashboard", () => sidebar("dashboard").click(), () => true);
  const preset = (r, label) => r.getByTestId("period-box").getByRole("button", { name: label, exact: true }).click();
  const mode = (r, label) => r.getByTestId("modes").getByRole("button", { name: label, exact: true }).click();
  /** A summary or statement shown anew after `act`. */
  const untilShown = async (pageId, area, act) => {
    await page.evaluate(({ pageId, area }) => {
      window.__benchBefore = document.querySelector(`[data-page-id="${pageId}"] [data-testid="${area}"]`);
    }, { pageId, area });
    return complete(pageId, act, freshArea, { pageId, area });
  };
  const dayField = page.getByLabel("اليوم المختار");
  const typeDay = (date) => async () => {
    const [yy, mm, dd] = date.split("-");
    await dayField.fill(`${dd}/${mm}/${yy}`);
    await dayField.press("Enter");
  };

  for (let round = 0; round < rounds; round++) {
    await toHome();
    runs["the debts page"].push(
      await complete("debts", () => sidebar("debts").click(), () => document.querySelector('[data-page-id="debts"] [data-testid="owed-list"] li') !== null),
    );

    await toHome();
    const bs = root("barber_statement");
    runs["the barber statement page"].push(
      await complete("barber_statement", () => sidebar("barber_statement").click(),
        () => document.querySelector('[data-page-id="barber_statement"] [data-testid="barber-chips"] button') !== null),
    );
    const barberChip = bs.getByTestId("barber-chips").getByRole("button", { name: barber.name, exact: true });
    await untilShown("barber_statement", "statement", () => barberChip.click());
    runs["a barber's statement, all time"].push(await untilShown("barber_statement", "statement", () => preset(bs, "كل الوقت")));
    runs["the barbers' summary, all time"].push(await untilShown("barber_statement", "summary", () => mode(bs, "📋 ملخّص تجميعي")));

    await toHome();
    const cs = root("customer_statement");
    await untilShown("customer_statement", "summary", () => sidebar("customer_statement").click());
    runs["the customers' summary, all time"].push(await untilShown("customer_statement", "summary", () => preset(cs, "كل الوقت")));
    await mode(cs, "👤 كشف فردي");
    await cs.getByPlaceholder("ابحث عن زبونة بالاسم أو الهاتف...").fill(customer.phone || customer.name);
    const chip = cs.getByTestId("customer-chips").getByRole("button", { name: customer.name, exact: true });
    await chip.waitFor();
    runs["one customer's statement, all time"].push(await untilShown("customer_statement", "statement", () => chip.click()));

    await toHome();
    const hr = root("hr_reports");
    await complete("hr_reports", () => sidebar("hr_reports").click(), () => document.querySelector('[data-page-id="hr_reports"] [data-testid="aggregate"]') !== null);
    runs["the HR report, all time"].push(
      await complete("hr_reports", () => hr.getByTestId("period-picker").getByRole("button", { name: "كل الفترات", exact: true }).click(),
        () => document.querySelector('[data-page-id="hr_reports"] [data-testid="aggregate"] h3')?.textContent === "ملخص الحضور والانضباط "),
    );

    await toHome();
    const reports = root("reports");
    const payables = () => document.querySelector('[data-page-id="reports"] [data-testid="payables-table"]') !== null;
    runs["the reports page (this month)"].push(await complete("reports", () => sidebar("reports").click(), payables));
    await complete("reports", () => reports.getByRole("button", { name: "مخصص", exact: true }).click(), payables);
    runs["the period report from 2015 (all time)"].push(
      await complete("reports", () => reports.getByLabel("من", { exact: true }).fill("01/01/2015"),
        () => /2015/.test(document.querySelector('[data-page-id="reports"] [data-testid="period-line"]')?.textContent ?? "") &&
          document.querySelector('[data-page-id="reports"] [data-testid="payables-table"]') !== null),
    );
    if (round === rounds - 1) {
      const line = await reports.getByTestId("period-line").innerText();
      const tiles = await reports.locator('[data-testid="tile"]').allInnerTexts();
      console.log(`  all time: ${line}\n    ${tiles.map((t) => t.replace(/\s+/g, " ")).join(" | ")}`);
    }

    await toHome();
    const fs = root("financial_statements");
    const details = () => document.querySelector('[data-page-id="financial_statements"] [data-testid="details"]') !== null;
    await complete("financial_statements", () => sidebar("financial_statements").click(), details);
    await complete("financial_statements", () => fs.getByTestId("period-picker").getByRole("button", { name: "كل الفترات", exact: true }).click(), details);
    runs["financial statements, all time, debts"].push(
      await complete("financial_statements", () => fs.getByTestId("sections").getByRole("button", { name: "ديون الزبونات" }).click(), () => {
        const pressed = document.querySelector('[data-page-id="financial_statements"] [data-testid="sections"] [aria-pressed="true"]');
        return (pressed?.textContent?.includes("ديون الزبونات") ?? false) && document.querySelector('[data-page-id="financial_statements"] [data-testid="details"]') !== null;
      }),
    );

    await toHome();
    runs["the activity log"].push(
      await complete("activity", () => sidebar("activity").click(), () =>
        document.querySelector('[data-page-id="activity"] [data-testid="activity-rows"] li') !== null &&
        !/…/.test(document.querySelector('[data-page-id="activity"] [data-testid="activity-count"]')?.textContent ?? "…") &&
        (document.querySelector('[data-page-id="activity"] [data-testid="activity-filter"]')?.querySelectorAll("option").length ?? 0) > 1),
    );
    runs["the activity log filtered by one type"].push(
      await complete("activity", () => root("activity").getByTestId("activity-filter").selectOption(logType), (type) => {
        const rows = [...document.querySelectorAll('[data-page-id="activity"] [data-testid="activity-rows"] li')];
        return rows.length > 0 && rows.every((li) => li.dataset.activity === type) &&
          !/…/.test(document.querySelector('[data-page-id="activity"] [data-testid="activity-count"]')?.textContent ?? "…");
      }, logType),
    );

    await toHome();
    runs["the advances page"].push(
      await complete("advances", () => sidebar("advances").click(), () =>
        document.querySelector('[data-page-id="advances"] article[data-advance]') !== null),
    );

    // The day before is drawn first, so that only the typed day is timed.
    await complete("appointments", () => sidebar("appointments").click(), () => document.querySelector('[data-page-id="appointments"]') !== null);
    await complete("appointments", typeDay(dayBefore), dayCards, beforeIds);
    try {
      runs["the appointments page on the busiest day"].push(await complete("appointments", typeDay(busiest.date), dayCards, busiestIds));
      // The board of the busiest day: "🗓️ لوحة زمنية" pressed over its list of cards.
      runs["the board of the busiest day"].push(
        await complete("appointments", () => root("appointments").getByRole("button", { name: "🗓️ لوحة زمنية" }).click(), boardOf, { ids: busiestIds, atLeast: 1 }),
      );
      if (round === rounds - 1) console.log(`  the busiest day ${busiest.date}: ${busiest.visits} visits, ${await root("appointments").locator("[data-block], [data-part-of]").count()} blocks on the board`);
      await complete("appointments", () => root("appointments").getByRole("button", { name: "📋 قائمة" }).click(), dayCards, busiestIds);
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
