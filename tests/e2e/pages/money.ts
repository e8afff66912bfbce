// The money pages for browser tests: the cash box with its entry dialog and opening-balances wizard,
// the expenses, the advances and the daily closing, and the salon's day as the tests see it.
import { expect, type Locator, type Page } from "@playwright/test";
import { sqlite } from "../support/sqlite";
import { ModalDialog } from "./dialogs";
import { openPage } from "./staff";

/** Today in the salon's zone, as the interface and the core date rows. */
export function salonToday(): string {
  return new Intl.DateTimeFormat("en-CA", { timeZone: "Asia/Damascus" }).format(new Date());
}

export const usdRate = { id: "r-usd", currency_code: "USD", rate: 130 };

export class CashBoxScreen {
  readonly root: Locator;
  readonly rows: Locator;

  constructor(readonly page: Page) {
    this.root = page.locator('[data-page-id="cash_box"]');
    this.rows = this.root.locator("[data-cash-row]");
  }

  figure(id: "cash-balance" | "cash-in" | "cash-out"): Locator {
    return this.root.getByTestId(id);
  }

  chip(name: string): Locator {
    return this.root.getByTestId("cash-filters").getByRole("button", { name, exact: true });
  }

  async openEntry(): Promise<CashEntryForm> {
    await this.root.getByRole("button", { name: "+ حركة جديدة" }).click();
    const form = new CashEntryForm(this.page);
    await expect(form.root).toBeVisible();
    return form;
  }

  async openWizard(): Promise<OpeningWizard> {
    await this.root.getByRole("button", { name: "🏁 الأرصدة الافتتاحية" }).click();
    const wizard = new OpeningWizard(this.page);
    await expect(wizard.root).toBeVisible();
    return wizard;
  }
}

export class CashEntryForm extends ModalDialog {
  constructor(page: Page) {
    super(page, "تسجيل حركة صندوق");
  }

  get type(): Locator {
    return this.field("نوع الحركة *");
  }
  get amount(): Locator {
    return this.field("المبلغ *");
  }
  get currency(): Locator {
    return this.field("العملة");
  }
  get conversion(): Locator {
    return this.root.getByTestId("conversion-line");
  }
}

export class OpeningWizard extends ModalDialog {
  constructor(page: Page) {
    super(page, "الأرصدة الافتتاحية");
  }

  get cashAmount(): Locator {
    return this.root.getByTestId("opening-cash").getByLabel("المبلغ", { exact: true });
  }

  get items(): Locator {
    return this.root.locator("[data-opening-item]");
  }

  /** Adds a line of the kind; `who` is the supplier's name, or the customer's or barber's to choose. */
  async addItem(kind: "التزام مورّد سابق" | "دين زبونة سابقة" | "سلفة صانعة قائمة", who: string, amount: string): Promise<void> {
    await this.button("+ إضافة بند").click();
    const line = this.items.last();
    await line.getByLabel("نوع البند").selectOption({ label: kind });
    if (kind === "التزام مورّد سابق") await line.getByLabel("اسم المورّد / الجهة الدائنة").fill(who);
    else await line.getByLabel(kind === "دين زبونة سابقة" ? "الزبونة" : "الصانعة").selectOption({ label: who });
    await line.getByLabel("المبلغ", { exact: true }).fill(amount);
  }
}

export class ExpensesScreen {
  readonly root: Locator;
  readonly rows: Locator;

  constructor(readonly page: Page) {
    this.root = page.locator('[data-page-id="expenses"]');
    this.rows = this.root.locator("[data-expense]");
  }

  get total(): Locator {
    return this.root.getByTestId("expenses-total");
  }

  async openNew(): Promise<ExpenseForm> {
    await this.root.getByRole("button", { name: "+ تسجيل مصروف" }).click();
    const form = new ExpenseForm(this.page, "تسجيل مصروف");
    await expect(form.root).toBeVisible();
    return form;
  }
}

export class ExpenseForm extends ModalDialog {
  get amount(): Locator {
    return this.field("المبلغ *");
  }
  get currency(): Locator {
    return this.field("العملة");
  }
  get method(): Locator {
    return this.field("طريقة الدفع");
  }
}

export class AdvancesScreen {
  readonly root: Locator;

  constructor(readonly page: Page) {
    this.root = page.locator('[data-page-id="advances"]');
  }

  card(name: string): Locator {
    return this.root.locator(`article[data-advance="${name}"]`);
  }

  get total(): Locator {
    return this.root.getByTestId("advances-total");
  }

  async openNew(): Promise<AdvanceForm> {
    await this.root.getByRole("button", { name: "+ تسجيل سلفة" }).click();
    const form = new AdvanceForm(this.page, "تسجيل سلفة");
    await expect(form.root).toBeVisible();
    return form;
  }

  /** The collection dialog (an installment's or the whole rest's), open. */
  collection(title: "تحصيل قسط" | "تحصيل كامل السلفة"): CollectDialog {
    return new CollectDialog(this.page, title);
  }
}

/** How the money came back, asked before a collection is written. */
export class CollectDialog extends ModalDialog {
  way(label: RegExp): Locator {
    return this.root.getByRole("radio", { name: label });
  }

  async collect(way: "drawer" | "pay"): Promise<void> {
    await this.way(way === "drawer" ? /نقداً/ : /تُخصم من مستحقاتها/).check();
    await this.button("تأكيد التحصيل").click();
    await expect(this.root).toBeHidden();
  }
}

export class AdvanceForm extends ModalDialog {
  get barber(): Locator {
    return this.field("الصانعة *");
  }
  get amount(): Locator {
    return this.field("المبلغ *");
  }
  get currency(): Locator {
    return this.field("العملة");
  }
  get deduction(): Locator {
    return this.field("طريقة الخصم");
  }
  get count(): Locator {
    return this.field("عدد الأقساط");
  }
}

/** An amount as the money pages write it. */
export const sypText = (n: number) => `${new Intl.NumberFormat("ar-SY").format(Math.abs(n))} ل.س`;

/** The drawer's balance at the end of the day in the database, the day's own closing rows left out. */
export async function drawerAt(path: string, day: string): Promise<number> {
  const sum = await sqlite(path, `select coalesce(sum(case direction when 'in' then amount_syp else -amount_syp end), 0) from cash_transactions where date <= '${day}' and not (type = 'closing' and ref_id = '${day}')`);
  return Number(sum);
}

/** Runs `look` on the closing page in the light theme, then again after switching to the dark one. */
export async function closingInBothThemes(page: Page, look: (theme: "light" | "dark") => Promise<void>): Promise<void> {
  await look("light");
  await openPage(page, "dashboard");
  await page.getByRole("button", { name: "التبديل إلى المظهر الداكن" }).click();
  await expect(page.locator("html")).toHaveAttribute("data-theme", "dark");
  await openPage(page, "closing");
  await look("dark");
}

export class ClosingScreen {
  readonly root: Locator;

  constructor(readonly page: Page) {
    this.root = page.locator('[data-page-id="closing"]');
  }

  get expected(): Locator {
    return this.root.getByTestId("expected-cash");
  }
  get counted(): Locator {
    return this.root.getByLabel("النقد الفعلي في الصندوق", { exact: true });
  }
  get difference(): Locator {
    return this.root.getByTestId("live-difference");
  }
  get closeButton(): Locator {
    return this.root.getByRole("button", { name: "تأكيد إغلاق اليوم" });
  }
  get closed(): Locator {
    return this.root.getByTestId("closed-card");
  }
  get openVisits(): Locator {
    return this.root.getByTestId("open-visits");
  }
  /** The lines the expected cash is made of, each as "label|amount". */
  async drawerLines(): Promise<string[]> {
    return this.lines(this.root.getByTestId("drawer-lines"));
  }
  /** The card and transfer items shown apart, each as "label|amount". */
  async outsideLines(): Promise<string[]> {
    const box = this.root.getByTestId("outside-drawer");
    return (await box.count()) === 0 ? [] : this.lines(box);
  }
  private async lines(list: Locator): Promise<string[]> {
    return list.locator("div").evaluateAll((rows) => rows.map((row) => [...row.children].map((c) => c.textContent?.trim() ?? "").join("|")));
  }
  get warning(): Locator {
    return this.root.getByTestId("moved-after");
  }
  get warningLines(): Locator {
    return this.root.getByTestId("moved-after-lines").locator("li");
  }
}

export class PartnersScreen {
  readonly root: Locator;
  readonly rows: Locator;
  readonly panel: Locator;

  constructor(readonly page: Page) {
    this.root = page.locator('[data-page-id="partners"]');
    this.rows = this.root.locator("li[data-partner]");
    this.panel = this.root.getByTestId("distribution-panel");
  }

  get shareSum(): Locator {
    return this.root.getByTestId("share-sum");
  }
  get netProfit(): Locator {
    return this.panel.getByTestId("net-profit");
  }
  get block(): Locator {
    return this.panel.getByTestId("distribution-block");
  }
  get result(): Locator {
    return this.panel.getByTestId("distribution-result");
  }

  row(name: string): Locator {
    return this.root.locator(`li[data-partner="${name}"]`);
  }

  share(name: string): Locator {
    return this.panel.locator(`li[data-share="${name}"]`);
  }

  distributeButton(): Locator {
    return this.panel.getByRole("button", { name: /^توزيع الأرباح على|^جارٍ التوزيع/ });
  }

  /** Types the period's first and last day (DD/MM/YYYY fields) and waits for its figure. */
  async setPeriod(from: string, to: string): Promise<void> {
    const typed = (iso: string) => iso.split("-").reverse().join("/");
    await this.panel.getByLabel("من", { exact: true }).fill(typed(from));
    await this.panel.getByLabel("إلى", { exact: true }).fill(typed(to));
    await expect(this.panel.getByText("جارٍ حساب صافي الربح...")).toBeHidden();
  }

  async openNew(): Promise<PartnerForm> {
    await this.root.getByRole("button", { name: "+ إضافة شريك" }).click();
    const form = new PartnerForm(this.page, "إضافة شريك");
    await expect(form.root).toBeVisible();
    return form;
  }
}

export class PartnerForm extends ModalDialog {
  get name(): Locator {
    return this.field("اسم الشريك *");
  }
  get share(): Locator {
    return this.field("نسبة الشريك من صافي الربح * (%)");
  }
  get phone(): Locator {
    return this.field("الهاتف");
  }
}

export class ActivityScreen {
  readonly root: Locator;
  readonly rows: Locator;

  constructor(readonly page: Page) {
    this.root = page.locator('[data-page-id="activity"]');
    this.rows = this.root.locator("li[data-activity]");
  }

  get count(): Locator {
    return this.root.getByTestId("activity-count");
  }
  get filter(): Locator {
    return this.root.getByTestId("activity-filter");
  }
  get result(): Locator {
    return this.root.getByTestId("purge-result");
  }

  async openPurge(): Promise<PurgeDialog> {
    await this.root.getByRole("button", { name: "🧹 تنظيف السجل" }).click();
    const dialog = new PurgeDialog(this.page, "🧹 تنظيف سجل العمليات");
    await expect(dialog.root).toBeVisible();
    return dialog;
  }
}

export class PurgeDialog extends ModalDialog {
  get age(): Locator {
    return this.field("حذف ما هو أقدم من:");
  }
  get preview(): Locator {
    return this.root.getByTestId("purge-preview");
  }
  get confirm(): Locator {
    return this.root.getByRole("button", { name: /^حذف العمليات القديمة$|^جارٍ الحذف/ });
  }
}
