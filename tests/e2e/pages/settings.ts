// The settings page and its cards, the confirmations of restore, demo data and wipe, the move
// wizard, and the first-run screens (demo offer and tour).
import { expect, type Locator, type Page } from "@playwright/test";
import { invokeNative } from "./app";
import { ModalDialog } from "./dialogs";
import { Sidebar } from "./sidebar";

/** Queues the answer of the next native file or folder dialog: a path, or null for cancel. */
export async function answerNextDialog(page: Page, answer: string | null): Promise<void> {
  await invokeNative(page, "devhost_answer_dialog", { json: JSON.stringify(answer) });
}

export class SettingsPage {
  readonly root: Locator;
  readonly message: Locator;

  constructor(readonly page: Page) {
    this.root = page.locator('[data-page-id="settings"]');
    this.message = page.getByTestId("settings-message");
  }

  static async open(page: Page): Promise<SettingsPage> {
    await new Sidebar(page).open("إعدادات التطبيق");
    const settings = new SettingsPage(page);
    await expect(settings.root.getByRole("heading", { name: "إعدادات التطبيق والنسخ الاحتياطي" })).toBeVisible();
    return settings;
  }

  card(testId: string): Locator {
    return this.page.getByTestId(testId);
  }

  button(card: Locator, name: string): Locator {
    return card.getByRole("button", { name, exact: true });
  }

  async expectMessage(text: string, options?: { timeout: number }): Promise<void> {
    await expect(this.message).toHaveText(text, options);
  }
}

export class SalonDataCard {
  readonly root: Locator;
  constructor(readonly page: Page) {
    this.root = page.getByTestId("salon-data-card");
  }
  field(label: string): Locator {
    return this.root.getByLabel(label);
  }
  async fill(values: { name?: string; owner?: string; mobile?: string; whatsapp?: string }): Promise<void> {
    if (values.name !== undefined) await this.field("اسم الصالون").fill(values.name);
    if (values.owner !== undefined) await this.field("اسم صاحبة الصالون").fill(values.owner);
    if (values.mobile !== undefined) await this.field("رقم موبايل صاحبة الصالون").fill(values.mobile);
    if (values.whatsapp !== undefined) await this.field("رقم واتساب للتواصل").fill(values.whatsapp);
  }
  async save(): Promise<void> {
    await this.root.getByRole("button", { name: "حفظ بيانات الصالون" }).click();
  }
}

/** Every value and line a work-progress bar shows, however briefly, from now on. */
export async function recordProgress(page: Page): Promise<{ shown: () => Promise<{ value: number; text: string }[]> }> {
  await page.evaluate(() => {
    const seen: { value: number; text: string }[] = [];
    (window as unknown as { __progressSeen: typeof seen }).__progressSeen = seen;
    const note = () => {
      const box = document.querySelector('[data-testid="work-progress"]');
      const bar = box?.querySelector('[role="progressbar"]');
      if (!box || !bar) return;
      const value = Number(bar.getAttribute("aria-valuenow"));
      const text = box.textContent ?? "";
      if (seen.at(-1)?.value !== value) seen.push({ value, text });
    };
    new MutationObserver(note).observe(document.body, { subtree: true, childList: true, characterData: true, attributes: true });
  });
  return { shown: () => page.evaluate(() => (window as unknown as { __progressSeen: { value: number; text: string }[] }).__progressSeen) };
}

export class BackupCard {
  readonly root: Locator;
  readonly keepField: Locator;
  readonly progress: Locator;
  constructor(readonly page: Page) {
    this.root = page.getByTestId("backup-card");
    this.keepField = this.root.getByLabel("عدد النسخ المحتفظ بها (3–30):");
    this.progress = this.root.getByTestId("work-progress");
  }
  async saveKeep(typed: string): Promise<void> {
    await this.keepField.fill(typed);
    await this.root.getByRole("button", { name: "حفظ", exact: true }).click();
  }
  async backupTo(page: Page, path: string | null): Promise<void> {
    await answerNextDialog(page, path);
    await this.root.getByRole("button", { name: "💾 حفظ نسخة احتياطية" }).click();
  }
}

export class TemplatesCard {
  readonly root: Locator;
  readonly text: Locator;
  readonly preview: Locator;
  constructor(readonly page: Page) {
    this.root = page.getByTestId("templates-card");
    this.text = this.root.getByLabel("نص القالب");
    this.preview = this.root.getByTestId("template-preview");
  }
  kind(label: string): Locator {
    return this.root.getByRole("button", { name: label });
  }
  chip(token: string): Locator {
    return this.root.getByTestId("template-chips").getByRole("button", { name: `+ ${token}`, exact: true });
  }
  /** Puts the selection of the text area on [start, end). */
  async select(start: number, end: number): Promise<void> {
    await this.text.evaluate((el, [s, e]) => {
      const area = el as HTMLTextAreaElement;
      area.focus();
      area.setSelectionRange(s!, e!);
    }, [start, end]);
  }
  async caret(): Promise<[number, number]> {
    return this.text.evaluate((el) => [(el as HTMLTextAreaElement).selectionStart, (el as HTMLTextAreaElement).selectionEnd]);
  }
}

export class WorkingHoursCard {
  readonly root: Locator;
  readonly error: Locator;
  constructor(readonly page: Page) {
    this.root = page.getByTestId("working-hours-card");
    this.error = this.root.getByRole("alert");
  }
  day(index: number): Locator {
    return this.root.locator(`[data-day="${index}"]`);
  }
  /** Sets a day's opening and closing times ("HH:MM", 24-hour) on its two twelve-hour pickers. */
  async setDay(index: number, open: string, close: string): Promise<void> {
    for (const [which, time] of [["فتح", open], ["إغلاق", close]] as const) {
      const picker = this.day(index).getByRole("group", { name: new RegExp(`^${which} `) });
      const [h, m] = time.split(":").map(Number) as [number, number];
      await picker.getByLabel("الساعة").selectOption(String(h % 12 || 12));
      await picker.getByLabel("الدقيقة").selectOption(String(m));
      await picker.getByLabel("الفترة").selectOption(h >= 12 ? "pm" : "am");
    }
  }
  async save(): Promise<void> {
    await this.root.getByRole("button", { name: "حفظ أوقات الدوام" }).click();
  }
}

/** The two steps of restore, demo data and wipe. */
export class ReplaceConfirmation {
  readonly warning: ModalDialog;
  readonly final: ModalDialog;
  readonly word: Locator;
  constructor(
    readonly page: Page,
    warningTitle: string,
    finalTitle: string,
  ) {
    this.warning = new ModalDialog(page, warningTitle);
    this.final = new ModalDialog(page, finalTitle);
    this.word = this.final.root.getByLabel("كلمة التأكيد");
    this.progress = this.final.root.getByRole("progressbar");
  }
  readonly progress: Locator;
  async toFinal(): Promise<void> {
    await this.warning.button("فهمت المخاطر — متابعة").click();
    await expect(this.final.root).toBeVisible();
  }
}

export const restoreConfirmation = (page: Page) =>
  new ReplaceConfirmation(page, "⚠️ تحذير: استعادة نسخة احتياطية", "🔴 التأكيد النهائي على الاستعادة");
export const wipeConfirmation = (page: Page) => new ReplaceConfirmation(page, "⚠️ تحذير: تصفير قاعدة البيانات", "🔴 التأكيد النهائي على التصفير");
export const demoConfirmation = (page: Page) =>
  new ReplaceConfirmation(page, "⚠️ تحذير: تحميل السيناريو التجريبي", "🔴 التأكيد النهائي على تحميل السيناريو");

export class DemoOffer {
  readonly root: Locator;
  readonly error: Locator;
  constructor(readonly page: Page) {
    this.root = page.getByTestId("demo-offer");
    this.error = this.root.getByRole("alert");
  }
  button(name: string): Locator {
    return this.root.getByRole("button", { name, exact: true });
  }
}

export class OnboardingTour {
  readonly root: Locator;
  constructor(readonly page: Page) {
    this.root = page.getByTestId("onboarding-tour");
  }
  button(name: string): Locator {
    return this.root.getByRole("button", { name, exact: true });
  }
  get title(): Locator {
    return this.root.getByRole("heading");
  }
}
