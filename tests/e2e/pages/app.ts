// Opening the interface and getting past its splash: what every browser test does first.
import { expect, type Page } from "@playwright/test";
import type { HttpDevhost } from "../support/devhost";
import { LoginScreen } from "./loginScreen";

/** Opens the interface, clicks the splash away once the store has started, and answers the login screen. */
export async function openApp(page: Page, devhost: HttpDevhost): Promise<LoginScreen> {
  await page.goto(devhost.url);
  const login = new LoginScreen(page);
  await skipSplash(page);
  await expect(login.root).toBeVisible();
  return login;
}

/** Clicks the splash until it gives way (a click ends its minimum time, never the start-up itself). */
export async function skipSplash(page: Page): Promise<void> {
  const splash = page.getByTestId("splash");
  await expect(async () => {
    if (await splash.isVisible()) await splash.click({ position: { x: 5, y: 5 }, timeout: 1000 });
    await expect(splash).toBeHidden({ timeout: 500 });
    // The start-up itself ends the splash: on a loaded machine that may take well over 15 s.
  }).toPass({ timeout: 60_000 });
}

/** Runs a native command through the page's own bridge, as the interface does. */
export async function invokeNative<T = unknown>(page: Page, cmd: string, args: Record<string, unknown> = {}): Promise<T> {
  return page.evaluate(
    ({ cmd, args }) => {
      const shell = (globalThis as { __SORVANE_SHELL__?: { invoke(c: string, a: unknown): Promise<unknown> } })
        .__SORVANE_SHELL__;
      if (!shell) throw new Error("no bridge in the page");
      return shell.invoke(cmd, args);
    },
    { cmd, args },
  ) as Promise<T>;
}
