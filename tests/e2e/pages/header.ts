// The bar above the page: the day navigator, help and the new-booking button.
import type { Locator, Page } from "@playwright/test";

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
}
