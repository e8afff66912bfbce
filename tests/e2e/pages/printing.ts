// Prints for browser tests that read the page as the print finds it, without making a print.
import type { Page } from "@playwright/test";

type Printed = { printedCount: number };

/**
 * How many elements match `selector` when the page calls print(), after `start` asks for the print;
 * the after-print event is fired once it was counted, as a made print does.
 */
export async function countAtPrint(page: Page, selector: string, start: () => Promise<void>): Promise<number> {
  await page.evaluate((sel) => {
    delete (window as unknown as Partial<Printed>).printedCount;
    window.print = () => {
      (window as unknown as Printed).printedCount = document.querySelectorAll(sel).length;
    };
  }, selector);
  await start();
  // A print may first read what it shows: the count is there once print() was called.
  await page.waitForFunction(() => (window as unknown as Partial<Printed>).printedCount !== undefined);
  const count = await page.evaluate(() => (window as unknown as Printed).printedCount);
  await page.evaluate(() => window.dispatchEvent(new Event("afterprint")));
  return count;
}
