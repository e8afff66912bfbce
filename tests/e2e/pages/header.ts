// The bar above the page: the day navigator, help and the new-booking button.
import { expect, type Locator, type Page } from "@playwright/test";
import { salonToday } from "./booking";

export class Header {
  readonly root: Locator;
  readonly dateField: Locator;
  readonly calendarButton: Locator;
  readonly newBooking: Locator;
  readonly help: Locator;

  constructor(readonly page: Page) {
    this.root = page.locator("header");
    this.dateField = page.getByRole("textbox", { name: "اليوم المختار" });
    this.calendarButton = page.getByTitle("فتح التقويم الشهري");
    this.newBooking = page.getByRole("button", { name: "+ حجز جديد" });
    this.help = page.getByRole("button", { name: "المساعدة — دليل مستخدم سورفان برو" });
  }

  previousDay(): Promise<void> {
    return this.page.getByTitle("اليوم السابق", { exact: true }).click();
  }

  nextDay(): Promise<void> {
    return this.page.getByTitle("اليوم التالي", { exact: true }).click();
  }

  today(): Promise<void> {
    return this.page.getByTitle("العودة إلى اليوم").click();
  }

  /** Selects `day`, today or an earlier one: today, then back day by day. */
  async selectDay(day: string): Promise<void> {
    await this.today();
    for (let n = 0; salonToday(-n) !== day; n++) await this.previousDay();
    const [y, m, d] = day.split("-");
    await expect(this.dateField).toHaveValue(`${d}/${m}/${y}`);
  }
}
