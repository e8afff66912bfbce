#!/usr/bin/env node
// Times the home page on a data set made by bench/generate, in Debian's Chromium over the devhost's
// HTTP mode (the real core and the built interface), on a copy of the data folder: for the data
// set's last day and for its busiest day, five times each, from the click on the sidebar's
// "الرئيسية" (coming from the barbers page) until all thirteen tiles show their figures, with the
// commands the page sent on the way and the bytes the core answered.
//
// Prints best and median of each; asserts nothing about time.
//
//     node bench/dashboard.mjs [DATA_FOLDER]     (default bench/out/salon-5y)
import { execFileSync } from "node:child_process";
import { dataSet, dbIn, stats, timed, watchCommands, withLoggedInPage } from "./page-session.mjs";

const source = dataSet(process.argv[2]);
const rounds = 5;

const sql = (home, query) => execFileSync("sqlite3", [dbIn(home), query]).toString().trim().split("|");

await withLoggedInPage(source, "dashboard", async (page, home) => {
  const [last, lastVisits] = sql(home, "select date, count(*) from appointments where date = (select max(date) from appointments)");
  const [busiest, busyVisits] = sql(home, "select date, count(*) from appointments group by date order by 2 desc, 1 limit 1");
  const [cashRows] = sql(home, "select count(*) from cash_transactions");
  console.log(`data set: ${cashRows} cash rows in all`);

  const watch = watchCommands(page);

  const sidebar = page.getByTestId("sidebar");
  const dayField = page.getByLabel("اليوم المختار");
  for (const [day, visits] of [[last, lastVisits], [busiest, busyVisits]]) {
    const [y, m, d] = day.split("-");
    await dayField.fill(`${d}/${m}/${y}`);
    await dayField.press("Enter");
    const times = [];
    let commands = [];
    let bytes = 0;
    for (let round = 0; round < rounds; round++) {
      await sidebar.locator('button[data-page="barbers"]').click();
      await page.locator('[data-page-id="barbers"]').waitFor();
      const run = await timed(watch, async () => {
        await sidebar.locator('button[data-page="dashboard"]').click();
        await page.waitForFunction(() => {
          const values = [...document.querySelectorAll('[data-page-id="dashboard"] [data-testid="tile-value"]')];
          return values.length === 13 && values.every((v) => v.textContent !== "…");
        });
      });
      times.push(run.ms);
      commands = run.commands.map((c) => c.cmd);
      bytes = run.bytes;
    }
    const tiles = await page.locator('[data-page-id="dashboard"] [data-testid="tile-value"]').allInnerTexts();
    console.log(`${day === last ? "last day   " : "busiest day"} ${day}: ${visits} visits; expected drawer ${tiles[10]}`);
    console.log(`  open the home page: ${stats(times)}`);
    console.log(`  commands: ${commands.join(", ") || "none"}; ${(bytes / 1024).toFixed(1)} kB answered`);
  }
});
