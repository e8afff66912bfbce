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
// Prints best and median of each; asserts nothing about time.
//
//     node bench/reports-page.mjs [DATA_FOLDER] [--day YYYY-MM-DD]   (default bench/out/salon-5y, 2025-11-30)
import { spawn } from "node:child_process";
import { cpSync, existsSync, mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { createInterface } from "node:readline";
import { fileURLToPath } from "node:url";
import { chromium } from "playwright-core";

const repo = fileURLToPath(new URL("..", import.meta.url));
const args = process.argv.slice(2);
const dayAt = args.indexOf("--day");
const day = dayAt >= 0 ? args.splice(dayAt, 2)[1] : "2025-11-30";
const source = path.resolve(args[0] ?? path.join(repo, "bench", "out", "salon-5y"));
const devhostBinary = process.env.SORVANE_DEVHOST ?? path.join(repo, "build", "bin", "sorvane-devhost");
const ownerPin = "1234"; // bench/generate's owner
const rounds = Number(process.env.ROUNDS ?? 5);

if (!existsSync(path.join(source, "com.orventa.sorvane-pro", "sorvane_pro.db"))) {
  console.error(`no data set at ${source}: run bench/generate first`);
  process.exit(1);
}

const home = mkdtempSync(path.join(tmpdir(), "sorvane-bench-reports-"));
cpSync(source, home, { recursive: true });
const child = spawn(devhostBinary, ["--data-home", home, "--http", "0", "--today", day], { stdio: ["ignore", "pipe", "inherit"] });
const url = await new Promise((resolve) => {
  createInterface({ input: child.stdout }).on("line", (line) => {
    const match = /^listening (http:\S+)$/.exec(line.trim());
    if (match) resolve(match[1]);
  });
});

const browser = await chromium.launch({
  executablePath: process.env.SORVANE_CHROMIUM ?? "/usr/bin/chromium",
  args: ["--headless", "--no-sandbox", "--disable-gpu", "--no-first-run", "--disable-background-networking"],
});
const stats = (list) => {
  const sorted = [...list].sort((a, b) => a - b);
  return `best ${sorted[0].toFixed(0)} ms, median ${sorted[Math.floor(sorted.length / 2)].toFixed(0)} ms (${list.length} runs)`;
};

try {
  const page = await browser.newPage({ viewport: { width: 1280, height: 800 } });
  page.setDefaultTimeout(300_000);
  await page.clock.setFixedTime(new Date(`${day}T12:00:00`));
  await page.goto(url);
  const splash = page.getByTestId("splash");
  while (await splash.isVisible()) {
    await splash.click({ position: { x: 5, y: 5 } }).catch(() => {});
    await page.waitForTimeout(200);
  }
  for (const digit of ownerPin) await page.getByRole("button", { name: digit, exact: true }).click();
  await page.getByTestId("sidebar").waitFor();
  if (process.env.TRACE_REQUESTS) {
    page.on("requestfinished", async (r) => {
      const t = r.timing();
      const body = r.postData() ?? "";
      console.log(`  ${body.slice(0, 90)} ${t.responseEnd.toFixed(0)} ms, ${(await r.response())?.headers()["content-length"] ?? "?"} bytes`);
    });
  }
  const sidebar = (id) => page.getByTestId("sidebar").locator(`button[data-page="${id}"]`);
  const home = async () => {
    await sidebar("dashboard").click();
    await page.locator('[data-page-id="dashboard"]').waitFor();
  };

  const month = [];
  for (let round = 0; round < rounds; round++) {
    await home();
    const t0 = performance.now();
    await sidebar("reports").click();
    await page.locator('[data-page-id="reports"] [data-testid="payables-table"]').waitFor();
    month.push(performance.now() - t0);
  }
  const tiles = await page.locator('[data-page-id="reports"] [data-testid="tile"]').allInnerTexts();
  const line = await page.getByTestId("period-line").innerText();
  console.log(`month report: ${line}`);
  console.log(`  ${tiles.map((t) => t.replace(/\s+/g, " ")).join(" | ")}`);

  // The page opens on the expenses: the first click goes elsewhere.
  const sections = { "سلف الصانعات": [], "ديون الزبونات": [], "التزامات الصالون": [], "مصروفات الصالون": [] };
  const root = page.locator('[data-page-id="financial_statements"]');
  for (let round = 0; round < rounds; round++) {
    await home();
    await sidebar("financial_statements").click();
    await root.locator('[data-testid="details"]').waitFor();
    await root.getByTestId("period-picker").getByRole("button", { name: "كل الفترات", exact: true }).click();
    await root.locator('[data-testid="details"]').waitFor();
    for (const name of Object.keys(sections)) {
      const t0 = performance.now();
      await root.getByTestId("sections").getByRole("button", { name }).click();
      await page.waitForFunction(
        (title) => {
          const pressed = document.querySelector('[data-page-id="financial_statements"] [data-testid="sections"] [aria-pressed="true"]');
          return pressed?.textContent?.includes(title) && document.querySelector('[data-page-id="financial_statements"] [data-testid="details"]');
        },
        name,
      );
      sections[name].push(performance.now() - t0);
    }
  }
  const counts = await root.locator('[data-testid="details"] tbody tr').count();

  const hr = [];
  for (let round = 0; round < rounds; round++) {
    await home();
    await sidebar("hr_reports").click();
    const hrRoot = page.locator('[data-page-id="hr_reports"]');
    await hrRoot.locator('[data-testid="aggregate"]').waitFor();
    const t0 = performance.now();
    await hrRoot.getByTestId("period-picker").getByRole("button", { name: "كل الفترات", exact: true }).click();
    await page.waitForFunction(() => document.querySelector('[data-page-id="hr_reports"] [data-testid="aggregate"] h3')?.textContent === "ملخص الحضور والانضباط ");
    hr.push(performance.now() - t0);
  }

  console.log(`month report:                    ${stats(month)}`);
  for (const [name, list] of Object.entries(sections)) console.log(`all-time statement ${name}: ${stats(list)}`);
  console.log(`  (the expenses' all-time rows: ${counts})`);
  console.log(`HR aggregate of all time:        ${stats(hr)}`);
} finally {
  await browser.close();
  child.kill("SIGTERM");
  await new Promise((resolve) => child.once("exit", resolve));
  rmSync(home, { recursive: true, force: true });
}
