// Expenses and advances: an expense by card kept out of the drawer, the rate kept on an edit of the
// same sum, a category in use kept; an advance in installments collected once, a count outside 2-12
// refused on save, a foreign amount without a rate refused, and the whole rest collected.
import { AdvancesScreen, ExpenseForm, ExpensesScreen, salonToday, usdRate } from "../pages/money";
import { openAs, openPage } from "../pages/staff";
import { sqlite } from "../support/sqlite";
import { expect, test } from "../support/fixtures";

const today = salonToday();
const barbers = [{ id: "b1", name: "هبة", commission_rate: 40, is_active: 1 }];
const eur = { id: "cur-eur", code: "EUR", name: "يورو", is_base: 0 };

test("expenses: by card without a drawer row, the booked rate kept, a used category kept", async ({ page, devhost }) => {
  await openAs(page, devhost, { rows: { exchange_rates: [usdRate], currencies: [eur] } });
  await openPage(page, "expenses");
  const screen = new ExpensesScreen(page);
  await expect(screen.root).toContainText("لا مصروفات لهذا اليوم");
  let form = await screen.openNew();
  await form.amount.fill("10");
  await form.currency.selectOption("EUR");
  await form.button("تسجيل").click();
  await expect(form.error).toHaveText("حدّد سعر الصرف أولاً");
  await form.currency.selectOption("USD");
  await expect(form.root.getByTestId("conversion-line")).toHaveText("= ١٬٣٠٠ ل.س (سعر الصرف: ١٣٠)");
  await form.method.selectOption("card");
  await form.field("التصنيف").selectOption({ index: 1 });
  await form.button("تسجيل").dblclick();
  await expect(form.root).toBeHidden();
  await expect(screen.total).toHaveText("مصروفات اليوم: ١٬٣٠٠ ل.س");
  expect(await sqlite(devhost.dbPath, "select count(*), amount_syp, method, date from expenses")).toBe(`1|1300.0|card|${today}`);
  expect(await sqlite(devhost.dbPath, "select count(*) from cash_transactions")).toBe("0");

  // The rate moves to 140; the same sum saved again keeps 130, paid in cash it enters the drawer.
  await openPage(page, "closing");
  await page.locator('[data-rate="USD"] input').fill("140");
  await page.locator('[data-rate="USD"]').getByRole("button", { name: "تحديث" }).click();
  await expect(page.locator('[data-rate="USD"]')).toContainText("الحالي: ١٤٠ ل.س");
  await openPage(page, "expenses");
  await screen.rows.first().getByRole("button", { name: "تعديل" }).click();
  form = new ExpenseForm(page, "تعديل المصروف");
  await form.method.selectOption("cash");
  await form.button("حفظ التعديلات").click();
  await expect(form.root).toBeHidden();
  expect(await sqlite(devhost.dbPath, "select exchange_rate, amount_syp, method from expenses")).toBe("130.0|1300.0|cash");
  expect(await sqlite(devhost.dbPath, "select type, direction, amount_syp from cash_transactions")).toBe("expense_payment|out|1300.0");

  // The category the expense uses cannot be deleted.
  const chip = screen.root.getByTestId("expense-categories").locator("[data-category]").first();
  await chip.hover();
  await chip.getByRole("button", { name: "حذف" }).click();
  const refusal = page.getByRole("dialog", { name: "لا يمكن حذف التصنيف" });
  await expect(refusal).toContainText("مرتبط بـ 1 مصروف");
  await refusal.getByText("إغلاق", { exact: true }).click();
  await expect(refusal).toBeHidden();
  expect(await sqlite(devhost.dbPath, "select count(*) from expense_categories where id = (select category_id from expenses)")).toBe("1");
});

test("advances: installments collected once, a count outside 2-12 refused, the rest collected at once", async ({ page, devhost }) => {
  await openAs(page, devhost, { rows: { barbers, exchange_rates: [usdRate], currencies: [eur] } });
  await openPage(page, "advances");
  const screen = new AdvancesScreen(page);
  await expect(screen.root).toContainText("لا توجد سلف مسجلة");
  const form = await screen.openNew();
  await form.barber.selectOption({ label: "هبة" });
  await form.amount.fill("100000");
  await form.deduction.selectOption("installments");
  await expect(form.count).toHaveValue("4");
  await form.count.fill("13");
  await form.button("تسجيل السلفة").click();
  await expect(form.error).toHaveText("عدد الأقساط: يجب أن تكون القيمة بين ٢ و١٢");
  await form.count.fill("3");
  await form.currency.selectOption("EUR");
  await form.button("تسجيل السلفة").click();
  await expect(form.error).toHaveText("حدّد سعر الصرف أولاً");
  await form.currency.selectOption("SYP");
  await form.button("تسجيل السلفة").dblclick();
  await expect(form.root).toBeHidden();
  expect(await sqlite(devhost.dbPath, "select group_concat(amount, ',') from (select amount from advance_installments order by due_date)")).toBe("33333.0,33333.0,33334.0");
  expect(await sqlite(devhost.dbPath, "select type, amount_syp from cash_transactions")).toBe("advance_payment|100000.0");

  const card = screen.card("هبة");
  await expect(card).toContainText("متبقي: ١٠٠٬٠٠٠ ل.س");
  await card.locator('[data-installment="open"]').first().getByRole("button", { name: "تحصيل" }).click();
  // The collection asks how it came back, and writes nothing until it is told.
  const installment = screen.collection("تحصيل قسط");
  await installment.button("تأكيد التحصيل").click();
  await expect(installment.root).toContainText("اختاري كيف سُدّد المبلغ");
  expect(await sqlite(devhost.dbPath, "select count(*) from advance_installments where paid = 1")).toBe("0");
  await installment.collect("drawer");
  await expect(card.locator('[data-installment="paid"]')).toHaveCount(1);
  expect(await sqlite(devhost.dbPath, "select type, direction, amount_syp, party_name from cash_transactions where direction = 'in'")).toBe("advance_payment|in|33333.0|هبة");
  await expect(screen.total).toHaveText("إجمالي المتبقي: ٦٦٬٦٦٧ ل.س");
  expect(await sqlite(devhost.dbPath, "select remaining from advances")).toBe("66667.0");

  await card.getByRole("button", { name: "تحصيل كامل (٦٦٬٦٦٧ ل.س)" }).click();
  const settle = page.getByRole("dialog", { name: "تحصيل كامل السلفة" });
  await expect(settle).toContainText("سيتم تحصيل المتبقي من سلفة هبة وقدره ٦٦٬٦٦٧ ل.س دفعة واحدة، وتُعتبر السلفة مسددة بالكامل. سيتم تعليم بقية الأقساط كمسددة اليوم.");
  await screen.collection("تحصيل كامل السلفة").collect("pay");
  await expect(card).toContainText("مسددة ✓");
  expect(await sqlite(devhost.dbPath, "select kind, amount, reason from pay_adjustments")).toBe("advance_deduction|66667.0|سداد سلفة من المستحقات");
  await expect(screen.total).toHaveText("إجمالي المتبقي: ٠ ل.س");
  expect(await sqlite(devhost.dbPath, "select count(*) from advance_installments where paid = 1")).toBe("3");
});

test("advances: years of them draw the newest forty and the rest on «عرض المزيد», the total over all", async ({ page, devhost }) => {
  // 45 advances, one a month, newest first by date; the three oldest still open (one beyond the first page).
  const advances = Array.from({ length: 45 }, (_, i) => {
    const month = new Date(Date.UTC(2022, i, 10)).toISOString().slice(0, 10);
    return {
      id: `adv-${i}`,
      barber_id: "b1",
      amount: 1000 + i,
      currency: "SYP",
      exchange_rate: 1,
      amount_syp: 1000 + i,
      date: month,
      reason: `سلفة ${i}`,
      deduction_type: "full",
      installments_count: 1,
      remaining: i < 3 ? 500 : 0,
      created_at: `${month}T09:00:00.000Z`,
    };
  });
  // The oldest, beyond the first page, is paid back in two installments, one of them collected.
  const installments = [
    { id: "inst-1", advance_id: "adv-0", amount: 500, due_date: "2022-01-17", paid: 1, paid_date: "2022-01-17", created_at: "2022-01-10T09:00:00.000Z" },
    { id: "inst-2", advance_id: "adv-0", amount: 500, due_date: "2022-01-24", paid: 0, created_at: "2022-01-10T09:00:00.000Z" },
  ];
  await openAs(page, devhost, { rows: { barbers, advances, advance_installments: installments } });
  await openPage(page, "advances");
  const screen = new AdvancesScreen(page);
  const cards = screen.root.locator("article[data-advance]");
  await expect(cards).toHaveCount(40);
  await expect(cards.first()).toContainText("سلفة 44");
  await expect(cards.last()).toContainText("سلفة 5");
  await expect(screen.total).toHaveText("إجمالي المتبقي: ١٬٥٠٠ ل.س");
  await screen.root.getByRole("button", { name: "عرض المزيد" }).click();
  await expect(cards).toHaveCount(45);
  await expect(cards.last()).toContainText("سلفة 0");
  await expect(cards.last().locator("[data-installment]")).toHaveText([/✓ قسط ٥٠٠ ل.س — 2022-01-17/, /○ قسط ٥٠٠ ل.س — 2022-01-24/]);
  await expect(screen.root.getByRole("button", { name: "عرض المزيد" })).toHaveCount(0);
});
