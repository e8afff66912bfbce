// The staff and catalogue pages and their forms, light and dark, at the window's smallest size:
// right to left and nothing wider than the window. The screenshots are kept to be looked at.
import type { Page } from "@playwright/test";
import { openAs, openPage } from "../pages/staff";
import { expect, test } from "../support/fixtures";

const barbers = [
  { id: "b1", name: "هبة", specialty: "قص وصبغة", commission_rate: 40, is_active: 1, work_days: "[0,1,2,3,4,5,6]", start_time: "09:00", end_time: "21:00" },
  { id: "b2", name: "لمى", pay_model: "weekly", fixed_wage: 70000, week_start_day: 0, commission_rate: 10, is_active: 1, work_days: "[0,1,2,3,4,6]", start_time: "10:00", end_time: "18:30" },
  { id: "b3", name: "رنا", pay_model: "daily", fixed_wage: 15000, commission_rate: 0, is_active: 1, work_days: "[1,3,5]", start_time: "12:00", end_time: "20:00" },
];

const catalogue = {
  services: [
    { id: "s-cut", name: "قص وتسريح", price: 60000, currency: "SYP", duration_minutes: 60, is_active: 1, commission_override: 50 },
    { id: "s-dye", name: "صبغة كاملة", price: 50000, currency: "SYP", duration_minutes: 90, is_active: 1 },
  ],
  packages: [
    { id: "p1", name: "باقة العروس الكاملة", price: 6500, orig_amount: 50, currency: "USD", exchange_rate: 130, duration_minutes: 180, is_active: 1, notes: "تشمل جلسة تجربة" },
  ],
  package_items: [
    { id: "i1", package_id: "p1", service_id: "s-cut" },
    { id: "i2", package_id: "p1", service_id: "s-dye" },
  ],
  exchange_rates: [{ id: "r1", currency_code: "USD", rate: 130 }],
};

/** Elements wider than the window or than their own box. */
async function overflowing(page: Page): Promise<string[]> {
  return page.evaluate(() => {
    const found: string[] = [];
    const root = document.documentElement;
    if (root.scrollWidth > root.clientWidth) found.push(`page ${root.scrollWidth} > ${root.clientWidth}`);
    for (const el of Array.from(document.querySelectorAll<HTMLElement>("main button, main h1, main h2, [role=dialog] button, [role=dialog] label"))) {
      const box = el.getBoundingClientRect();
      if (box.width === 0) continue;
      if (box.left < -1 || box.right > window.innerWidth + 1 || el.scrollWidth > el.clientWidth + 1) {
        found.push(`${el.tagName.toLowerCase()} "${(el.textContent ?? "").trim().slice(0, 30)}"`);
      }
    }
    return found;
  });
}

interface Shot {
  page: string;
  /** Opens the page's form, when it has one. */
  form?: (page: Page) => Promise<void>;
}

const shots: Shot[] = [
  {
    page: "barbers",
    form: async (page) => {
      await page.locator('article[data-barber="لمى"]').getByRole("button", { name: "تعديل", exact: true }).click();
    },
  },
  {
    page: "services",
    form: async (page) => {
      await page.getByRole("button", { name: "+ إضافة خدمة" }).click();
    },
  },
  {
    page: "packages",
    form: async (page) => {
      await page.locator("article[data-package]").first().click();
    },
  },
];

for (const theme of ["light", "dark"] as const) {
  test(`staff pages and forms, ${theme}`, async ({ page, devhost }, testInfo) => {
    await page.setViewportSize({ width: 1024, height: 700 });
    await openAs(page, devhost, { theme, rows: { barbers, ...catalogue } });
    await expect(page.locator("html")).toHaveAttribute("data-theme", theme);
    for (const shot of shots) {
      await openPage(page, shot.page);
      await page.waitForTimeout(400); // the page's fade-in
      expect(await overflowing(page)).toEqual([]);
      await page.screenshot({ path: testInfo.outputPath(`${shot.page}-${theme}.png`) });
      if (shot.form) {
        await shot.form(page);
        const dialog = page.getByRole("dialog");
        await expect(dialog).toBeVisible();
        await page.waitForTimeout(400);
        expect(await overflowing(page)).toEqual([]);
        await page.screenshot({ path: testInfo.outputPath(`${shot.page}-form-${theme}.png`) });
        await dialog.getByRole("button", { name: "إلغاء", exact: true }).click();
        await expect(dialog).toBeHidden();
      }
    }
  });
}
