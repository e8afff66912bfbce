// Dialogs (every one a ModalShell) and the native message boxes behind alert and confirm.
import { expect, type Dialog as NativeBox, type Locator, type Page } from "@playwright/test";

export class ModalDialog {
  readonly root: Locator;

  constructor(
    readonly page: Page,
    readonly title: string,
  ) {
    this.root = page.getByRole("dialog", { name: title });
  }

  get error(): Locator {
    return this.root.getByRole("alert");
  }

  button(name: string): Locator {
    return this.root.getByRole("button", { name, exact: true });
  }

  field(label: string): Locator {
    return this.root.getByLabel(label, { exact: true });
  }

  async close(): Promise<void> {
    await this.root.getByRole("button", { name: "إغلاق", exact: true }).click();
    await expect(this.root).toBeHidden();
  }
}

/**
 * Answers the next alert or confirm with `accept`, and resolves with its message. The box must be
 * expected before the click that shows it.
 */
export function nextNativeBox(page: Page, accept: boolean): Promise<string> {
  return new Promise((resolve) => {
    page.once("dialog", (box: NativeBox) => {
      const message = box.message();
      void (accept ? box.accept() : box.dismiss()).then(() => resolve(message));
    });
  });
}

/**
 * Presses Tab (Shift+Tab with `back`) until `target` has the focus, checking after each press that
 * the focus stayed inside `within` when given (a dialog keeps Tab inside itself).
 */
export async function tabTo(page: Page, target: Locator, options: { within?: Locator; back?: boolean; max?: number } = {}): Promise<void> {
  for (let i = 0; i < (options.max ?? 80); i++) {
    if (await target.evaluate((el) => el === document.activeElement)) return;
    await page.keyboard.press(options.back ? "Shift+Tab" : "Tab");
    if (options.within) await expect(options.within.locator(":focus")).toHaveCount(1);
  }
  throw new Error("Tab never reached the target");
}
