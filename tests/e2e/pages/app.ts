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

/**
 * Clicks the splash away and waits until it gives way. A click ends its minimum time, never the
 * start-up itself, so the splash goes when the start finishes: that is waited for however long
 * it takes (the test's own time limit bounds it), not for a fixed time.
 */
export async function skipSplash(page: Page): Promise<void> {
  const splash = page.getByTestId("splash");
  // The interface's first render is the splash; once something is rendered, the splash is either
  // there or already gone.
  await page.locator("#root > *").first().waitFor({ timeout: 0 });
  // A click that does not land (the splash went meanwhile) changes nothing: the minimum time
  // ends on its own.
  if (await splash.isVisible()) await splash.click({ position: { x: 5, y: 5 }, timeout: 1000 }).catch(() => undefined);
  await splash.waitFor({ state: "hidden", timeout: 0 });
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
