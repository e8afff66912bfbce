// A refusal of the store says its reason alone (trying again cannot help): a lira amount with a
// fraction in the cash entry, the expense, the advance and the closing count, and an advance
// lowered below what was repaid, said with the repaid figure. Nothing is written.
import type { Locator, Page } from "@playwright/test";
import { AdvanceForm, AdvancesScreen, CashBoxScreen, ClosingScreen, ExpensesScreen, salonToday } from "../pages/money";
import { openAs, openPage } from "../pages/staff";
import { sqlite } from "../support/sqlite";
import { expect, test } from "../support/fixtures";

const barbers = [{ id: "b1", name: "هبة", commission_rate: 40, is_active: 1 }];
const notWhole = "المبالغ بالليرة السورية تُسجَّل بلا كسور — أدخلي عدداً صحيحاً.";

const forms: [string, string, (page: Page) => Promise<{ error: Locator; save: () => Promise<void> }>][] = [
  ["the cash entry", "cash_box", async (page) => {
    const form = await new CashBoxScreen(page).openEntry();
    await form.amount.fill("10.5");
    return { error: form.error, save: () => form.button("تسجيل الحركة").click() };
  }],
  ["the expense", "expenses", async (page) => {
    const form = await new ExpensesScreen(page).openNew();
    await form.amount.fill("10.5");
    return { error: form.error, save: () => form.button("تسجيل").click() };
  }],
  ["the advance", "advances", async (page) => {
    const form = await new AdvancesScreen(page).openNew();
    await form.barber.selectOption({ label: "هبة" });
    await form.amount.fill("10.5");
    return { error: form.error, save: () => form.button("تسجيل السلفة").click() };
  }],
  ["the closing count", "closing", async (page) => {
    const closing = new ClosingScreen(page);
    await closing.counted.fill("10.5");
    return { error: closing.root.getByRole("alert"), save: () => closing.closeButton.click() };
  }],
];

for (const [name, pageId, open] of forms) {
  test(`${name}: 10.5 lira is refused by its reason alone`, async ({ page, devhost }) => {
    await openAs(page, devhost, { rows: { barbers } });
    await openPage(page, pageId);
    const form = await open(page);
    await form.save();
    await expect(form.error).toHaveText(notWhole);
    const written = await sqlite(devhost.dbPath, "select (select count(*) from cash_transactions) + (select count(*) from expenses) + (select count(*) from advances) + (select count(*) from daily_closings)");
    expect(written).toBe("0");
  });
}

test("an advance lowered below what was repaid says the repaid figure", async ({ page, devhost }) => {
  const advance = { id: "a1", barber_id: "b1", amount: 1000, currency: "SYP", exchange_rate: 1, amount_syp: 1000, remaining: 600, date: salonToday(), deduction_type: "full", method: "other" };
  await openAs(page, devhost, { rows: { barbers, advances: [advance] } });
  await openPage(page, "advances");
  await new AdvancesScreen(page).card("هبة").getByRole("button", { name: "تعديل" }).click();
  const form = new AdvanceForm(page, "تعديل السلفة");
  await form.amount.fill("300");
  await form.button("حفظ التعديلات").click();
  await expect(form.error).toHaveText("لا يمكن خفض مبلغ السلفة دون ما سُدِّد منها فعلاً (٤٠٠ ل.س)");
  await expect(form.amount).toHaveValue("300");
  expect(await sqlite(devhost.dbPath, "select amount_syp||'|'||remaining from advances")).toBe("1000.0|600.0");
});
