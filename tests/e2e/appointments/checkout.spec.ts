// The checkout dialog against the real core: each case typed into the dialog and checked against
// the rows the core holds afterwards (payments, the visit's money, commissions, the debt, credit),
// the refusals of bad input and of a currency without a rate, the missing-barber step, the owner's
// correction with its refusals, and the receipt that follows.
import type { Page } from "@playwright/test";
import { AppointmentsScreen, catalogue, salonToday, visitRows, type VisitSpec } from "../pages/booking";
import { CheckoutDialogPage } from "../pages/checkout";
import { openAs, openPage } from "../pages/staff";
import { StatementScreen } from "../pages/statements";
import { sqlite } from "../support/sqlite";
import { expect, test } from "../support/fixtures";

// Beside the seeded SYP, USD (at 130) and TRY, a currency without a rate.
const currencies = [{ id: "cur-eur", code: "EUR", name: "يورو", symbol: "€", is_base: 0 }];

/** نور's cut of 600 by هبة (40 %) and colour of 400 by لمى (50 %), in progress. */
const pair = (id: string, extra: Partial<VisitSpec> = {}): VisitSpec => ({
  id,
  barber_id: "b-hiba",
  start_time: "10:00",
  status: "in_progress",
  services: [
    { service_id: "s-cut", barber_id: "b-hiba", price: 600, rate: 40 },
    { service_id: "s-dye", barber_id: "b-lama", price: 400, rate: 50 },
  ],
  ...extra,
});

async function openDay(page: Page, devhost: Parameters<typeof openAs>[1], visits: VisitSpec[], more: Record<string, Record<string, unknown>[]> = {}) {
  await openAs(page, devhost, { rows: { ...catalogue, currencies, ...visitRows(visits), ...more } });
  await openPage(page, "appointments");
  return new AppointmentsScreen(page);
}

const db = (devhost: { dbPath: string }, sql: string) => sqlite(devhost.dbPath, sql);

/** The visit's stored money: final|discount|paid|forgiven|granted|used. */
const visitMoney = (devhost: { dbPath: string }, id: string) =>
  db(devhost, `select cast(final_amount as int)||'|'||cast(discount as int)||'|'||cast(paid_amount_syp as int)||'|'||ifnull(forgiven_amount_syp,'')||'|'||ifnull(credit_granted_syp,'')||'|'||ifnull(credit_used_syp,'') from appointments where id='${id}'`);
const payments = (devhost: { dbPath: string }, id: string) =>
  db(devhost, `select amount||' '||currency||' '||exchange_rate||' '||amount_syp||' '||method from payments where appointment_id='${id}'`);
const commissions = (devhost: { dbPath: string }, id: string) =>
  db(devhost, `select group_concat(cast(commission_amount as int), ' ') from (select commission_amount from appointment_services where appointment_id='${id}' order by id)`);
const details = (devhost: { dbPath: string }, id: string) => db(devhost, `select details from activity_log where entity_id='${id}' and action='complete'`);

test.describe("checkout", () => {
  test("a discount of 100 and 500 in cash: 400 to the customer's debt, the commissions on what was paid", async ({ page, devhost }) => {
    const screen = await openDay(page, devhost, [pair("v1")]);
    const dialog = await CheckoutDialogPage.checkout(screen, "v1");
    await expect(dialog.title).toHaveText("إنهاء الخدمة والقبض للزبونة نور");
    await dialog.fill({ discount: "100", amount: "500" });
    await expect(dialog.due).toHaveText("٩٠٠ ل.س");
    await expect(dialog.remainder).toContainText("الباقي غير المقبوض: ٤٠٠ ل.س");
    await expect(dialog.overpaid).toHaveCount(0);
    await expect(dialog.commissions).toContainText("هبة: ١٣٣ ل.س · لمى: ١١١ ل.س");
    const receipt = await dialog.confirm();
    await expect(receipt.totals).toContainText("الباقي ديناً:");
    expect(await visitMoney(devhost, "v1")).toBe("900|100|500|||");
    expect(await payments(devhost, "v1")).toBe("500.0 SYP 1.0 500.0 cash");
    expect(await commissions(devhost, "v1")).toBe("133 111");
    expect(await db(devhost, "select cast(amount as int)||' '||barber_shares from debts where appointment_id='v1'")).toBe(
      '400 [{"barber_id":"b-hiba","amount":107},{"barber_id":"b-lama","amount":89}]',
    );
    expect(await details(devhost, "v1")).toBe("مقبوض 500 · دين 400");
  });

  for (const [kept, money, comm, line] of [
    ["", "900|100|1000|||", "267 222", "مقبوض 1000 · إكرامية 100"],
    ["100", "900|100|1000||100|", "240 200", "مقبوض 1000 · رصيد دائن ممنوح 100"],
  ] as const) {
    test(`1,000 in cash for 900: the overpayment ${kept ? "kept as credit" : "a tip"}`, async ({ page, devhost }) => {
      const screen = await openDay(page, devhost, [pair("v1")]);
      const dialog = await CheckoutDialogPage.checkout(screen, "v1");
      await dialog.fill({ discount: "100", amount: "1000" });
      await expect(dialog.overpaid).toContainText("الزائد عن المستحق: ١٠٠ ل.س — اختاري كيف يُحفظ:");
      if (kept) await dialog.fill({ keep: kept });
      await expect(dialog.overpaid).toContainText(`💚 إكرامية (تدخل الصندوق وتُنسب عليها عمولة الصانعات): ${kept ? "٠" : "١٠٠"} ل.س`);
      await dialog.confirm();
      expect(await visitMoney(devhost, "v1")).toBe(money);
      expect(await commissions(devhost, "v1")).toBe(comm);
      expect(await details(devhost, "v1")).toBe(line);
    });
  }

  test("90,000 due in USD at 130 with the amount left empty: 693 USD worth the due, no tip", async ({ page, devhost }) => {
    const screen = await openDay(page, devhost, [pair("v1", { services: [{ service_id: "s-cut", barber_id: "b-hiba", price: 90000, rate: 40 }] })]);
    const dialog = await CheckoutDialogPage.checkout(screen, "v1");
    await dialog.fill({ currency: "USD" });
    await expect(dialog.rateLine).toHaveText("سعر الصرف: ١ USD = ١٣٠ ل.س · المطلوب نقداً: ٩٠٬٠٠٠ ل.س (٦٩٣٫٠٠ $)");
    await expect(dialog.amount).toHaveAttribute("placeholder", "693");
    await expect(dialog.overpaid).toHaveCount(0);
    await expect(dialog.commissions).toContainText("هبة: ٣٦٬٠٠٠ ل.س");
    const receipt = await dialog.confirm();
    await expect(receipt.totals).not.toContainText("إكرامية");
    await expect(receipt.payments).toHaveText(/نقداً\s*٩٠٬٠٠٠ ل.س \(٦٩٣٫٠٠ \$\)/);
    expect(await payments(devhost, "v1")).toBe("693.0 USD 130.0 90000.0 cash");
    expect(await visitMoney(devhost, "v1")).toBe("90000|0|90000|||");
    expect(await commissions(devhost, "v1")).toBe("36000");
    expect(await details(devhost, "v1")).toBe("مقبوض 90000");
  });

  test("store credit: capped at what is due, nothing left to pay in cash", async ({ page, devhost }) => {
    // An earlier visit of نور kept 1,500 as her credit.
    const earlier = pair("v0", { date: salonToday(-3), status: "completed", extra: { total_amount: 1000, final_amount: 1000, paid_amount_syp: 2500, credit_granted_syp: 1500 } });
    const screen = await openDay(page, devhost, [earlier, pair("v1")]);
    const dialog = await CheckoutDialogPage.checkout(screen, "v1");
    await expect(dialog.credit).toContainText("الرصيد الدائن للزبونة١٬٥٠٠ ل.س");
    await dialog.fill({ creditUse: "2000" });
    await expect(dialog.credit).toContainText("يُستهلك الآن: ١٬٠٠٠ ل.س · يتطلّب نقداً: ٠ ل.س");
    await dialog.confirm();
    expect(await visitMoney(devhost, "v1")).toBe("1000|0|0|||1000");
    expect(await payments(devhost, "v1")).toBe("0.0 SYP 1.0 0.0 cash");
    expect(await commissions(devhost, "v1")).toBe("240 200");
    expect(await details(devhost, "v1")).toBe("مقبوض 0 · من الرصيد 1000");
  });

  test("amounts typed as the program shows money are read: a discount of 1,00 is refused, ٢٬٠٥٠ paid and 1,000 kept", async ({ page, devhost }) => {
    const screen = await openDay(page, devhost, [pair("v1")]);
    const dialog = await CheckoutDialogPage.checkout(screen, "v1");
    await dialog.fill({ discount: "1,00" });
    await dialog.confirmButton.click();
    await expect(dialog.failure).toHaveText("⚠️ الخصم (ل.س): أدخلي رقماً");
    await dialog.fill({ discount: "0", amount: "٢٬٠٥٠" });
    await dialog.fill({ keep: "1,000" });
    await dialog.confirm();
    expect(await payments(devhost, "v1")).toBe("2050.0 SYP 1.0 2050.0 cash");
    expect(await visitMoney(devhost, "v1")).toBe("1000|0|2050||1000|");
  });

  test("a discount above the total is cut to it: nothing due and no commission", async ({ page, devhost }) => {
    const screen = await openDay(page, devhost, [pair("v1")]);
    const dialog = await CheckoutDialogPage.checkout(screen, "v1");
    await dialog.fill({ discount: "1500" });
    await expect(dialog.due).toHaveText("٠ ل.س");
    await dialog.confirm();
    expect(await visitMoney(devhost, "v1")).toBe("0|1000|0|||");
    expect(await commissions(devhost, "v1")).toBe("0 0");
  });

  test("refuses negative and non-numeric input and a currency without a rate; nothing is written", async ({ page, devhost }) => {
    const screen = await openDay(page, devhost, [pair("v1")]);
    const dialog = await CheckoutDialogPage.checkout(screen, "v1");
    for (const [fields, line] of [
      [{ discount: "-5" }, "الخصم (ل.س): يجب ألا تقل القيمة عن ٠"],
      [{ discount: "abc" }, "الخصم (ل.س): أدخلي رقماً"],
      [{ discount: "0", amount: "-100" }, "المبلغ المدفوع الآن: يجب ألا تقل القيمة عن ٠"],
      [{ amount: "", currency: "EUR" }, "حدّد سعر الصرف أولاً"],
    ] as const) {
      await dialog.fill(fields);
      await dialog.confirmButton.click();
      await expect(dialog.failure).toHaveText(`⚠️ ${line}`);
    }
    await expect(dialog.rateLine).toHaveText("⚠️ حدّد سعر الصرف أولاً");
    expect(await db(devhost, "select status from appointments where id='v1'")).toBe("in_progress");
    expect(await db(devhost, "select count(*) from payments")).toBe("0");
  });

  test("a visit without a barber: the step assigns her through the store and the checkout pays her", async ({ page, devhost }) => {
    const screen = await openDay(page, devhost, [pair("v1", { barber_id: null, services: [{ service_id: "s-cut", barber_id: null, price: 600 }, { service_id: "s-nails", barber_id: null, price: 400 }] })]);
    const dialog = await CheckoutDialogPage.checkout(screen, "v1");
    await dialog.confirmButton.click();
    await expect(dialog.barberStep).toContainText("⚠️ لا يوجد صانعة مسند لهذه العملية");
    await expect(dialog.confirmButton).toBeDisabled();
    await dialog.barberStep.getByLabel("إسناد الصانعة المنفّذة").selectOption("b-lama");
    await dialog.barberStep.getByRole("button", { name: "✓ إسناد الصانعة ومتابعة القبض" }).click();
    await expect(page.getByRole("dialog", { name: "إيصال قبض" })).toBeVisible();
    // لمى at 50 % on the cut, the nails' own 20 %.
    expect(await db(devhost, "select barber_id||' '||cast(commission_rate as int)||' '||cast(commission_amount as int) from appointment_services where appointment_id='v1' order by id")).toBe(
      "b-lama 50 300\nb-lama 20 80",
    );
    expect(await db(devhost, "select details from activity_log where entity_id='v1' order by created_at")).toBe("إسناد إلى صانعة: لمى\nمقبوض 1000");
  });

  test("a visit served by a barber who is booked at the same time: the step credits her, and her statement shows it", async ({ page, devhost }) => {
    // لمى has ريما booked 10:00-11:00; نور's cut of 600, without a barber, was done by her at 10:30.
    const busy: VisitSpec = { id: "v-busy", customer_id: "c-rima", barber_id: "b-lama", start_time: "10:00", services: [{ service_id: "s-dye", price: 500, rate: 50 }] };
    const served = pair("v1", { barber_id: null, start_time: "10:30", services: [{ service_id: "s-cut", barber_id: null, price: 600 }] });
    const screen = await openDay(page, devhost, [busy, served]);
    const dialog = await CheckoutDialogPage.checkout(screen, "v1");
    await dialog.confirmButton.click();
    await dialog.barberStep.getByLabel("إسناد الصانعة المنفّذة").selectOption("b-lama");
    await dialog.barberStep.getByRole("button", { name: "✓ إسناد الصانعة ومتابعة القبض" }).click();
    // It was refused as a booking conflict, and the visit was paid with no barber.
    const receipt = page.getByRole("dialog", { name: "إيصال قبض" });
    await expect(receipt).toBeVisible();
    await expect(receipt).toContainText("الصانعة:لمى");
    expect(await db(devhost, "select barber_id||' '||actual_barber_id||' '||status from appointments where id='v1'")).toBe("b-lama b-lama completed");
    // 600 at her 50 %.
    expect(await db(devhost, "select barber_id||' '||cast(commission_rate as int)||' '||cast(commission_amount as int) from appointment_services where appointment_id='v1'")).toBe("b-lama 50 300");
    await receipt.getByRole("button", { name: "تم" }).click();

    await openPage(page, "barber_statement");
    const statement = new StatementScreen(page, "barber_statement");
    await statement.choose("لمى");
    expect(await statement.figures()).toContainEqual(["إجمالي العمولات", "٣٠٠ ل.س"]);
    expect(await statement.rows("tasks")).toContainEqual(expect.arrayContaining(["نور", "قص وتسريح", "٣٠٠ ل.س"]));
  });

  test("a quick service goes straight to its checkout; the walk-in customer is offered no credit", async ({ page, devhost }) => {
    const screen = await openDay(page, devhost, []);
    const quick = await screen.openQuick();
    await quick.service("قص وتسريح").click();
    await quick.field("الصانعة المنفّذ").selectOption("b-hiba");
    await quick.button("⚡ تسجيل والمتابعة إلى القبض").click();
    const dialog = new CheckoutDialogPage(page);
    await expect(dialog.title).toHaveText("إنهاء الخدمة والقبض");
    await dialog.fill({ amount: "70000" });
    // The overpayment is a tip: keeping credit is not offered to the walk-in customer.
    await expect(dialog.overpaid).toContainText("💚 إكرامية (تدخل الصندوق وتُنسب عليها عمولة الصانعات): ١٠٬٠٠٠ ل.س");
    await expect(dialog.keep).toHaveCount(0);
    await expect(dialog.credit).toHaveCount(0);
    await dialog.confirm();
    expect(await db(devhost, "select customer_id||' '||status||' '||cast(paid_amount_syp as int) from appointments")).toBe("walk_in completed 70000");
  });
});

test.describe("the owner's correction", () => {
  const done = pair("v1", {
    status: "completed",
    extra: { total_amount: 1000, discount: 100, final_amount: 900, paid_amount_syp: 500 },
  });
  const paid = [{ id: "p1", appointment_id: "v1", amount: 500, currency: "SYP", exchange_rate: 1, amount_syp: 500, method: "cash" }];
  const debt = (paidAmount: number) => [{ id: "d1", customer_id: "c-noor", appointment_id: "v1", amount: 400, currency: "SYP", exchange_rate: 1, amount_syp: 400, paid_amount: paidAmount, status: "open", date: salonToday() }];

  test("starts from the stored checkout and books the new one in its place", async ({ page, devhost }) => {
    const screen = await openDay(page, devhost, [done], { payments: paid, debts: debt(0) });
    const dialog = await CheckoutDialogPage.correction(screen, "v1");
    await expect(dialog.title).toHaveText("تصحيح القبض — الزبونة نور");
    await expect(dialog.discount).toHaveValue("100");
    await expect(dialog.amount).toHaveValue("500");
    await dialog.fill({ discount: "0", amount: "1000" });
    await dialog.confirmButton.click();
    await expect(page.getByRole("dialog", { name: "إيصال قبض" })).toBeVisible();
    expect(await visitMoney(devhost, "v1")).toBe("1000|0|1000|||");
    expect(await payments(devhost, "v1")).toBe("1000.0 SYP 1.0 1000.0 cash");
    expect(await db(devhost, "select count(*) from debts")).toBe("0");
    expect(await db(devhost, "select details from activity_log where action='correct'")).toBe("تصحيح: خصم 100 ← 0 · مقبوض 500 ← 1000");
  });

  test("says how a service is added or removed, by the buttons the card has", async ({ page, devhost }) => {
    const screen = await openDay(page, devhost, [done], { payments: paid, debts: debt(0) });
    // The completed card offers the undo and no edit: the line sends the owner the way round.
    await expect(screen.card("v1").getByRole("button", { name: "↩️ تراجع عن الإكمال" })).toBeVisible();
    await expect(screen.card("v1").getByRole("button", { name: "✏️ تعديل" })).toHaveCount(0);
    const dialog = await CheckoutDialogPage.correction(screen, "v1");
    await expect(dialog.root.getByTestId("service-change-hint")).toHaveText(
      "لإضافة خدمة أو حذفها: «↩️ تراجع عن الإكمال» من بطاقة الموعد، ثم «✏️ تعديل»، ثم «✓ إنهاء وقبض» من جديد.",
    );
  });

  test("a partly repaid debt blocks it", async ({ page, devhost }) => {
    const screen = await openDay(page, devhost, [done], { payments: paid, debts: debt(50) });
    const dialog = await CheckoutDialogPage.correction(screen, "v1");
    await expect(dialog.root.getByTestId("repaid-debt")).toHaveText(
      "⛔ دين هذا الموعد سُدد جزء منه، وحصص الصانعات دخلت الكشوف فعلاً — لا يمكن التصحيح أو التراجع هنا. راجع سجل العمليات لتفاصيل السداد.",
    );
    await expect(dialog.confirmButton).toBeDisabled();
  });

  test("keeps the rate the visit was paid at while the currency stays", async ({ page, devhost }) => {
    const usd = pair("v1", { status: "completed", extra: { total_amount: 1000, final_amount: 1000, paid_amount_syp: 960 } });
    const screen = await openDay(page, devhost, [usd], {
      payments: [{ id: "p1", appointment_id: "v1", amount: 8, currency: "USD", exchange_rate: 120, amount_syp: 960, method: "cash" }],
    });
    const dialog = await CheckoutDialogPage.correction(screen, "v1");
    await expect(dialog.rateLine).toContainText("سعر الصرف: ١ USD = ١٢٠ ل.س");
    await dialog.fill({ discount: "40" });
    await dialog.confirmButton.click();
    await expect(page.getByRole("dialog", { name: "إيصال قبض" })).toBeVisible();
    expect(await payments(devhost, "v1")).toBe("8.0 USD 120.0 960.0 cash");
    expect(await visitMoney(devhost, "v1")).toBe("960|40|960|||");
  });

  test("credit that a later visit spent cannot be taken back", async ({ page, devhost }) => {
    const granting = pair("v1", { status: "completed", extra: { total_amount: 1000, final_amount: 1000, paid_amount_syp: 1500, credit_granted_syp: 500 } });
    const spending = pair("v2", { start_time: "14:00", status: "completed", extra: { total_amount: 1000, final_amount: 1000, paid_amount_syp: 700, credit_used_syp: 300 } });
    const screen = await openDay(page, devhost, [granting, spending], {
      payments: [{ id: "p1", appointment_id: "v1", amount: 1500, currency: "SYP", exchange_rate: 1, amount_syp: 1500, method: "cash" }],
    });
    const dialog = await CheckoutDialogPage.correction(screen, "v1");
    await dialog.fill({ keep: "100" });
    await expect(dialog.root.getByTestId("orphan")).toContainText("⛔ لا يمكن التراجع عن هذا الموعد الآن");
    await expect(dialog.confirmButton).toBeDisabled();
    await dialog.fill({ keep: "300" });
    await expect(dialog.root.getByTestId("orphan")).toHaveCount(0);
    await expect(dialog.confirmButton).toBeEnabled();
  });
});

test("assigning a barber from the card, then the checkout through the dialog pays her commission", async ({ page, devhost }) => {
  const screen = await openDay(page, devhost, [
    { id: "v-open", start_time: "12:00", barber_id: null, status: "arrived", services: [{ service_id: "s-cut", price: 60000 }, { service_id: "s-nails", price: 15000 }] },
  ]);
  await screen.card("v-open").getByLabel("إسناد لصانعة...").selectOption("b-lama");
  await expect(screen.card("v-open")).toContainText("💇 لمى");
  const dialog = await CheckoutDialogPage.checkout(screen, "v-open");
  await expect(dialog.commissions).toContainText("لمى: ٣٣٬٠٠٠ ل.س");
  await dialog.confirm();
  expect(await db(devhost, "select status from appointments where id='v-open'")).toBe("completed");
  expect(await db(devhost, "select cast(sum(commission_amount) as integer) from appointment_services where barber_id='b-lama'")).toBe("33000");
});
