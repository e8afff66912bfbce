// Failures injected between the page and the native core: one command answers with an error, as
// a full disk or a locked database would make it, while every other command reaches the core.
import type { Page } from "@playwright/test";

/** Makes `cmd` fail with `message` the next `times` times it is called (every time when omitted). */
export async function failCommand(page: Page, cmd: string, message: string, times = Infinity): Promise<void> {
  let left = times;
  await page.route("**/invoke", async (route) => {
    const body = route.request().postDataJSON() as { cmd?: string };
    if (body.cmd === cmd && left > 0) {
      left -= 1;
      await route.fulfill({ status: 200, contentType: "application/json", body: JSON.stringify({ error: message }) });
      return;
    }
    await route.fallback();
  });
}
