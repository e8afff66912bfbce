// The HR page for browser tests: its tabs, the attendance sheet's rows, the reward and leave cards.
import type { Locator, Page } from "@playwright/test";

export class HrScreen {
  readonly root: Locator;

  constructor(readonly page: Page) {
    this.root = page.locator('[data-page-id="hr"]');
  }

  get tabs(): Locator {
    return this.root.getByRole("tab");
  }

  async openTab(label: string): Promise<void> {
    await this.root.getByRole("tab", { name: label }).click();
  }

  readonly sheet = {
    root: () => this.root.locator('[data-hr-tab="attendance"]'),
    date: () => this.sheet.root().getByLabel("تاريخ اليوم", { exact: true }),
    counters: () => this.sheet.root().getByTestId("attendance-counters").locator("span"),
    save: () => this.sheet.root().getByRole("button", { name: /حفظ الدوام|جارٍ الحفظ/ }),
    saved: () => this.sheet.root().getByText("تمّ الحفظ ✓"),
    row: (name: string) => this.sheet.root().locator(`article[data-barber="${name}"]`),
    status: (name: string, label: string) => this.sheet.row(name).getByRole("button", { name: label, exact: true }),
    times: (name: string) => this.sheet.row(name).getByTestId("attendance-times"),
    note: (name: string) => this.sheet.row(name).getByPlaceholder("ملاحظة"),
    alert: () => this.sheet.root().getByRole("alert"),
  };

  readonly adjustments = {
    entry: () => this.root.getByTestId("adjustment-entry"),
    log: () => this.root.getByTestId("adjustment-log"),
    barber: () => this.adjustments.entry().getByLabel("الصانعة"),
    kind: () => this.adjustments.entry().getByLabel("النوع"),
    amount: () => this.adjustments.entry().getByPlaceholder("المبلغ (ل.س)"),
    reason: () => this.adjustments.entry().getByPlaceholder("السبب / البيان"),
    add: () => this.adjustments.entry().getByRole("button", { name: "+ إضافة" }),
    rows: () => this.adjustments.log().locator("li[data-adjustment]"),
  };

  readonly leaves = {
    entry: () => this.root.getByTestId("leave-entry"),
    log: () => this.root.getByTestId("leave-log"),
    balance: (name: string) => this.root.getByTestId("leave-balances").locator(`article[data-barber="${name}"]`),
    barber: () => this.leaves.entry().getByLabel("الصانعة"),
    kind: () => this.leaves.entry().getByLabel("نوع الإجازة"),
    days: () => this.leaves.entry().getByPlaceholder("عدد الأيام"),
    from: () => this.leaves.entry().getByLabel("أول يوم", { exact: true }),
    to: () => this.leaves.entry().getByLabel("آخر يوم", { exact: true }),
    reason: () => this.leaves.entry().getByPlaceholder("السبب"),
    rest: () => this.leaves.entry().getByTestId("leave-rest"),
    /** The bookings the last recorded leave falls on. */
    bookings: () => this.leaves.entry().getByTestId("leave-bookings"),
    add: () => this.leaves.entry().getByRole("button", { name: "+ تسجيل الإجازة" }),
    alert: () => this.leaves.entry().getByRole("alert"),
    rows: () => this.leaves.log().locator("li[data-leave]"),
  };
}

/** A date as the date fields take it (day/month/year). */
export function typedDate(iso: string): string {
  const [y, m, d] = iso.split("-");
  return `${d}/${m}/${y}`;
}

/** Today on this machine's clock, as the page takes it (YYYY-MM-DD). */
export function isoToday(offsetDays = 0): string {
  const d = new Date();
  d.setDate(d.getDate() + offsetDays);
  return `${d.getFullYear()}-${String(d.getMonth() + 1).padStart(2, "0")}-${String(d.getDate()).padStart(2, "0")}`;
}
