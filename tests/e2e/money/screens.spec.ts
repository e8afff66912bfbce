// The money pages and their dialogs, light and dark, at the window's smallest size. The screenshots
// are kept to be looked at; nothing may be wider than the window.
import type { Page } from "@playwright/test";
import { invokeNative } from "../pages/app";
import { salonToday, usdRate } from "../pages/money";
import { openAs, openPage } from "../pages/staff";
import { expect, test } from "../support/fixtures";

const today = salonToday();
const rows = {
  barbers: [{ id: "b1", name: "هبة", commission_rate: 40, is_active: 1 }, { id: "b2", name: "لمى", commission_rate: 30, is_active: 1 }],
  customers: [{ id: "c1", name: "سلمى الخطيب" }],
  exchange_rates: [usdRate],
  appointments: [
    { id: "v1", customer_id: "c1", date: today, start_time: "10:00", duration_minutes: 30, status: "completed", total_amount: 50000, final_amount: 50000, paid_amount_syp: 50000 },
    { id: "v2", customer_id: "c1", date: today, start_time: "12:00", duration_minutes: 30, status: "in_progress", total_amount: 0, final_amount: 0 },
  ],
  payments: [{ id: "p1", appointment_id: "v1", amount: 50000, currency: "SYP", exchange_rate: 1, amount_syp: 50000, method: "cash" }],
  expenses: [{ id: "e1", amount: 10, currency: "USD", exchange_rate: 130, amount_syp: 1300, date: today, method: "card", beneficiary: "مستودع النور", notes: "مناشف" }],
  advances: [
    { id: "a1", barber_id: "b1", amount: 90000, currency: "SYP", exchange_rate: 1, amount_syp: 90000, date: today, reason: "إيجار", deduction_type: "installments", installments_count: 3, remaining: 60000 },
    { id: "a2", barber_id: "b2", amount: 50, currency: "USD", exchange_rate: 130, amount_syp: 6500, date: today, deduction_type: "full", installments_count: 1, remaining: 0 },
  ],
  advance_installments: [
    { id: "i1", advance_id: "a1", amount: 30000, due_date: today, paid: 1, paid_date: today },
    { id: "i2", advance_id: "a1", amount: 30000, due_date: today, paid: 0 },
    { id: "i3", advance_id: "a1", amount: 30000, due_date: today, paid: 0 },
  ],
  debts: [
    {
      id: "d1", customer_id: "c1", appointment_id: "v1", amount: 50, currency: "USD", exchange_rate: 120, amount_syp: 6000, paid_amount: 20, exchange_diff_syp: 0,
      status: "open", date: today, barber_shares: JSON.stringify([{ barber_id: "b1", amount: 1200 }, { barber_id: "b2", amount: 600 }]),
    },
    { id: "d2", customer_id: "c1", amount: 15000, currency: "SYP", exchange_rate: 1, amount_syp: 15000, paid_amount: 0, exchange_diff_syp: 0, status: "open", date: today, notes: "باقي صبغة" },
    { id: "d3", customer_id: "c1", amount: 8000, currency: "SYP", exchange_rate: 1, amount_syp: 8000, paid_amount: 8000, exchange_diff_syp: 0, status: "paid", date: "2026-01-02" },
  ],
  payables: [
    { id: "q1", party_name: "مستودع الأمل", description: "مواد صبغ", amount: 100, currency: "USD", exchange_rate: 120, amount_syp: 12000, paid_amount: 40, exchange_diff_syp: 400, status: "open", date: today, due_date: "2026-12-31" },
    { id: "q2", party_name: "مطبعة النور", amount: 30000, currency: "SYP", exchange_rate: 1, amount_syp: 30000, paid_amount: 0, exchange_diff_syp: 0, status: "open", date: today },
    { id: "q3", party_name: "إيجار المحل", amount: 500000, currency: "SYP", exchange_rate: 1, amount_syp: 500000, paid_amount: 500000, exchange_diff_syp: 0, status: "paid", date: "2026-01-01" },
  ],
  cash_transactions: [
    { id: "k1", type: "opening_cash", direction: "in", amount: 250000, currency: "SYP", exchange_rate: 1, amount_syp: 250000, date: today, party_name: "رصيد افتتاحي" },
    { id: "k2", type: "service_revenue", direction: "in", amount: 50000, currency: "SYP", exchange_rate: 1, amount_syp: 50000, date: today, ref_type: "appointment", ref_id: "v1", party_name: "إيراد خدمات" },
    { id: "k3", type: "advance_payment", direction: "out", amount: 90000, currency: "SYP", exchange_rate: 1, amount_syp: 90000, date: today, ref_type: "advance", ref_id: "a1", party_name: "هبة" },
    { id: "k4", type: "owner_withdrawal", direction: "out", amount: 100, currency: "USD", exchange_rate: 130, amount_syp: 13000, date: today, notes: "مصروف البيت" },
  ],
};

async function overflowing(page: Page): Promise<string[]> {
  return page.evaluate(() => {
    const found: string[] = [];
    const root = document.documentElement;
    if (root.scrollWidth > root.clientWidth) found.push(`page ${root.scrollWidth} > ${root.clientWidth}`);
    for (const el of Array.from(document.querySelectorAll<HTMLElement>("main button, main h1, main h2, [role=dialog] button"))) {
      const box = el.getBoundingClientRect();
      if (box.width === 0) continue;
      if (box.left < -1 || box.right > window.innerWidth + 1) found.push(`${el.tagName.toLowerCase()} "${(el.textContent ?? "").trim().slice(0, 30)}"`);
    }
    return found;
  });
}

interface Shot {
  page: string;
  /** Done before the page's picture (a filter chosen). */
  prepare?: (page: Page) => Promise<void>;
  dialogs: [name: string, open: (page: Page) => Promise<void>][];
}

const button = (page: Page, name: string) => page.locator("main").getByRole("button", { name, exact: true }).first().click();

const shots: Shot[] = [
  {
    page: "cash_box",
    dialogs: [
      ["entry", (p) => button(p, "+ حركة جديدة")],
      ["opening", async (p) => {
        await button(p, "🏁 الأرصدة الافتتاحية");
        const wizard = p.getByRole("dialog", { name: "الأرصدة الافتتاحية" });
        await wizard.getByRole("button", { name: "+ إضافة بند" }).click();
        await wizard.getByRole("button", { name: "+ إضافة بند" }).click();
        await wizard.locator("[data-opening-item]").last().getByLabel("نوع البند").selectOption("advance");
      }],
      ["delete", (p) => p.locator('[data-cash-row="owner_withdrawal"]').getByRole("button", { name: "حذف الحركة" }).click()],
    ],
  },
  {
    page: "expenses",
    dialogs: [
      ["form", (p) => button(p, "+ تسجيل مصروف")],
      ["edit", (p) => p.locator("[data-expense]").first().getByRole("button", { name: "تعديل" }).click()],
    ],
  },
  {
    page: "advances",
    dialogs: [
      ["form", async (p) => {
        await button(p, "+ تسجيل سلفة");
        await p.getByRole("dialog").getByLabel("طريقة الخصم", { exact: true }).selectOption("installments");
      }],
      ["settle", (p) => p.locator('article[data-advance="هبة"]').getByRole("button", { name: /تحصيل كامل/ }).click()],
      ["delete", (p) => p.locator('article[data-advance="لمى"]').getByRole("button", { name: "حذف" }).click()],
    ],
  },
  {
    page: "debts",
    prepare: (p) => button(p, "الكل"),
    dialogs: [
      ["add", (p) => button(p, "+ تسجيل دين")],
      ["pay", (p) => p.locator('[data-owed="سلمى الخطيب"]').first().getByRole("button", { name: "سداد", exact: true }).click()],
      ["edit", (p) => p.locator('[data-owed="سلمى الخطيب"]').nth(1).getByRole("button", { name: "تعديل", exact: true }).click()],
      ["edit-paid", (p) => p.locator('[data-owed="سلمى الخطيب"]').first().getByRole("button", { name: "تعديل", exact: true }).click()],
      ["delete", (p) => p.locator('[data-owed="سلمى الخطيب"]').nth(1).getByRole("button", { name: "حذف", exact: true }).click()],
      ["delete-refused", (p) => p.locator('[data-owed="سلمى الخطيب"]').first().getByRole("button", { name: "حذف", exact: true }).click()],
    ],
  },
  {
    page: "payables",
    prepare: (p) => button(p, "الكل"),
    dialogs: [
      ["add", (p) => button(p, "+ تسجيل التزام")],
      ["pay", (p) => p.locator('[data-owed="مستودع الأمل"]').getByRole("button", { name: "سداد", exact: true }).click()],
      ["edit", (p) => p.locator('[data-owed="مطبعة النور"]').getByRole("button", { name: "تعديل", exact: true }).click()],
      ["delete", (p) => p.locator('[data-owed="مطبعة النور"]').getByRole("button", { name: "حذف", exact: true }).click()],
    ],
  },
  {
    page: "closing",
    dialogs: [],
  },
];

for (const theme of ["light", "dark"] as const) {
  test(`money pages and dialogs, ${theme}`, async ({ page, devhost }, testInfo) => {
    test.setTimeout(360_000);
    await page.setViewportSize({ width: 1024, height: 700 });
    await openAs(page, devhost, { theme, rows });
    await expect(page.locator("html")).toHaveAttribute("data-theme", theme);
    for (const shot of shots) {
      await openPage(page, shot.page);
      await shot.prepare?.(page);
      await page.waitForTimeout(400); // the page's fade-in
      expect(await overflowing(page)).toEqual([]);
      await page.screenshot({ path: testInfo.outputPath(`${shot.page}-${theme}.png`), fullPage: true });
      for (const [name, open] of shot.dialogs) {
        await open(page);
        const dialog = page.getByRole("dialog");
        await expect(dialog).toBeVisible();
        expect(await overflowing(page)).toEqual([]);
        await page.screenshot({ path: testInfo.outputPath(`${shot.page}-${name}-${theme}.png`) });
        await dialog.getByRole("button", { name: "إغلاق", exact: true }).first().click();
        await expect(dialog).toBeHidden();
      }
    }
    // The closed day and the reopen dialog.
    await page.getByLabel("النقد الفعلي في الصندوق", { exact: true }).fill("196000");
    await page.getByRole("button", { name: "تأكيد إغلاق اليوم" }).click();
    await expect(page.getByTestId("closed-card")).toBeVisible();
    await page.screenshot({ path: testInfo.outputPath(`closing-closed-${theme}.png`), fullPage: true });
    // A withdrawal dated the day before, entered after the closing: the warning beside the expected cash.
    const dayBefore = new Date(Date.parse(`${today}T12:00:00Z`) - 86_400_000).toISOString().slice(0, 10);
    await invokeNative(page, "insert_row", {
      collection: "cash_transactions",
      json: JSON.stringify({ id: "k5", type: "owner_withdrawal", direction: "out", amount: 1000, currency: "SYP", exchange_rate: 1, amount_syp: 1000, date: dayBefore, created_at: new Date(Date.now() + 60_000).toISOString() }),
    });
    await openPage(page, "cash_box");
    await openPage(page, "closing");
    await page.getByTestId("moved-after").scrollIntoViewIfNeeded();
    expect(await overflowing(page)).toEqual([]);
    await page.screenshot({ path: testInfo.outputPath(`closing-moved-${theme}.png`) });
    await page.getByRole("button", { name: "🔓 إعادة فتح اليوم" }).click();
    await expect(page.getByRole("dialog")).toBeVisible();
    await page.screenshot({ path: testInfo.outputPath(`closing-reopen-${theme}.png`) });
  });
}
