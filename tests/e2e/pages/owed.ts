// The debts and payables pages for browser tests: the list with its header and filters, a line's
// figures and buttons, and the pay, add, edit and delete dialogs.
import { expect, type Locator, type Page } from "@playwright/test";
import { ModalDialog } from "./dialogs";

export class OwedScreen {
  readonly root: Locator;
  readonly lines: Locator;

  constructor(
    readonly page: Page,
    readonly kind: "debts" | "payables",
  ) {
    this.root = page.locator(`[data-page-id="${kind}"]`);
    this.lines = this.root.locator("[data-owed]");
  }

  get header(): Locator {
    return this.root.getByTestId("owed-header");
  }

  chip(name: "المفتوحة" | "المسددة" | "الكل"): Locator {
    return this.root.getByTestId("owed-filters").getByRole("button", { name, exact: true });
  }

  /** The line of a customer or creditor (the first when there are several). */
  line(name: string): OwedLine {
    return new OwedLine(this.page, this.root.locator(`[data-owed="${name}"]`).first());
  }

  get more(): Locator {
    return this.root.getByRole("button", { name: "عرض المزيد", exact: true });
  }

  /** Each line drawn, in order: the party's name, the date and the rest as shown. */
  async shownLines(): Promise<{ name: string; date: string; rest: string }[]> {
    return this.lines.evaluateAll((lines) =>
      lines.map((li) => ({
        name: li.getAttribute("data-owed") ?? "",
        date: (li.querySelector('[dir="ltr"]')?.textContent ?? "").trim(),
        rest: (li.querySelector('[data-testid="owed-rest"]')?.textContent ?? "").trim(),
      })),
    );
  }

  async openAdd(): Promise<ModalDialog> {
    await this.root.getByRole("button", { name: this.kind === "debts" ? "+ تسجيل دين" : "+ تسجيل التزام", exact: true }).click();
    const dialog = new ModalDialog(this.page, this.kind === "debts" ? "تسجيل دين يدوي" : "تسجيل التزام مالي");
    await expect(dialog.root).toBeVisible();
    return dialog;
  }
}

export class OwedLine {
  constructor(
    readonly page: Page,
    readonly root: Locator,
  ) {}

  get rest(): Locator {
    return this.root.getByTestId("owed-rest");
  }
  get of(): Locator {
    return this.root.getByTestId("owed-of");
  }
  get pendingShare(): Locator {
    return this.root.getByTestId("pending-share");
  }
  get editButton(): Locator {
    return this.root.getByRole("button", { name: "تعديل", exact: true });
  }

  async pay(title: "سداد الدين" | "سداد الالتزام"): Promise<PayDialog> {
    await this.root.getByRole("button", { name: "سداد", exact: true }).click();
    const dialog = new PayDialog(this.page, title);
    await expect(dialog.root).toBeVisible();
    return dialog;
  }

  async edit(title: "تعديل دين" | "تعديل التزام"): Promise<ModalDialog> {
    await this.editButton.click();
    const dialog = new ModalDialog(this.page, title);
    await expect(dialog.root).toBeVisible();
    return dialog;
  }

  async delete(title: "حذف الدين" | "حذف الالتزام"): Promise<ModalDialog> {
    await this.root.getByRole("button", { name: "حذف", exact: true }).click();
    const dialog = new ModalDialog(this.page, title);
    await expect(dialog.root).toBeVisible();
    return dialog;
  }
}

export class PayDialog extends ModalDialog {
  get amount(): Locator {
    return this.root.getByLabel(/^المبلغ المراد سداده/);
  }
  get rate(): Locator {
    return this.field("سعر الصرف عند السداد");
  }
  /** The rate a foreign row stored without one was recorded at, asked for before it is repaid. */
  get recorded(): Locator {
    return this.field("سعر الصرف عند التسجيل");
  }
  get summary(): Locator {
    return this.root.getByTestId("pay-summary");
  }
  get exchange(): Locator {
    return this.root.getByTestId("pay-exchange");
  }
  get confirm(): Locator {
    return this.button("تأكيد السداد");
  }
}
