// The appointments page's own parts for browser tests: the day's banner, the list's filters, the
// open-task button and the undo, bulk close and delete dialogs.
import { expect, type Locator, type Page } from "@playwright/test";
import { AppointmentsScreen } from "./booking";
import { ModalDialog } from "./dialogs";

export class DayDialog extends ModalDialog {
  /** The line a failure leaves above the buttons. */
  get failure(): Locator {
    return this.root.getByTestId("dialog-failure");
  }

  get warning(): Locator {
    return this.root.getByTestId("undo-warning");
  }

  reason(label: string): Locator {
    return this.root.getByLabel(label);
  }
}

export class AppointmentsDay extends AppointmentsScreen {
  constructor(page: Page) {
    super(page);
  }

  get banner(): Locator {
    return this.root.getByTestId("day-banner");
  }

  get emptyList(): Locator {
    return this.root.getByTestId("empty-list");
  }

  get title(): Locator {
    return this.root.locator("h1").first();
  }

  /** The "⚡ إغلاق مهام اليوم (n)" button. */
  get bulkCloseButton(): Locator {
    return this.root.getByRole("button", { name: /^⚡ إغلاق مهام اليوم/ });
  }

  sourceFilter(label: RegExp | string): Locator {
    return this.root.getByTestId("source-filter").getByRole("button", { name: label });
  }

  get statusFilter(): Locator {
    return this.root.getByTestId("status-filter");
  }

  statusButton(label: RegExp | string): Locator {
    return this.statusFilter.getByRole("button", { name: label });
  }

  /** The labels of the status filter's buttons, in order. */
  async statusLabels(): Promise<string[]> {
    return (await this.statusFilter.getByRole("button").allTextContents()).map((t) => t.trim());
  }

  async openBulkClose(): Promise<DayDialog> {
    await this.bulkCloseButton.click();
    const dialog = new DayDialog(this.page, "إغلاق مهام اليوم");
    await expect(dialog.root).toBeVisible();
    return dialog;
  }

  async openUndo(id: string): Promise<DayDialog> {
    await this.card(id).getByRole("button", { name: "↩️ تراجع عن الإكمال" }).click();
    const dialog = new DayDialog(this.page, "↩️ التراجع عن إكمال موعد");
    await expect(dialog.root).toBeVisible();
    return dialog;
  }

  async openDelete(id: string): Promise<DayDialog> {
    await this.card(id).getByRole("button", { name: "🗑️ حذف" }).click();
    const dialog = new DayDialog(this.page, "🗑️ حذف موعد");
    await expect(dialog.root).toBeVisible();
    return dialog;
  }
}
