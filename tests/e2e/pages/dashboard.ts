// The home page: its tiles, the rates card and the day's lists.
import { expect, type Locator, type Page } from "@playwright/test";

export class DashboardScreen {
  readonly root: Locator;
  readonly tiles: Locator;
  readonly rates: Locator;
  readonly failedLine: Locator;

  constructor(readonly page: Page) {
    this.root = page.locator('[data-page-id="dashboard"]');
    this.tiles = this.root.getByTestId("tile");
    this.rates = this.root.getByTestId("rates-card");
    this.failedLine = this.root.getByRole("alert").filter({ hasText: "تعذّر تحميل أرقام اليوم" });
  }

  /** Waits until the day's money has been read: no tile waits for its figure any more. */
  async whenRead(): Promise<void> {
    await expect(this.tiles.first()).toBeVisible();
    await expect(this.tiles.filter({ hasText: "…" })).toHaveCount(0);
  }

  /** Every tile as [label, value], in order. */
  async tileTexts(): Promise<[string, string][]> {
    const tiles = await this.tiles.all();
    return Promise.all(
      tiles.map(async (tile) => [
        (await tile.getByTestId("tile-label").innerText()).trim(),
        (await tile.getByTestId("tile-value").innerText()).trim(),
      ] as [string, string]),
    );
  }

  tile(label: string): Locator {
    return this.tiles.filter({ has: this.page.getByTestId("tile-label").getByText(label, { exact: true }) });
  }

  /** The labels of the tiles that lead somewhere (buttons), in order. */
  async clickableTiles(): Promise<string[]> {
    const labels: string[] = [];
    for (const tile of await this.tiles.all()) {
      if ((await tile.evaluate((el) => el.tagName)) === "BUTTON") labels.push((await tile.getByTestId("tile-label").innerText()).trim());
    }
    return labels;
  }

  rateLine(code: string): Locator {
    return this.rates.locator(`[data-rate="${code}"]`);
  }

  async setRate(code: string, text: string): Promise<void> {
    await this.rateLine(code).getByRole("textbox").fill(text);
    await this.rateLine(code).getByRole("button", { name: "تحديث" }).click();
  }

  card(testId: string): Locator {
    return this.root.getByTestId(testId);
  }

  /** The text of each row of a card, blanks folded. */
  async rows(testId: string, rowTestId: string): Promise<string[]> {
    const texts = await this.card(testId).getByTestId(rowTestId).allInnerTexts();
    return texts.map((t) => t.replace(/\s+/g, " ").trim());
  }

  /** What does not fit: the page wider than the window, or a tile or card whose text runs out of it. */
  async overflowing(): Promise<string[]> {
    return this.root.evaluate((root) => {
      const found: string[] = [];
      const page = document.documentElement;
      if (page.scrollWidth > page.clientWidth) found.push(`page ${page.scrollWidth} > ${page.clientWidth}`);
      const boxes = root.querySelectorAll<HTMLElement>("[data-testid=tile], [data-testid=tile-value], section, section button");
      for (const el of Array.from(boxes)) {
        const box = el.getBoundingClientRect();
        const outside = box.left < -1 || box.right > window.innerWidth + 1;
        if (box.width > 0 && (outside || el.scrollWidth > el.clientWidth + 1)) found.push((el.textContent ?? "").trim().slice(0, 40));
      }
      return found;
    });
  }
}
