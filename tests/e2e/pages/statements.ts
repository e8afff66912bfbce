// The customers' and barbers' statements for browser tests: the modes, the period box, the chips,
// the figure cards by label, the sections' tables as texts, and the payout dialog.
import { expect, type Locator, type Page } from "@playwright/test";
import { ModalDialog } from "./dialogs";

export class StatementScreen {
  readonly root: Locator;
  readonly statement: Locator;
  readonly summary: Locator;

  constructor(readonly page: Page, pageId: "customer_statement" | "barber_statement") {
    this.root = page.locator(`[data-page-id="${pageId}"]`);
    this.statement = this.root.getByTestId("statement");
    this.summary = this.root.getByTestId("summary");
  }

  button(label: string): Locator {
    return this.root.getByRole("button", { name: label, exact: true });
  }

  async mode(label: string): Promise<void> {
    await this.root.getByTestId("modes").getByRole("button", { name: label, exact: true }).click();
  }

  async preset(label: string): Promise<void> {
    await this.root.getByTestId("period-box").getByRole("button", { name: label, exact: true }).click();
  }

  /** Chooses a barber's or customer's chip and waits for her statement. */
  async choose(name: string): Promise<void> {
    await this.root.locator('[data-testid$="-chips"]').getByRole("button", { name, exact: true }).click();
    await expect(this.statement).toBeVisible();
  }

  /** The chips offered for a typed search. */
  async searchChips(text: string): Promise<Locator> {
    await this.root.getByPlaceholder(/^ابحث عن (زبونة|صانعة)/).fill(text);
    return this.root.locator('[data-testid$="-chips"]').getByRole("button");
  }

  /** The figure cards inside `area` as [label, value] pairs, in order. */
  async figures(area: Locator = this.statement): Promise<[string, string][]> {
    await expect(area).toBeVisible();
    const out: [string, string][] = [];
    for (const figure of await area.getByTestId("figure").all()) {
      out.push([(await figure.getByTestId("figure-label").innerText()).trim(), (await figure.getByTestId("figure-value").innerText()).trim()]);
    }
    return out;
  }

  section(testId: string): Locator {
    return this.root.getByTestId(testId);
  }

  /** A section's table rows (the footer too) as cell texts, or its empty text. */
  async rows(testId: string): Promise<string[][] | string> {
    const section = this.section(testId);
    await expect(section).toBeVisible();
    const empty = section.getByTestId("empty");
    if (await empty.count()) return (await empty.innerText()).trim();
    return section.locator("tbody tr, tfoot tr").evaluateAll((trs) =>
      trs.map((tr) => Array.from(tr.querySelectorAll("td")).map((td) => (td.textContent ?? "").trim())),
    );
  }

  /** The lines of a card of figure lines (label and value). */
  async lines(testId: string): Promise<string[]> {
    const section = this.section(testId);
    await expect(section).toBeVisible();
    return section.locator("div.flex").evaluateAll((divs) => divs.map((d) => (d.textContent ?? "").trim()));
  }
}

export class PayoutDialog extends ModalDialog {
  constructor(page: Page, barberName: string) {
    super(page, `تسوية مستحقات: ${barberName}`);
  }

  get amount(): Locator {
    return this.field("المبلغ *");
  }

  get rate(): Locator {
    return this.field("سعر الصرف");
  }

  get outstanding(): Locator {
    return this.root.getByTestId("payout-outstanding");
  }

  get conversion(): Locator {
    return this.root.getByTestId("payout-conversion");
  }

  get date(): Locator {
    return this.field("التاريخ");
  }

  /** Pays `amount` SYP dated `day` (day/month/year) and waits for the dialog to close. */
  async pay(amount: string, day: string): Promise<void> {
    await this.amount.fill(amount);
    await this.date.fill(day);
    await this.confirm.click();
    await expect(this.root).toBeHidden();
  }

  async currency(label: string): Promise<void> {
    await this.field("العملة").selectOption({ label });
  }

  get confirm(): Locator {
    return this.button("تأكيد الدفع");
  }
}
