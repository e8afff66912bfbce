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
