// What the page benchmarks share: a copy of a data set behind `sorvane-devhost --http`, Debian's
// Chromium on it, the owner of bench/generate logged in, and the figures' summary line.
import { spawn } from "node:child_process";
import { cpSync, existsSync, mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { createInterface } from "node:readline";
import { fileURLToPath } from "node:url";
import { chromium } from "playwright-core";

const repo = fileURLToPath(new URL("..", import.meta.url));
const devhostBinary = process.env.SORVANE_DEVHOST ?? path.join(repo, "build", "bin", "sorvane-devhost");
const ownerPin = "1234"; // bench/generate's owner

export const dbIn = (folder) => path.join(folder, "com.orventa.sorvane-pro", "sorvane_pro.db");

/** The data folder named on the command line, else bench/out/salon-5y; exits when it has no database. */
export function dataSet(argument) {
  const source = path.resolve(argument ?? path.join(repo, "bench", "out", "salon-5y"));
  if (!existsSync(dbIn(source))) {
    console.error(`no data set at ${source}: run bench/generate first`);
    process.exit(1);
  }
  return source;
}

export function stats(list) {
  const sorted = [...list].sort((a, b) => a - b);
  return `best ${sorted[0].toFixed(0)} ms, median ${sorted[Math.floor(sorted.length / 2)].toFixed(0)} ms (${list.length} runs)`;
}

/**
 * Runs `body(page, home)` with the interface open and the owner logged in, on a copy of `source`
 * (the copy's folder is `home`); everything is removed afterwards.
 */
export async function withLoggedInPage(source, name, body) {
  const home = mkdtempSync(path.join(tmpdir(), `sorvane-bench-${name}-`));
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
    await body(page, home);
  } finally {
    await browser.close();
    child.kill("SIGTERM");
    await new Promise((resolve) => child.once("exit", resolve));
    rmSync(home, { recursive: true, force: true });
  }
}
