// Browser tests: the built interface in Debian's Chromium against the real native core.
import { defineConfig } from "@playwright/test";
import { chromiumLaunchOptions } from "./support/chromium";

export default defineConfig({
  testDir: ".",
  testMatch: "**/*.spec.ts",
  outputDir: "../../test-results/e2e",
  // A whole test: the longest take about 10 s alone, three times that on a loaded machine and
  // more than 90 s when every core is busy several times over; an expectation waits for what
  // the page does after a native command (a backup, a reload) as long as such a machine needs.
  timeout: 180_000,
  expect: { timeout: 20_000 },
  forbidOnly: !!process.env.CI,
  reporter: process.env.CI ? "line" : "list",
  use: {
    browserName: "chromium",
    launchOptions: chromiumLaunchOptions,
    timezoneId: "Asia/Damascus",
    locale: "ar-SY",
    screenshot: "only-on-failure",
    trace: "retain-on-failure",
  },
});
