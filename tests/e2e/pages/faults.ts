// Failures injected between the page and the native core: one command answers with an error, as
// a full disk or a locked database would make it, while every other command reaches the core.
import type { Page, Route } from "@playwright/test";

/**
 * Makes `cmd` fail with `message` the next `times` times it is called (every time when omitted),
 * after letting its first `after` calls through.
 * After the last of them the route is removed, so later commands go straight to the core: every
 * routed request makes a round trip through the test runner, and a start-up's eighty commands
 * took sixteen seconds that way on a loaded machine.
 */
export async function failCommand(page: Page, cmd: string, message: string, times = Infinity, options: { after?: number } = {}): Promise<void> {
  let left = times;
  // The first `after` calls reach the core: a failure in the middle of a run of writes.
  let passing = options.after ?? 0;
  const handler = async (route: Route) => {
    const body = route.request().postDataJSON() as { cmd?: string };
    if (body.cmd === cmd && passing > 0) {
      passing -= 1;
      await route.fallback();
      return;
    }
    if (body.cmd === cmd && left > 0) {
      left -= 1;
      await route.fulfill({ status: 200, contentType: "application/json", body: JSON.stringify({ error: message }) });
      if (left === 0) await page.unroute("**/invoke", handler);
      return;
    }
    await route.fallback();
  };
  await page.route("**/invoke", handler);
}
