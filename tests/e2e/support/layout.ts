// Layout checks of the screenshot tests: what sticks out of a window at its smallest size.
import type { Page } from "@playwright/test";

/** The page wider than the window, and every listed element that reaches beyond either side of it. */
export async function overflowing(page: Page, selectors = "main button, main h1, main h2, main select, [role=dialog] button"): Promise<string[]> {
  return page.evaluate((selectors) => {
    const found: string[] = [];
    const root = document.documentElement;
    if (root.scrollWidth > root.clientWidth) found.push(`page ${root.scrollWidth} > ${root.clientWidth}`);
    for (const el of Array.from(document.querySelectorAll<HTMLElement>(selectors))) {
      const box = el.getBoundingClientRect();
      if (box.width === 0) continue;
      if (box.left < -1 || box.right > window.innerWidth + 1) found.push(`${el.tagName.toLowerCase()} "${(el.textContent ?? "").trim().slice(0, 30)}"`);
    }
    return found;
  }, selectors);
}
