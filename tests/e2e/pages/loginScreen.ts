// The PIN login: the keypad, the four dots, the prompt and the line under the dots.
import { expect, type Locator, type Page } from "@playwright/test";

/**
 * One key of the keyboard: a Latin one as Playwright types it, an Arabic-Indic digit as an Arabic
 * keyboard sends it (a key press carrying the digit), which Playwright's own keyboard does not know.
 */
export async function typeKey(page: Page, ch: string): Promise<void> {
  const arabic = "٠١٢٣٤٥٦٧٨٩".indexOf(ch);
  if (arabic < 0) {
    await page.keyboard.press(ch);
    return;
  }
  const cdp = await page.context().newCDPSession(page);
  const key = { key: ch, code: `Digit${arabic}`, windowsVirtualKeyCode: 48 + arabic };
  await cdp.send("Input.dispatchKeyEvent", { type: "keyDown", text: ch, unmodifiedText: ch, ...key });
  await cdp.send("Input.dispatchKeyEvent", { type: "keyUp", ...key });
  await cdp.detach();
}

export class LoginScreen {
  readonly root: Locator;
  readonly prompt: Locator;
  readonly dots: Locator;
  readonly status: Locator;
  readonly recoveryLink: Locator;

  constructor(readonly page: Page) {
    this.root = page.getByTestId("login-screen");
    this.prompt = page.getByTestId("login-prompt");
    this.dots = page.getByTestId("pin-dots");
    this.status = this.root.getByRole("status");
    this.recoveryLink = page.getByRole("button", { name: "نسيت رمز الدخول؟" });
  }

  key(key: string): Locator {
    return this.page.getByTestId("pin-keypad").getByRole("button", { name: key === "⌫" ? "حذف" : key, exact: true });
  }

  /** Clicks the keys of a text of digits (⌫ allowed), one after another. */
  async press(keys: string): Promise<void> {
    for (const key of keys) await this.key(key).click();
  }

  /** Types keys on the keyboard, one after another: digits of either script, "Backspace", "Enter". */
  async type(...keys: string[]): Promise<void> {
    for (const key of keys) {
      if (key === "Backspace" || key === "Enter") await this.page.keyboard.press(key);
      else for (const ch of key) await typeKey(this.page, ch);
    }
  }

  /** Types four digits and waits until the attempt has been answered (the entry is empty again). */
  async enterPin(pin: string): Promise<void> {
    await this.press(pin);
    await expect(this.filledDots).toHaveCount(0);
  }

  get filledDots(): Locator {
    return this.dots.locator("[data-filled]");
  }

  async expectFailed(): Promise<void> {
    await expect(this.dots).toHaveAttribute("data-failed", "true");
    await expect(this.status).toHaveText("رمز غير صحيح");
  }

  async expectNotFailed(): Promise<void> {
    await expect(this.dots).not.toHaveAttribute("data-failed", "true");
  }

  /** The first start: the owner's PIN, typed twice. */
  async chooseOwnerPin(pin: string): Promise<void> {
    await expect(this.prompt).toContainText("اختاري رمز دخول صاحبة الصالون");
    await this.press(pin);
    await expect(this.prompt).toHaveText("أعيدي إدخال الرمز نفسه للتأكيد");
    await this.press(pin);
  }
}
