// The report pages for browser tests: the period buttons and custom dates, the tiles by label and
// the tables' rows as texts.
import { expect, type Locator, type Page } from "@playwright/test";

export class ReportScreen {
  readonly root: Locator;
  readonly report: Locator;

  constructor(readonly page: Page, pageId: string) {
    this.root = page.locator(`[data-page-id="${pageId}"]`);
    this.report = this.root.locator(".printable-report");
  }

  async period(label: string): Promise<void> {
    await this.root.getByTestId("period-picker").getByRole("button", { name: label, exact: true }).click();
  }

  async custom(from: string, to: string): Promise<void> {
    await this.period("مخصص");
    const display = (iso: string) => iso.split("-").reverse().join("/");
    await this.root.getByLabel("من", { exact: true }).fill(display(from));
    await this.root.getByLabel("إلى", { exact: true }).fill(display(to));
  }

  button(label: string): Locator {
    return this.root.getByRole("button", { name: label, exact: true });
  }

  /** The tiles as [label, value] pairs, in order. */
  async tiles(): Promise<[string, string][]> {
    await expect(this.report).toBeVisible();
    const tiles = this.report.getByTestId("tile");
    const out: [string, string][] = [];
    for (const tile of await tiles.all()) {
      out.push([(await tile.getByTestId("tile-label").innerText()).trim(), (await tile.getByTestId("tile-value").innerText()).trim()]);
    }
    return out;
  }

  async section(label: string): Promise<void> {
    await this.root.getByTestId("sections").getByRole("button", { name: label }).click();
  }

  /** The paper's header lines. */
  async printHeader(): Promise<string[]> {
    const header = this.report.locator("> div").first();
    return header.evaluate((el) => Array.from(el.children).map((c) => (c.textContent ?? "").trim()));
  }

  table(testId: string): Locator {
    return this.report.getByTestId(testId);
  }

  /** A table's body rows (the total row too), each as its cells' texts (blanks kept); or its empty text. */
  async rows(testId: string): Promise<string[][] | string> {
    const table = this.table(testId);
    await expect(table).toBeVisible();
    const empty = table.getByTestId("empty");
    if (await empty.count()) return (await empty.innerText()).trim();
    return table.locator("tbody tr").evaluateAll((trs) =>
      trs.map((tr) => Array.from(tr.querySelectorAll("td")).map((td) => (td.textContent ?? "").trim())),
    );
  }
}
