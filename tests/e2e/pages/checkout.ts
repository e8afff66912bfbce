// The checkout and correction dialog and the receipt that follows it, for browser tests.
import { expect, type Locator, type Page } from "@playwright/test";
import type { AppointmentsScreen } from "./booking";

export class CheckoutDialogPage {
  readonly root: Locator;

  constructor(readonly page: Page) {
    this.root = page.getByRole("dialog").filter({ has: page.getByTestId("checkout-form") });
  }

  /** Opens the checkout from the visit's card. */
  static async checkout(screen: AppointmentsScreen, id: string): Promise<CheckoutDialogPage> {
    await screen.card(id).getByRole("button", { name: "✓ إنهاء وقبض" }).click();
    const dialog = new CheckoutDialogPage(screen.page);
    await expect(dialog.root).toBeVisible();
    return dialog;
  }

  /** Opens the owner's correction from the visit's card. */
  static async correction(screen: AppointmentsScreen, id: string): Promise<CheckoutDialogPage> {
    await screen.card(id).getByRole("button", { name: "✏️ تصحيح القبض" }).click();
    const dialog = new CheckoutDialogPage(screen.page);
    await expect(dialog.root).toBeVisible();
    return dialog;
  }

  get title(): Locator {
    return this.root.locator("h2");
  }

  get discount(): Locator {
    return this.root.getByLabel("الخصم (ل.س)", { exact: true });
  }

  get creditUse(): Locator {
    return this.root.getByLabel("الدفع من الرصيد (ل.س) — يُنقص المطلوب نقداً بلا عمولة إضافية الآن", { exact: true });
  }

  get keep(): Locator {
    return this.root.getByLabel("احفظي منه كرصيد دائن للزيارة القادمة (ل.س)", { exact: true });
  }

  get amount(): Locator {
    return this.root.getByLabel(/^المبلغ المدفوع الآن/);
  }

  get currency(): Locator {
    return this.root.getByLabel("العملة", { exact: true });
  }

  get method(): Locator {
    return this.root.getByLabel("طريقة الدفع", { exact: true });
  }

  get due(): Locator {
    return this.root.getByTestId("checkout-due");
  }

  get rateLine(): Locator {
    return this.root.getByTestId("rate-line");
  }

  get overpaid(): Locator {
    return this.root.getByTestId("overpaid-block");
  }

  get remainder(): Locator {
    return this.root.getByTestId("remainder-block");
  }

  get credit(): Locator {
    return this.root.getByTestId("credit-block");
  }

  get commissions(): Locator {
    return this.root.getByTestId("commissions");
  }

  get failure(): Locator {
    return this.root.getByTestId("checkout-failure");
  }

  /** The correction's note that the visit's day is closed. */
  get closedDay(): Locator {
    return this.root.getByTestId("correction-closed-day");
  }

  /** The question before a tip larger than the bill is recorded. */
  get tipQuestion(): Locator {
    return this.root.getByTestId("tip-question");
  }

  get barberStep(): Locator {
    return this.root.getByTestId("barber-step");
  }

  get confirmButton(): Locator {
    return this.root.getByRole("button", { name: /^(تأكيد القبض وإصدار إيصال|تأكيد التصحيح وإعادة الاحتساب|جارٍ التنفيذ\.\.\.)$/ });
  }

  /** Fills the fields that are given, in the dialog's order. */
  async fill(values: { discount?: string; creditUse?: string; currency?: string; method?: string; amount?: string; keep?: string }): Promise<void> {
    if (values.discount !== undefined) await this.discount.fill(values.discount);
    if (values.creditUse !== undefined) await this.creditUse.fill(values.creditUse);
    if (values.currency !== undefined) await this.currency.selectOption(values.currency);
    if (values.method !== undefined) await this.method.selectOption(values.method);
    if (values.amount !== undefined) await this.amount.fill(values.amount);
    if (values.keep !== undefined) await this.keep.fill(values.keep);
  }

  /** Confirms and waits for the receipt. */
  async confirm(): Promise<Receipt> {
    await this.confirmButton.click();
    const receipt = new Receipt(this.page);
    await expect(receipt.area).toBeVisible();
    return receipt;
  }
}

export class Receipt {
  readonly root: Locator;

  constructor(readonly page: Page) {
    this.root = page.getByRole("dialog", { name: "إيصال قبض" });
  }

  get area(): Locator {
    return this.root.locator(".printable-area");
  }

  /** The salon, "إيصال قبض" and the line of the date and time. */
  get head(): Locator {
    return this.root.getByTestId("receipt-head");
  }

  get totals(): Locator {
    return this.root.getByTestId("receipt-totals");
  }

  get payments(): Locator {
    return this.root.getByTestId("receipt-payments");
  }

  async done(): Promise<void> {
    await this.root.getByRole("button", { name: "تم", exact: true }).click();
    await expect(this.root).toBeHidden();
  }

  /**
   * Presses "🖨️ طباعة" with the browser's print held back, and answers what the page looked like
   * while it printed (the title, the body class, the page rule in force and the style sheets it
   * adopted, kept as `__printSheets`) and after, with the page policy's refusals meanwhile.
   */
  async print(): Promise<{ during: PrintState; after: PrintState; refused: string[] }> {
    await this.page.evaluate(() => {
      const w = window as unknown as { __printState?: unknown; __printSheets?: CSSStyleSheet[]; __refused?: string[]; print: () => void };
      w.__refused = [];
      document.addEventListener("securitypolicyviolation", (e) => w.__refused?.push(`${e.violatedDirective}: ${e.sample}`));
      w.print = () => {
        const rules = [...document.styleSheets, ...document.adoptedStyleSheets].flatMap((sheet) => [...sheet.cssRules]);
        w.__printSheets = [...document.adoptedStyleSheets];
        w.__printState = {
          title: document.title,
          isolated: document.body.classList.contains("printing-receipt"),
          pageRule: rules.find((r) => r instanceof CSSPageRule && r.style.getPropertyValue("size").startsWith("80mm"))?.cssText ?? null,
        };
      };
    });
    await this.root.getByRole("button", { name: "🖨️ طباعة" }).click();
    // A refusal is reported by an event some time after its cause: a style element of the test's
    // own, refused the same way, is waited for, so any refusal of the print came before it (the
    // last report is the test's own).
    await this.page.evaluate(() => {
      const style = document.createElement("style");
      style.textContent = "#print-policy-control{}";
      document.head.appendChild(style);
    });
    await this.page.waitForFunction(() => ((window as unknown as { __refused: string[] }).__refused.length ?? 0) > 0);
    return this.page.evaluate(() => {
      const w = window as unknown as { __printState: PrintState; __refused: string[] };
      const rules = [...document.styleSheets, ...document.adoptedStyleSheets].flatMap((sheet) => [...sheet.cssRules]);
      return {
        during: w.__printState,
        after: {
          title: document.title,
          isolated: document.body.classList.contains("printing-receipt"),
          pageRule: rules.find((r) => r instanceof CSSPageRule && r.style.getPropertyValue("size").startsWith("80mm"))?.cssText ?? null,
        },
        refused: w.__refused.slice(0, -1),
      };
    });
  }
}

export interface PrintState {
  title: string;
  isolated: boolean;
  pageRule: string | null;
}
