#!/usr/bin/env node
// Times the customers page on a data set made by bench/generate, in Debian's Chromium over the
// devhost's HTTP mode (the real core and the built interface), on a copy of the data folder:
//
//   open     from the click on "قائمة الزبونات" until the first 100 rows are on screen;
//   search   for each typed character of a name, from the key press until the list shows the
//            matches (typing is timed character by character, as a user types);
//   page     from the click on "التالي" until the next page's first row shows.
//
// Prints best and median of each; asserts nothing about time.
//
//     node bench/customers-page.mjs [DATA_FOLDER]     (default bench/out/salon-5y)
import { spawn } from "node:child_process";
import { cpSync, existsSync, mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { createInterface } from "node:readline";
import { fileURLToPath } from "node:url";
import { chromium } from "playwright-core";

const repo = fileURLToPath(new URL("..", import.meta.url));
const source = path.resolve(process.argv[2] ?? path.join(repo, "bench", "out", "salon-5y"));
const devhostBinary = process.env.SORVANE_DEVHOST ?? path.join(repo, "build", "bin", "sorvane-devhost");
const ownerPin = "1234"; // bench/generate's owner
const rounds = 5;

if (!existsSync(path.join(source, "com.orventa.sorvane-pro", "sorvane_pro.db"))) {
  console.error(`no data set at ${source}: run bench/generate first`);
  process.exit(1);
}

const home = mkdtempSync(path.join(tmpdir(), "sorvane-bench-customers-"));
cpSync(source, home, { recursive: true });
const child = spawn(devhostBinary, ["--data-home", home, "--http", "0"], { stdio: ["ignore", "pipe", "inherit"] });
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
  const started = Date.now();
  await page.goto(url);
  const splash = page.getByTestId("splash");
  while (await splash.isVisible()) {
    await splash.click({ position: { x: 5, y: 5 } }).catch(() => {});
    await page.waitForTimeout(200);
  }
  for (const digit of ownerPin) await page.getByRole("button", { name: digit, exact: true }).click();
  await page.getByTestId("sidebar").waitFor();
  console.log(`start-up and login: ${((Date.now() - started) / 1000).toFixed(1)} s`);

  const open = [];
  const typing = [];
  const paging = [];
  for (let round = 0; round < rounds; round++) {
    await page.getByTestId("sidebar").getByRole("button", { name: "الرئيسية", exact: true }).click();
    await page.locator('[data-page-id="customers"]').waitFor({ state: "detached" });
    const t0 = performance.now();
    await page.getByTestId("sidebar").getByRole("button", { name: "قائمة الزبونات" }).click();
    const rows = page.locator('[data-page-id="customers"] [data-customer-id]');
    await rows.nth(99).waitFor();
    open.push(performance.now() - t0);

    const search = page.getByPlaceholder("بحث بالاسم أو رقم الهاتف...");
    const name = await rows.nth(37).locator("button, span.font-bold").first().innerText();
    let typed = "";
    await search.focus();
    for (const ch of name.slice(0, 6)) {
      typed += ch;
      const t1 = performance.now();
      await page.keyboard.type(ch);
      await page.waitForFunction(
        (text) =>
          [...document.querySelectorAll('[data-page-id="customers"] [data-customer-id]')].every((row) =>
            (row.textContent ?? "").includes(text),
          ) && document.querySelector('[data-page-id="customers"] input[type=search]')?.value === text,
        typed,
      );
      typing.push(performance.now() - t1);
    }
    await search.fill("");
    await rows.nth(99).waitFor();

    const first = await rows.first().getAttribute("data-customer-id");
    const t2 = performance.now();
    await page.getByRole("button", { name: "التالي", exact: true }).click();
    await page.waitForFunction(
      (id) => document.querySelector('[data-page-id="customers"] [data-customer-id]')?.getAttribute("data-customer-id") !== id,
      first,
    );
    paging.push(performance.now() - t2);
  }
  const count = await page.locator('[data-page-id="customers"] h1').innerText();
  console.log(count);
  console.log(`open the page:     ${stats(open)}`);
  console.log(`one typed letter:  ${stats(typing)}`);
  console.log(`next page:         ${stats(paging)}`);
} finally {
  await browser.close();
  child.kill("SIGTERM");
  await new Promise((resolve) => child.once("exit", resolve));
  rmSync(home, { recursive: true, force: true });
}
