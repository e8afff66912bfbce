#!/usr/bin/env node
// Times the report pages on a data set made by bench/generate, in Debian's Chromium over the
// devhost's HTTP mode (the real core and the built interface), on a copy of the data folder, with
// the page's clock on the data set's last day:
//
//   month report   from the click on the period report until its tiles and tables are on screen
//                  (this month: the 1st to the last day);
//   statements     on the financial statements with "كل الفترات", from the click on a section
//                  until its cards, grouping and rows are on screen, for each of the four sections;
//   hr all         the HR reports' aggregate of all time.
//
// Prints best and median of each with the kB the core answered; asserts nothing about time.
//
//     node bench/reports-page.mjs [DATA_FOLDER] [--day YYYY-MM-DD]   (default bench/out/salon-5y, 2025-11-30)
import { dataSet, runStats, timed, untilStill, watchCommands, withLoggedInPage } from "./page-session.mjs";

const args = process.argv.slice(2);
const dayAt = args.indexOf("--day");
const day = dayAt >= 0 ? args.splice(dayAt, 2)[1] : "2025-11-30";
const source = dataSet(args[0]);
const rounds = Number(process.env.ROUNDS ?? 5);

await withLoggedInPage(source, "reports", async (page) => {
  if (process.env.TRACE_REQUESTS) {
    page.on("requestfinished", async (r) => {
      const t = r.timing();
      const body = r.postData() ?? "";
      console.log(`  ${body.slice(0, 90)} ${t.responseEnd.toFixed(0)} ms, ${(await r.response())?.headers()["content-length"] ?? "?"} bytes`);
    });
  }
  const sidebar = (id) => page.getByTestId("sidebar").locator(`button[data-page="${id}"]`);
  const toHome = async () => {
    await sidebar("dashboard").click();
    await page.locator('[data-page-id="dashboard"]').waitFor();
  };

  const watch = watchCommands(page);
  const month = [];
  for (let round = 0; round < rounds; round++) {
    await toHome();
    month.push(
      await timed(watch, async () => {
        await sidebar("reports").click();
        await page.locator('[data-page-id="reports"] [data-testid="payables-table"]').waitFor();
      }),
    );
  }
  const tiles = await page.locator('[data-page-id="reports"] [data-testid="tile"]').allInnerTexts();
  const line = await page.getByTestId("period-line").innerText();
  console.log(`month report: ${line}`);
  console.log(`  ${tiles.map((t) => t.replace(/\s+/g, " ")).join(" | ")}`);

  // The page opens on the expenses: the first click goes elsewhere.
  const sections = { "سلف الصانعات": [], "ديون الزبونات": [], "التزامات الصالون": [], "مصروفات الصالون": [] };
  const root = page.locator('[data-page-id="financial_statements"]');
  for (let round = 0; round < rounds; round++) {
    await toHome();
    await sidebar("financial_statements").click();
    await root.locator('[data-testid="details"]').waitFor();
    await root.getByTestId("period-picker").getByRole("button", { name: "كل الفترات", exact: true }).click();
    await root.locator('[data-testid="details"]').waitFor();
    for (const name of Object.keys(sections)) {
      const run = await timed(watch, async () => {
        await root.getByTestId("sections").getByRole("button", { name }).click();
        await page.waitForFunction(
          (title) => {
            const pressed = document.querySelector('[data-page-id="financial_statements"] [data-testid="sections"] [aria-pressed="true"]');
            return pressed?.textContent?.includes(title) && document.querySelector('[data-page-id="financial_statements"] [data-testid="details"]');
          },
          name,
        );
      });
      sections[name].push(run);
    }
  }
  const counts = await root.locator('[data-testid="details"] tbody tr').count();

  const hr = [];
  for (let round = 0; round < rounds; round++) {
    await toHome();
    await sidebar("hr_reports").click();
    const hrRoot = page.locator('[data-page-id="hr_reports"]');
    await hrRoot.locator('[data-testid="aggregate"]').waitFor();
    await untilStill(page, "hr_reports");
    hr.push(
      await timed(watch, async () => {
        await hrRoot.getByTestId("period-picker").getByRole("button", { name: "كل الفترات", exact: true }).click();
        await page.waitForFunction(() => document.querySelector('[data-page-id="hr_reports"] [data-testid="aggregate"] h3')?.textContent === "ملخص الحضور والانضباط ");
      }),
    );
  }

  console.log(`month report:                    ${runStats(month)}`);
  for (const [name, list] of Object.entries(sections)) console.log(`all-time statement ${name}: ${runStats(list)}`);
  console.log(`  (the expenses' all-time rows drawn: ${counts})`);
  console.log(`HR aggregate of all time:        ${runStats(hr)}`);
}, { today: day });
