// The update banner, the update dialog and the settings page's updates card.
import { expect, type Locator, type Page } from "@playwright/test";
import { invokeNative } from "./app";
import { ModalDialog } from "./dialogs";

export class UpdateBanner {
  readonly root: Locator;
  constructor(readonly page: Page) {
    this.root = page.getByTestId("update-banner");
  }
  button(name: "التفاصيل والتثبيت" | "لاحقاً"): Locator {
    return this.root.getByRole("button", { name, exact: true });
  }
}

export class UpdateDialog extends ModalDialog {
  readonly body: Locator;
  constructor(page: Page) {
    super(page, "🔄 تحديث سورفان برو");
    this.body = page.getByTestId("update-dialog");
  }
  async expectPhase(phase: string, options?: { timeout: number }): Promise<void> {
    await expect(this.body).toHaveAttribute("data-phase", phase, options);
  }
  get progress(): Locator {
    return this.body.getByTestId("update-progress");
  }
  get bar(): Locator {
    return this.body.getByRole("progressbar");
  }
  /** The title bar's "✕". */
  get closeX(): Locator {
    return this.root.getByRole("button", { name: "إغلاق", exact: true }).first();
  }
  override async close(): Promise<void> {
    await this.closeX.click();
    await expect(this.root).toBeHidden();
  }
  /** Clicks the dark layer beside the dialog's card. */
  async clickOverlay(): Promise<void> {
    await this.page.mouse.click(8, 8);
  }
}

/**
 * Every phase and progress line the dialog shows, however briefly, from now on, and the dialog's
 * text when each phase was first shown.
 */
export async function recordUpdatePhases(page: Page): Promise<{ seen: () => Promise<string[]>; textOf: (phase: string) => Promise<string> }> {
  await page.evaluate(() => {
    const w = window as unknown as { __updateSeen: string[]; __updateTexts: Record<string, string> };
    w.__updateSeen = [];
    w.__updateTexts = {};
    const note = () => {
      const body = document.querySelector('[data-testid="update-dialog"]');
      if (!body) return;
      const phase = body.getAttribute("data-phase") ?? "";
      w.__updateTexts[phase] ??= body.textContent ?? "";
      const progress = body.querySelector('[data-testid="update-progress"]')?.textContent;
      const entry = progress ? `${phase} ${progress}` : phase;
      if (w.__updateSeen.at(-1) !== entry) w.__updateSeen.push(entry);
    };
    note();
    new MutationObserver(note).observe(document.body, { subtree: true, childList: true, characterData: true, attributes: true });
  });
  return {
    seen: () => page.evaluate(() => (window as unknown as { __updateSeen: string[] }).__updateSeen),
    textOf: (phase) => page.evaluate((p) => (window as unknown as { __updateTexts: Record<string, string> }).__updateTexts[p] ?? "", phase),
  };
}

export class UpdatesCard {
  readonly root: Locator;
  readonly line: Locator;
  constructor(readonly page: Page) {
    this.root = page.getByTestId("updates-card");
    this.line = this.root.getByTestId("update-check-line");
  }
  button(name: string): Locator {
    return this.root.getByRole("button", { name, exact: true });
  }
  get checkButton(): Locator {
    return this.root.getByRole("button", { name: /التحقق من التحديثات الآن|جارٍ التحقق/ });
  }
}

/** How many restarts the devhost was asked for. */
export async function restartsAsked(page: Page): Promise<number> {
  return (JSON.parse(await invokeNative<string>(page, "devhost_records")) as { restarts: number }).restarts;
}
