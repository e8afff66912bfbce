// The cash box: figures from the database's sums whatever the filter, locked derived rows, a manual
// entry with its conversion and refusals, deletion, and the opening-balances wizard retried after a
// failure between page and core, writing each line once.
import { nextNativeBox } from "../pages/dialogs";
import { failCommand } from "../pages/faults";
import { CashBoxScreen, salonToday, usdRate } from "../pages/money";
import { openAs, openPage } from "../pages/staff";
import { sqlite } from "../support/sqlite";
import { expect, test } from "../support/fixtures";

const today = salonToday();
const barbers = [{ id: "b1", name: "هبة", commission_rate: 40, is_active: 1 }];
const customers = [{ id: "c1", name: "سلمى الخطيب" }];
const cash = (id: string, type: string, direction: string, amount: number, extra: Record<string, unknown> = {}) => ({
  id, type, direction, amount, currency: "SYP", exchange_rate: 1, amount_syp: amount, date: today, ...extra,
});

test("figures over every row, locked derived rows, an entry refused then saved, and a deletion", async ({ page, devhost }) => {
  await openAs(page, devhost, {
    rows: {
      barbers, customers, exchange_rates: [usdRate],
      currencies: [{ id: "cur-eur", code: "EUR", name: "يورو", is_base: 0 }],
      cash_transactions: [
        cash("k1", "other_in", "in", 500, { party_name: "بيع أدوات" }),
        cash("k2", "owner_withdrawal", "out", 800),
        cash("k3", "debt_collection", "in", 100, { ref_type: "debt", ref_id: "d1" }),
        cash("k4", "partner_distribution", "out", 100, { period_from: "2026-01-01", period_to: "2026-01-31", party_name: "سارة" }),
      ],
    },
  });
  await openPage(page, "cash_box");
  const box = new CashBoxScreen(page);
  await expect(box.figure("cash-balance")).toContainText("-٣٠٠ ل.س");
  await expect(box.figure("cash-balance").locator("div").last()).toHaveClass(/text-red-600/);
  await box.chip("📥 تحصيل دين").click();
  await expect(box.rows).toHaveCount(1);
  await expect(box.rows.first()).toContainText("🔒 مشتقّة");
  await expect(box.rows.first().getByRole("button", { name: "حذف الحركة" })).toHaveCount(0);
  await expect(box.figure("cash-in")).toContainText("٦٠٠ ل.س");
  await box.chip("↩️ استرداد لزبونة").click();
  await expect(box.root.getByTestId("cash-empty")).toContainText("لا توجد حركات من نوع «استرداد لزبونة»");
  await box.chip("الكل").click();
  await expect(box.rows.filter({ hasText: "الفترة: 2026-01-01 ← 2026-01-31" })).toHaveCount(1);

  const form = await box.openEntry();
  await form.type.selectOption("barber_payment");
  const save = form.button("تسجيل الحركة");
  await save.click();
  await expect(form.error).toHaveText("أدخلي مبلغاً صحيحاً أكبر من صفر");
  await form.amount.fill("100");
  await save.click();
  await expect(form.error).toHaveText("اختاري صانعة");
  await form.type.selectOption("owner_withdrawal");
  await form.currency.selectOption("USD");
  await expect(form.conversion).toHaveText("= ١٣٬٠٠٠ ل.س (سعر الصرف: ١٣٠)");
  await form.currency.selectOption("EUR");
  await expect(form.conversion).toHaveText("حدّد سعر الصرف أولاً");
  await save.click();
  await expect(form.error).toHaveText("حدّد سعر الصرف أولاً");
  expect(await sqlite(devhost.dbPath, "select count(*) from cash_transactions")).toBe("4");
  await form.currency.selectOption("USD");
  await save.dblclick();
  await expect(form.root).toBeHidden();
  expect(await sqlite(devhost.dbPath, "select type, direction, amount, currency, exchange_rate, amount_syp, party_name is null from cash_transactions where id not like 'k%'")).toBe(
    "owner_withdrawal|out|100.0|USD|130.0|13000.0|1",
  );
  await expect(box.figure("cash-balance")).toContainText("-١٣٬٣٠٠ ل.س");

  await box.rows.filter({ hasText: "بيع أدوات" }).getByRole("button", { name: "حذف الحركة" }).click();
  const confirm = page.getByRole("dialog", { name: "حذف الحركة" });
  await expect(confirm).toContainText("هل أنتِ متأكدة من حذف حركة «دخل آخر» بمبلغ ٥٠٠ ل.س؟ (بيع أدوات) لا يمكن التراجع.");
  await confirm.getByRole("button", { name: "نعم، احذفي" }).click();
  await expect(confirm).toBeHidden();
  expect(await sqlite(devhost.dbPath, "select count(*) from cash_transactions where id = 'k1'")).toBe("0");
});

test("the wizard retried after a failure writes each line once, and warns before a second opening cash", async ({ page, devhost }) => {
  await openAs(page, devhost, { rows: { barbers, customers, exchange_rates: [usdRate] } });
  await openPage(page, "cash_box");
  const box = new CashBoxScreen(page);
  let wizard = await box.openWizard();
  await expect(wizard.root).toContainText("لا بنود — أضيفي ما كان قائماً قبل البدء");
  await wizard.cashAmount.fill("250000");
  await wizard.addItem("سلفة صانعة قائمة", "هبة", "50000");
  await wizard.addItem("التزام مورّد سابق", "مستودع النور", "100");
  await wizard.items.last().getByLabel("العملة").selectOption("USD");
  await wizard.addItem("دين زبونة سابقة", "سلمى الخطيب", "20");
  await wizard.items.last().getByLabel("العملة").selectOption("USD");
  // A line without a name is skipped.
  await wizard.addItem("التزام مورّد سابق", "", "900");

  // The opening cash goes through; the advance's write fails between page and core.
  await failCommand(page, "apply_writes", "disk I/O error", 1, { after: 1 });
  await wizard.button("حفظ الأرصدة الافتتاحية").click();
  await expect(wizard.error).toContainText("تعذّر حفظ بعض البنود — تحقّقي من المدخلات وحاولي مجدداً");
  await expect(wizard.cashAmount).toHaveValue("0");
  await expect(wizard.items).toHaveCount(4);
  expect(await sqlite(devhost.dbPath, "select count(*) from cash_transactions where type = 'opening_cash'")).toBe("1");
  expect(await sqlite(devhost.dbPath, "select count(*) from advances")).toBe("0");

  await wizard.button("حفظ الأرصدة الافتتاحية").click();
  await expect(wizard.root).toBeHidden();
  expect(await sqlite(devhost.dbPath, "select type, amount_syp, party_name, date from cash_transactions")).toBe(`opening_cash|250000.0|رصيد افتتاحي|${today}`);
  expect(await sqlite(devhost.dbPath, "select barber_id, amount_syp, remaining, reason from advances")).toBe("b1|50000.0|50000.0|رصيد افتتاحي");
  expect(await sqlite(devhost.dbPath, "select party_name, amount, currency, amount_syp, status from payables")).toBe("مستودع النور|100.0|USD|13000.0|open");
  expect(await sqlite(devhost.dbPath, "select customer_id, amount, amount_syp, notes from debts")).toBe("c1|20.0|2600.0|رصيد افتتاحي");

  // A second opening cash is asked about; "no" writes nothing.
  wizard = await box.openWizard();
  await wizard.cashAmount.fill("1000");
  const box2 = nextNativeBox(page, false);
  await wizard.button("حفظ الأرصدة الافتتاحية").click();
  expect(await box2).toContain("سبق تسجيل رصيد افتتاحي للصندوق");
  await expect(wizard.root).toBeVisible();
  expect(await sqlite(devhost.dbPath, "select count(*) from cash_transactions where type = 'opening_cash'")).toBe("1");
});
