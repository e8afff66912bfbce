// The navigation column: its groups and items, the current user and the logout button.
import type { Locator, Page } from "@playwright/test";

export class Sidebar {
  readonly root: Locator;
  readonly userName: Locator;
  readonly userRole: Locator;

  constructor(readonly page: Page) {
    this.root = page.getByTestId("sidebar");
    this.userName = page.getByTestId("sidebar-user-name");
    this.userRole = page.getByTestId("sidebar-user-role");
  }

  async groupTitles(): Promise<string[]> {
    return this.root.getByTestId("sidebar-group-title").allInnerTexts();
  }

  /** The page ids of the items shown, in order. */
  async pageIds(): Promise<string[]> {
    return this.root.locator("button[data-page]").evaluateAll((items) => items.map((b) => b.getAttribute("data-page") ?? ""));
  }

  item(label: string): Locator {
    return this.root.getByRole("button", { name: label });
  }

  /** The highlighted item, if any. */
  get current(): Locator {
    return this.root.locator("button[aria-current=page]");
  }

  async open(label: string): Promise<void> {
    await this.item(label).click();
  }

  async logout(): Promise<void> {
    await this.root.getByRole("button", { name: "خروج", exact: true }).click();
  }
}
