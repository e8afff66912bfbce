// Debian's Chromium, started the one way every browser test and benchmark starts it: never a
// downloaded browser, and with nothing that reaches for the network (this machine has none).
import { chromium, type Browser, type LaunchOptions } from "playwright-core";

export const chromiumExecutable = process.env.SORVANE_CHROMIUM ?? "/usr/bin/chromium";

// Playwright gives every launch its own fresh temporary profile (user-data dir) and removes it.
export const chromiumLaunchOptions: LaunchOptions = {
  executablePath: chromiumExecutable,
  headless: true,
  args: [
    "--headless",
    "--no-sandbox",
    "--disable-gpu",
    "--disable-quic",
    "--no-first-run",
    "--disable-background-networking",
    "--disable-component-update",
    "--disable-sync",
  ],
};

/** Launches Chromium outside the test runner (benchmarks, scripts). The caller closes it. */
export function launchChromium(): Promise<Browser> {
  return chromium.launch(chromiumLaunchOptions);
}
