#!/usr/bin/env node
// Times the appointments page on the busiest day of a data set made by bench/generate, in Debian's
// Chromium over the devhost's HTTP mode (the real core and the built interface), on a copy of the
// data folder:
//
//   day      from choosing the day in the header until its cards are on screen;
//   board    from the click on "🗓️ لوحة زمنية" until every block of the day is drawn;
//   list     from the click on "📋 قائمة" until every card is drawn again;
//   scroll   one step of the board's scrolling (a fifth of its height and a column sideways),
//            from the scroll until the second animation frame after it has been painted.
//
// Prints best and median of each; asserts nothing about time.
//
//     node bench/appointments-board.mjs [DATA_FOLDER]     (default bench/out/salon-5y)
import { execFileSync } from "node:child_process";
import { dataSet, dbIn, stats, toDayBefore, withLoggedInPage } from "./page-session.mjs";

const source = dataSet(process.argv[2]);
const rounds = 5;

await withLoggedInPage(source, "board", async (page, home) => {
  const [busiest, visits] = execFileSync("sqlite3", [dbIn(home), "select date, count(*) from appointments group by date order by 2 desc, 1 limit 1"])
    .toString()
    .trim()
    .split("|");
  const [y, m, d] = busiest.split("-");
  await page.getByTestId("sidebar").locator('button[data-page="appointments"]').click();
  const root = page.locator('[data-page-id="appointments"]');
  await root.waitFor();
  const cards = root.locator("article[data-appointment]");
  const dayField = page.getByLabel("اليوم المختار");

  const day = [];
  const board = [];
  const list = [];
  const scroll = [];
  let blocks = 0;
  for (let round = 0; round < rounds; round++) {
    // Away to the day before, drawn before the clock starts, then the busy day typed into the
    // header's date field.
    await toDayBefore(page, home);
    const t0 = performance.now();
    await dayField.fill(`${d}/${m}/${y}`);
    await dayField.press("Enter");
    await page.waitForFunction((n) => document.querySelectorAll('[data-page-id="appointments"] article[data-appointment]').length === n, Number(visits));
    day.push(performance.now() - t0);

    const t1 = performance.now();
    await root.getByRole("button", { name: "🗓️ لوحة زمنية" }).click();
    // The board draws its blocks in one render: the first one there means all are.
    await page.locator("[data-testid=timeline-board] [data-block]").first().waitFor();
    board.push(performance.now() - t1);
    blocks = await page.locator("[data-testid=timeline-board] [data-block]").count();

    const grid = page.locator("[data-testid=timeline-board] > div").first();
    for (let step = 1; step <= 5; step++) {
      const t = await grid.evaluate(
        (el, step) =>
          new Promise((resolve) => {
            const started = performance.now();
            el.scrollTop = (el.scrollHeight * step) / 5;
            el.scrollLeft = -160 * step;
            requestAnimationFrame(() => requestAnimationFrame(() => resolve(performance.now() - started)));
          }),
        step,
      );
      scroll.push(t);
    }

    const t2 = performance.now();
    await root.getByRole("button", { name: "📋 قائمة" }).click();
    await cards.nth(Number(visits) - 1).waitFor();
    list.push(performance.now() - t2);
  }
  console.log(`busiest day ${busiest}: ${visits} visits, ${blocks} blocks on the board`);
  console.log(`choose the day:    ${stats(day)}`);
  console.log(`open the board:    ${stats(board)}`);
  console.log(`back to the list:  ${stats(list)}`);
  console.log(`one scroll step:   ${stats(scroll)}`);
});
