// Browser tests: the built interface in Debian's Chromium against the real native core.
import { defineConfig } from "@playwright/test";
import { chromiumLaunchOptions } from "./support/chromium";

export default defineConfig({
  testDir: ".",
  testMatch: "**/*.spec.ts",
  outputDir: "../../test-results/e2e",
  // A whole test: the longest take about 10 s alone and three times that on a loaded machine.
  timeout: 90_000,
  expect: { timeout: 10_000 },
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
