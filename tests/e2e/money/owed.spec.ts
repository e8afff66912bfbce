// Debts and payables through their pages, checked in the database: a USD debt repaid at a higher and
// a lower rate than recorded (its collection rows and the barbers' rewards), a USD payable paid at
// a lower rate, and the refusals: a rate of 0, a repayment the store did not book, a deletion once
// something was paid, a manual debt without a customer, a currency without a rate; and the list
// of a salon's many debts, its header and pages against the database.
import { invokeNative } from "../pages/app";
import { formatMoney, formatMoneyWithOriginal } from "../../../ui/frame/widgets/formatMoney";
import { OwedScreen, PayDialog } from "../pages/owed";
import { salonToday, usdRate } from "../pages/money";
import { openAs, openPage } from "../pages/staff";
import { sqlite } from "../support/sqlite";
import { expect, test } from "../support/fixtures";

const today = salonToday();
const eur = { id: "cur-eur", code: "EUR", name: "يورو", is_base: 0 };
const barbers = [{ id: "b1", name: "هبة", commission_rate: 40, is_active: 1 }, { id: "b2", name: "لمى", commission_rate: 30, is_active: 1 }];
const customers = [{ id: "c1", name: "سلمى" }, { id: "c2", name: "ريم", phone: "0933123456" }];
const visit = { id: "v1", customer_id: "c1", date: "2026-01-10", start_time: "10:00", duration_minutes: 30, status: "completed", total_amount: 6000, final_amount: 6000 };
// 50 USD recorded at 120, 20 paid; the barbers' shares wait on it (1,800 SYP of 6,000).
const debt = {
  id: "d1", customer_id: "c1", appointment_id: "v1", amount: 50, currency: "USD", exchange_rate: 120, amount_syp: 6000, paid_amount: 20,
  exchange_diff_syp: 0, status: "open", date: "2026-01-10", barber_shares: JSON.stringify([{ barber_id: "b1", amount: 1200 }, { barber_id: "b2", amount: 600 }]),
};

// An older 50 $ debt stored at the rate 0: no SYP figure of it is shown (it read «الباقي: ٥٠ ل.س
// (٥٠٫٠٠ $) من ٠ ل.س»), and its recorded rate is asked for before its first repayment; repaid
// 10 $ at 130 against 120, the gain is 10 x (130 − 120) = +100, not the 1,290 against 1.
for (const theme of ["light", "dark"]) {
  test(`a foreign debt stored without a rate asks for it before its first repayment (${theme})`, async ({ page, devhost }) => {
    await page.setViewportSize({ width: 1024, height: 700 });
    const old = { id: "d0", customer_id: "c1", amount: 50, currency: "USD", exchange_rate: 0, amount_syp: 0, paid_amount: 0, exchange_diff_syp: 0, status: "open", date: "2026-01-05" };
    await openAs(page, devhost, { rows: { customers, exchange_rates: [usdRate], debts: [old] }, theme });
    await openPage(page, "debts");
    const screen = new OwedScreen(page, "debts");
    const line = screen.line("سلمى");
    await expect(line.rest).toHaveText(`الباقي: ${formatMoney(50, "USD")}`);
    await expect(line.of).toHaveText(`من ${formatMoney(50, "USD")} (سعر الصرف غير مسجّل)`);
    // Its SYP value is its stored 0 until its rate is given, not 50 $ read as 50 ل.س.
    await expect(screen.header).toHaveText("المستحق: ٠ ل.س · 1 دين مفتوح");

    const pay = await line.pay("سداد الدين");
    await expect(pay.summary).toContainText(`إجمالي الدين: ${formatMoney(50, "USD")}`);
    await expect(pay.summary).toContainText(`الباقي: ${formatMoney(50, "USD")}`);
    await expect(pay.recorded).toHaveValue("");
    await expect(pay.root.getByTestId("recorded-rate-note")).toHaveText("لم يُسجَّل سعر صرف لهذا الدين — أدخلي السعر الذي سُجّل به، ويُثبَّت مع هذا السداد.");
    await pay.amount.fill("10");
    await expect(pay.rate).toHaveValue("130");
    await expect(pay.exchange).toContainText("فرق أسعار الصرف: +٠ ل.س (ربح)");
    await pay.confirm.click();
    await expect(pay.error).toHaveText("أدخلي سعر الصرف عند التسجيل أولاً");
    expect(await sqlite(devhost.dbPath, "select count(*) from cash_transactions")).toBe("0");
    await pay.recorded.fill("120");
    await expect(pay.exchange).toContainText("فرق أسعار الصرف: +١٠٠ ل.س (ربح)");
    await page.screenshot({ path: `/work/shots/pay-b/debt-without-rate-${theme}.png` });
    await pay.confirm.click();
    await expect(pay.root).toBeHidden();

    await expect(line.rest).toHaveText("الباقي: ٤٬٨٠٠ ل.س (٤٠٫٠٠ $)");
    await expect(screen.header).toHaveText("المستحق: ٤٬٨٠٠ ل.س · 1 دين مفتوح");
    await expect(line.of).toHaveText("من ٦٬٠٠٠ ل.س (٥٠٫٠٠ $)");
    expect(await sqlite(devhost.dbPath, "select exchange_rate, amount_syp, paid_amount, exchange_diff_syp, status from debts")).toBe("120.0|6000.0|10.0|100.0|open");
    expect(await sqlite(devhost.dbPath, "select amount, currency, exchange_rate, amount_syp from cash_transactions")).toBe("10.0|USD|130.0|1300.0");
  });
}

test("a USD debt of 50 at 120 with 20 paid: repaid 10 at 130 (+100) and 10 at 110 (−100)", async ({ page, devhost }) => {
  await openAs(page, devhost, { rows: { barbers, customers, exchange_rates: [usdRate], appointments: [visit], debts: [debt] } });
  await openPage(page, "debts");
  const screen = new OwedScreen(page, "debts");
  const line = screen.line("سلمى");
  await expect(screen.header).toHaveText("المستحق: ٣٬٦٠٠ ل.س · 1 دين مفتوح");
  await expect(line.rest).toHaveText("الباقي: ٣٬٦٠٠ ل.س (٣٠٫٠٠ $)");
  await expect(line.of).toHaveText("من ٦٬٠٠٠ ل.س (٥٠٫٠٠ $)");
  await expect(line.pendingShare).toHaveText("عمولة صانعة معلّقة: ١٬٠٨٠ ل.س (هبة، لمى) — تُسترد عند السداد");
  // Something paid locks the currency and rate only; the button says what can still be edited.
  await expect(line.editButton).toBeEnabled();
  await expect(line.editButton).toHaveAttribute("title", "تعديل المبلغ (لا يقل عن المسدَّد) والتاريخ والملاحظات — العملة وسعر الصرف مثبّتان بعد السداد");

  let pay = await line.pay("سداد الدين");
  await expect(pay.summary).toContainText("المدفوع سابقاً: ٢٬٤٠٠ ل.س (٢٠٫٠٠ $)");
  await expect(pay.amount).toHaveValue("30");
  await pay.amount.fill("40");
  await expect(pay.amount).toHaveValue("30");
  await pay.amount.fill("10");
  await expect(pay.rate).toHaveValue("130");
  await expect(pay.root).toContainText("سعر التسجيل المثبّت: ١٢٠");
  await expect(pay.exchange).toContainText("المقبوض بالليرة: ١٬٣٠٠ ل.س");
  await expect(pay.exchange).toContainText("فرق أسعار الصرف: +١٠٠ ل.س (ربح)");

  // A rate of 0 is refused before anything is written.
  await pay.rate.fill("0");
  await pay.confirm.click();
  await expect(pay.error).toHaveText("سعر الصرف عند السداد: يجب أن يكون السعر أكبر من صفر");
  expect(await sqlite(devhost.dbPath, "select count(*) from cash_transactions")).toBe("0");

  // The line goes once the rate is typed again.
  await pay.rate.fill("130");
  await expect(pay.error).toHaveCount(0);
  await pay.confirm.dblclick();
  await expect(pay.root).toBeHidden();
  await expect(line.rest).toHaveText("الباقي: ٢٬٤٠٠ ل.س (٢٠٫٠٠ $)");
  expect(await sqlite(devhost.dbPath, "select paid_amount, exchange_diff_syp, status from debts")).toBe("30.0|100.0|open");

  pay = await line.pay("سداد الدين");
  await pay.amount.fill("10");
  await pay.rate.fill("110");
  await expect(pay.exchange).toContainText("المقبوض بالليرة: ١٬١٠٠ ل.س");
  await expect(pay.exchange).toContainText("(خسارة)");
  await expect(pay.exchange.locator(".text-red-600")).toContainText("١٠٠ ل.س (خسارة)");
  await pay.confirm.click();
  await expect(pay.root).toBeHidden();
  await expect(line.rest).toHaveText("الباقي: ١٬٢٠٠ ل.س (١٠٫٠٠ $)");

  expect(await sqlite(devhost.dbPath, "select paid_amount, exchange_diff_syp, status from debts")).toBe("40.0|0.0|open");
  expect(await sqlite(devhost.dbPath, "select type, direction, amount, currency, exchange_rate, amount_syp, party_name, ref_type, ref_id, date from cash_transactions order by created_at")).toBe(
    [`debt_collection|in|10.0|USD|130.0|1300.0|سلمى|debt|d1|${today}`, `debt_collection|in|10.0|USD|110.0|1100.0|سلمى|debt|d1|${today}`].join("\n"),
  );
  // Each repayment of 10 of 50 pays a fifth of each share.
  expect(await sqlite(devhost.dbPath, "select barber_id, kind, amount, ref_type, ref_id, reason from pay_adjustments order by created_at, barber_id")).toBe(
    [
      "b1|reward|240.0|debt|d1|حصة من سداد دين الزبونة «سلمى» بتاريخ 2026-01-10 — الصانعة هبة",
      "b2|reward|120.0|debt|d1|حصة من سداد دين الزبونة «سلمى» بتاريخ 2026-01-10 — الصانعة لمى",
      "b1|reward|240.0|debt|d1|حصة من سداد دين الزبونة «سلمى» بتاريخ 2026-01-10 — الصانعة هبة",
      "b2|reward|120.0|debt|d1|حصة من سداد دين الزبونة «سلمى» بتاريخ 2026-01-10 — الصانعة لمى",
    ].join("\n"),
  );

  // Partly repaid: the deletion is refused with its reason, and nothing is offered to delete.
  const remove = await line.delete("حذف الدين");
  await expect(remove.root).toContainText("لا يمكن حذف دين سُدِّد منه شيء: دفعاته دخلت الصندوق وحصص الصانعات منها محسوبة. يمكن إكمال سداده، أو تعديل مبلغه (لا يقل عن المسدَّد) وتاريخه وملاحظاته.");
  await expect(remove.button("نعم، احذف")).toHaveCount(0);
  await remove.close();

  // Repaid elsewhere meanwhile: the dialog says the store booked nothing and stays open.
  pay = await line.pay("سداد الدين");
  await invokeNative(page, "update_row", { collection: "debts", id: "d1", json: JSON.stringify({ paid_amount: 50, status: "paid" }) });
  await pay.confirm.click();
  await expect(pay.error).toContainText("هذا الدين مسدَّد بالكامل — لم يُسجَّل أي سداد.");
  await expect(pay.root).toBeVisible();
  expect(await sqlite(devhost.dbPath, "select count(*) from cash_transactions")).toBe("2");
});

test("a manual debt: a customer and a rate are required, the walk-in is not offered, an unpaid one deletes", async ({ page, devhost }) => {
  await openAs(page, devhost, { rows: { customers, exchange_rates: [usdRate], currencies: [eur] } });
  await openPage(page, "debts");
  const screen = new OwedScreen(page, "debts");
  await expect(screen.root).toContainText("لا توجد ديون مفتوحة");
  const form = await screen.openAdd();
  await form.button("تسجيل").click();
  await expect(form.error).toHaveText("اختاري زبونة");
  await expect(form.root.getByTestId("customer-picker")).not.toContainText("زبونة غير دائمة");
  await form.root.getByPlaceholder("ابحث بالاسم أو الهاتف...").fill("3312");
  await form.root.getByTestId("customer-picker").getByRole("button", { name: /ريم/ }).click();
  // A line goes when its field changes: the customer is chosen.
  await expect(form.error).toHaveCount(0);
  await form.button("تسجيل").click();
  await expect(form.error).toHaveText("أدخل مبلغاً صحيحاً");
  await form.field("المبلغ *").fill("20");
  await form.field("العملة").selectOption("EUR");
  await form.button("تسجيل").click();
  await expect(form.error).toHaveText("حدّد سعر الصرف أولاً");
  await form.field("العملة").selectOption("USD");
  await expect(form.error).toHaveCount(0);
  await expect(form.root.getByTestId("conversion-line")).toHaveText("= ٢٬٦٠٠ ل.س (سعر الصرف: ١٣٠)");
  await form.button("تسجيل").dblclick();
  await expect(form.root).toBeHidden();
  expect(await sqlite(devhost.dbPath, "select count(*), customer_id, amount, currency, exchange_rate, amount_syp, date from debts")).toBe(`1|c2|20.0|USD|130.0|2600.0|${today}`);

  const remove = await screen.line("ريم").delete("حذف الدين");
  await expect(remove.root).toContainText("هل أنت متأكد من حذف هذا الدين (٢٬٦٠٠ ل.س (٢٠٫٠٠ $))؟ لا يمكن التراجع.");
  await remove.button("نعم، احذف").click();
  await expect(remove.root).toBeHidden();
  await expect(screen.root).toContainText("لا توجد ديون مفتوحة");
  expect(await sqlite(devhost.dbPath, "select count(*) from debts")).toBe("0");
});

test("a USD payable of 100 at 120 paid 40 at 110: +400, then kept; its due date cleared", async ({ page, devhost }) => {
  const payable = { id: "q1", party_name: "مستودع الأمل", description: "مواد", amount: 100, currency: "USD", exchange_rate: 120, amount_syp: 12000, paid_amount: 0, exchange_diff_syp: 0, status: "open", date: "2026-01-05", due_date: "2026-02-01" };
  const other = { id: "q2", party_name: "مطبعة", amount: 5000, currency: "SYP", exchange_rate: 1, amount_syp: 5000, paid_amount: 0, exchange_diff_syp: 0, status: "open", date: "2026-01-04", due_date: "2026-03-01" };
  await openAs(page, devhost, { rows: { exchange_rates: [usdRate], payables: [payable, other] } });
  await openPage(page, "payables");
  const screen = new OwedScreen(page, "payables");
  await expect(screen.header).toHaveText("المستحق علينا: ١٧٬٠٠٠ ل.س · 2 التزام مفتوح");
  const line = screen.line("مستودع الأمل");
  await expect(line.root).toContainText("2026-01-05 · استحقاق 2026-02-01");

  const pay = await line.pay("سداد الالتزام");
  await expect(pay.amount).toHaveValue("100");
  await pay.amount.fill("40");
  await pay.rate.fill("110");
  await expect(pay.exchange).toContainText("المدفوع بالليرة: ٤٬٤٠٠ ل.س");
  await expect(pay.exchange).toContainText("فرق أسعار الصرف: +٤٠٠ ل.س (ربح)");
  await pay.rate.fill("130");
  await expect(pay.exchange).toContainText("(خسارة)");
  await pay.rate.fill("110");
  await pay.confirm.click();
  await expect(pay.root).toBeHidden();
  await expect(line.rest).toHaveText("الباقي: ٧٬٢٠٠ ل.س (٦٠٫٠٠ $)");
  expect(await sqlite(devhost.dbPath, "select paid_amount, exchange_diff_syp, status from payables where id = 'q1'")).toBe("40.0|400.0|open");
  expect(await sqlite(devhost.dbPath, "select type, direction, amount, currency, exchange_rate, amount_syp, party_name, ref_type, ref_id from cash_transactions")).toBe(
    "supplier_payment|out|40.0|USD|110.0|4400.0|مستودع الأمل|payable|q1",
  );
  await expect(line.editButton).toBeEnabled();
  const remove = await line.delete("حذف الالتزام");
  await expect(remove.root).toContainText("لا يمكن حذف التزام سُدِّد منه شيء");
  await remove.close();

  // The unpaid one: its due date emptied and saved is cleared.
  const edit = await screen.line("مطبعة").edit("تعديل التزام");
  await edit.field("تاريخ الاستحقاق").fill("");
  await edit.field("الوصف").fill("  ");
  await edit.button("حفظ التعديلات").click();
  await expect(edit.root).toBeHidden();
  expect(await sqlite(devhost.dbPath, "select due_date is null, description is null from payables where id = 'q2'")).toBe("1|1");
  await expect(screen.line("مطبعة").root).not.toContainText("استحقاق");
});

test("260 debts: the header and the pages of the list are the database's, and stay so after a repayment", async ({ page, devhost }) => {
  await openAs(page, devhost, { rows: { customers, exchange_rates: [usdRate] } });
  // Written behind the program, as a salon's years of debts: SYP and USD at a rate with a half, some
  // partly paid, a few a day, one in ten paid.
  await sqlite(
    devhost.dbPath,
    `with recursive n(i) as (select 1 union all select i + 1 from n where i < 260)
     insert into debts (id, customer_id, amount, currency, exchange_rate, amount_syp, paid_amount, status, date, created_at)
       select printf('dd%03d', i), case when i % 2 then 'c1' else 'c2' end,
         case when i % 3 = 0 then 10.25 + i % 7 else 1000 + i end, case when i % 3 = 0 then 'USD' else 'SYP' end,
         case when i % 3 = 0 then 12500.5 else 1 end, 0, case when i % 10 = 0 then 1000 + i when i % 4 = 0 then 0.25 else 0 end,
         case when i % 10 = 0 then 'paid' else 'open' end, date('2025-01-01', '+' || (i / 3) || ' days'), printf('2026-01-01T08:%02d:00Z', i % 60)
       from n;`,
  );
  const rest = "(amount - paid_amount) * exchange_rate";
  const expected = async (offset: number) =>
    (await sqlite(devhost.dbPath, `select c.name, d.date, round(${rest}), amount - paid_amount, currency from debts d join customers c on c.id = d.customer_id
      where status = 'open' order by d.date desc, d.created_at, d.rowid limit 100 offset ${offset}`))
      .split("\n")
      .map((line) => {
        const [name, date, syp, own, currency] = line.split("|");
        return { name: name!, date: date!, rest: `الباقي: ${formatMoneyWithOriginal(Number(syp), Number(own), currency)}` };
      });
  const header = async () => {
    const [total, count] = (await sqlite(devhost.dbPath, `select sum(round(${rest})), count(*) from debts where status = 'open'`)).split("|");
    return `المستحق: ${formatMoney(Number(total))} · ${count} دين مفتوح`;
  };

  await openPage(page, "debts");
  const screen = new OwedScreen(page, "debts");
  await expect(screen.header).toHaveText(await header());
  await expect(screen.lines).toHaveCount(100);
  expect(await screen.shownLines()).toEqual(await expected(0));
  await screen.more.click();
  await expect(screen.lines).toHaveCount(200);
  expect((await screen.shownLines()).slice(100)).toEqual(await expected(100));

  // Paid to the end: the line, the header and the pages follow the database.
  const first = screen.lines.first();
  await first.getByRole("button", { name: "سداد", exact: true }).click();
  const pay = new PayDialog(page, "سداد الدين");
  await pay.confirm.click();
  await expect(pay.root).toBeHidden();
  await expect(screen.header).toHaveText(await header());
  await expect(screen.header).toContainText("233 دين مفتوح");
  await expect(screen.lines).toHaveCount(200);
  expect((await screen.shownLines()).slice(0, 100)).toEqual(await expected(0));
});

for (const theme of ["light", "dark"]) {
  test(`lowering a debt below what was paid names what the row holds as paid, also paid since the dialog opened (${theme}, 1024 x 700)`, async ({ page, devhost }) => {
    await page.setViewportSize({ width: 1024, height: 700 });
    // 100,000 with 4,000 paid when the dialog opens; 36,000 more are paid meanwhile (40,000).
    const manual = { id: "d9", customer_id: "c1", amount: 100000, currency: "SYP", exchange_rate: 1, amount_syp: 100000, paid_amount: 4000, exchange_diff_syp: 0, status: "open", date: "2026-01-10" };
    await openAs(page, devhost, { rows: { customers, debts: [manual] }, theme });
    await openPage(page, "debts");
    const edit = await new OwedScreen(page, "debts").line("سلمى").edit("تعديل دين");
    await expect(edit.root).toContainText("المدفوع سابقاً: ٤٬٠٠٠ ل.س");
    await invokeNative(page, "update_row", { collection: "debts", id: "d9", json: JSON.stringify({ paid_amount: 40000 }) });
    await edit.field("المبلغ *").fill("30000");
    await edit.button("حفظ التعديلات").click();
    await expect(edit.error).toHaveText("لا يمكن خفض المبلغ دون ما دُفع فعلاً (٤٠٬٠٠٠ ل.س)");
    await expect(edit.root).toContainText("المدفوع سابقاً: ٤٠٬٠٠٠ ل.س");
    await expect(edit.field("المبلغ *")).toHaveValue("30000");
    expect(await sqlite(devhost.dbPath, "select amount, paid_amount from debts")).toBe("100000.0|40000.0");
    await page.screenshot({ path: `/work/shots/m39c/debt-edit-below-paid-${theme}.png` });
  });
}
