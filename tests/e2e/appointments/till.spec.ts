// At the till: the rate line shows the rate as stored, a foreign amount due paid as shown is the
// currency's rounding (preview, receipt and rows agree), a tip larger than the bill asks first, and
// a walk-in checkout by keyboard alone, the dialogs holding the focus.
import type { Page } from "@playwright/test";
import { AppointmentsScreen, catalogue, visitRows, type VisitSpec } from "../pages/booking";
import { CheckoutDialogPage, Receipt } from "../pages/checkout";
import { tabTo } from "../pages/dialogs";
import { openAs, openPage } from "../pages/staff";
import { sqlite } from "../support/sqlite";
import { expect, test } from "../support/fixtures";

/** نور's cut of `price` by هبة at 40 %, in progress. */
const cut = (id: string, price: number): VisitSpec => ({
  id,
  barber_id: "b-hiba",
  start_time: "10:00",
  status: "in_progress",
  services: [{ service_id: "s-cut", barber_id: "b-hiba", price, rate: 40 }],
});

/** Newer than the seeded rates. */
const rate = (code: string, value: number) => ({ id: `r-${code}`, currency_code: code, rate: value, created_at: "2030-01-01T00:00:00.000Z" });

async function openDay(page: Page, devhost: Parameters<typeof openAs>[1], visits: VisitSpec[], more: Record<string, Record<string, unknown>[]> = {}) {
  await openAs(page, devhost, { rows: { ...catalogue, ...visitRows(visits), ...more } });
  await openPage(page, "appointments");
  return new AppointmentsScreen(page);
}

const db = (devhost: { dbPath: string }, sql: string) => sqlite(devhost.dbPath, sql);

test("the rate line shows the rate as stored, with its fraction", async ({ page, devhost }) => {
  const screen = await openDay(page, devhost, [cut("v1", 3500)], { exchange_rates: [rate("USD", 132.5), rate("TRY", 3.75)] });
  const dialog = await CheckoutDialogPage.checkout(screen, "v1");
  for (const [code, line] of [
    ["USD", "سعر الصرف: ١ USD = ١٣٢٫٥ ل.س · المطلوب نقداً: ٣٬٥٠٠ ل.س (٢٧٫٠٠ $)"],
    ["TRY", "سعر الصرف: ١ TRY = ٣٫٧٥ ل.س · المطلوب نقداً: ٣٬٥٠٠ ل.س (٩٣٤٫٠٠ ₺)"],
  ] as const) {
    await dialog.fill({ currency: code });
    await expect(dialog.rateLine).toHaveText(line);
  }
  // 934 TRY at 3.75 are 3,502.5: the overshoot is the currency's rounding.
  await dialog.fill({ amount: "934" });
  await expect(dialog.overpaid).toHaveCount(0);
  await dialog.confirm();
  expect(await db(devhost, "select amount||' '||currency||' '||exchange_rate||' '||amount_syp from payments where appointment_id='v1'")).toBe("934.0 TRY 3.75 3500.0");
});

test("3,500 due in USD at 130 paid with the 27 $ shown: rounding, not a tip, in the preview, the receipt and the rows", async ({ page, devhost }) => {
  const screen = await openDay(page, devhost, [cut("v1", 3500)]);
  const dialog = await CheckoutDialogPage.checkout(screen, "v1");
  await dialog.fill({ currency: "USD" });
  await expect(dialog.rateLine).toHaveText("سعر الصرف: ١ USD = ١٣٠ ل.س · المطلوب نقداً: ٣٬٥٠٠ ل.س (٢٧٫٠٠ $)");
  await dialog.fill({ amount: "27" });
  await expect(dialog.overpaid).toHaveCount(0);
  await expect(dialog.remainder).toHaveCount(0);
  await expect(dialog.commissions).toContainText("هبة: ١٬٤٠٠ ل.س");
  const receipt = await dialog.confirm();
  await expect(receipt.totals).toHaveText(/^الإجمالي:\s*٣٬٥٠٠ ل.سالمدفوع فعلياً:\s*٣٬٥٠٠ ل.س$/);
  await expect(receipt.payments).toHaveText(/نقداً\s*٣٬٥٠٠ ل.س \(٢٧٫٠٠ \$\)/);
  // The date and the time in the digits of the money: "الخميس ١٧ كانون الأول ٢٠٢٦ — ٦:٤٦:٠٧ م".
  await expect(receipt.head).toHaveText(/إيصال قبض[^\d]* [٠-٩]{1,2} [^\d]+ [٠-٩]{4} — [٠-٩]{1,2}:[٠-٩]{2}:[٠-٩]{2} [صم]$/);
  expect(await db(devhost, "select amount||' '||currency||' '||exchange_rate||' '||amount_syp from payments where appointment_id='v1'")).toBe("27.0 USD 130.0 3500.0");
  expect(await db(devhost, "select cast(final_amount as int)||'|'||cast(paid_amount_syp as int) from appointments where id='v1'")).toBe("3500|3500");
  expect(await db(devhost, "select cast(commission_amount as int) from appointment_services where appointment_id='v1'")).toBe("1400");
  expect(await db(devhost, "select cast(amount as int) from cash_transactions where ref_id='v1' and type='service_revenue'")).toBe("3500");
  expect(await db(devhost, "select details from activity_log where entity_id='v1' and action='complete'")).toBe("مقبوض 3500");
});

test("3,578 due in USD at 132.5 asks the 27 $ that settle it (3,577.5 rounds to 3,578), and an empty amount pays them", async ({ page, devhost }) => {
  const screen = await openDay(page, devhost, [cut("v1", 3578)], { exchange_rates: [rate("USD", 132.5)] });
  const dialog = await CheckoutDialogPage.checkout(screen, "v1");
  await dialog.fill({ currency: "USD" });
  await expect(dialog.rateLine).toContainText("المطلوب نقداً: ٣٬٥٧٨ ل.س (٢٧٫٠٠ $)");
  await expect(dialog.remainder).toHaveCount(0);
  await dialog.confirm();
  expect(await db(devhost, "select amount||' '||currency||' '||exchange_rate||' '||amount_syp from payments where appointment_id='v1'")).toBe("27.0 USD 132.5 3578.0");
  expect(await db(devhost, "select cast(final_amount as int)||'|'||cast(paid_amount_syp as int) from appointments where id='v1'")).toBe("3578|3578");
});

test.describe("a tip larger than the bill", () => {
  const question = "⚠️ الإكرامية أكبر من الفاتورة نفسها";

  test("asks before it is recorded; the way back returns to the amount and nothing is written", async ({ page, devhost }) => {
    const screen = await openDay(page, devhost, [cut("v1", 3900)]);
    const dialog = await CheckoutDialogPage.checkout(screen, "v1");
    await dialog.fill({ amount: "١٠٠٬٠٠٠" });
    await dialog.confirmButton.click();
    await expect(dialog.tipQuestion).toHaveText(
      `${question}المدفوع ١٠٠٬٠٠٠ ل.س على مطلوب ٣٬٩٠٠ ل.س، فتُسجَّل إكرامية ٩٦٬١٠٠ ل.س تُنسب عليها عمولة الصانعات. هل المبلغ صحيح؟نعم، سجّلي الإكرامية↩ عودة إلى المبلغ`,
    );
    await expect(dialog.confirmButton).toBeDisabled();
    await expect(dialog.tipQuestion.getByRole("button", { name: "↩ عودة إلى المبلغ" })).toBeFocused();
    await dialog.tipQuestion.getByRole("button", { name: "↩ عودة إلى المبلغ" }).click();
    await expect(dialog.tipQuestion).toHaveCount(0);
    await expect(dialog.amount).toBeFocused();
    await expect(dialog.amount).toHaveValue("١٠٠٬٠٠٠");
    expect(await db(devhost, "select status from appointments where id='v1'")).toBe("in_progress");
    expect(await db(devhost, "select count(*) from payments")).toBe("0");
    // The 5,000 handed over leave a tip of 1,100, smaller than the bill: no question.
    await dialog.amount.fill("5000");
    const receipt = await dialog.confirm();
    await expect(receipt.totals).toContainText("منها إكرامية:+ ١٬١٠٠ ل.س");
    expect(await db(devhost, "select cast(paid_amount_syp as int) from appointments where id='v1'")).toBe("5000");
    expect(await db(devhost, "select details from activity_log where entity_id='v1' and action='complete'")).toBe("مقبوض 5000 · إكرامية 1100");
  });

  test("answered yes, the whole overpayment is recorded as the tip, its commission paid", async ({ page, devhost }) => {
    const screen = await openDay(page, devhost, [cut("v1", 3900)]);
    const dialog = await CheckoutDialogPage.checkout(screen, "v1");
    await dialog.fill({ amount: "100000" });
    await dialog.confirmButton.click();
    await dialog.tipQuestion.getByRole("button", { name: "نعم، سجّلي الإكرامية" }).click();
    const receipt = new Receipt(page);
    await expect(receipt.totals).toContainText("منها إكرامية:+ ٩٦٬١٠٠ ل.س");
    expect(await db(devhost, "select cast(paid_amount_syp as int) from appointments where id='v1'")).toBe("100000");
    // 40 % of the 100,000 received.
    expect(await db(devhost, "select cast(commission_amount as int) from appointment_services where appointment_id='v1'")).toBe("40000");
    expect(await db(devhost, "select details from activity_log where entity_id='v1' and action='complete'")).toBe("مقبوض 100000 · إكرامية 96100");
  });
});

test("a walk-in checkout by keyboard alone, from the page to the receipt; each dialog holds the focus and gives it back", async ({ page, devhost }) => {
  // A booked visit puts its card's one-click buttons on the page behind the dialogs.
  const screen = await openDay(page, devhost, [{ ...cut("v0", 60000), status: "booked" }]);
  const opener = screen.root.getByRole("button", { name: "⚡ زبونة مباشرة" });
  await tabTo(page, opener);
  await page.keyboard.press("Enter");

  const quick = page.getByRole("dialog", { name: "⚡ خدمة سريعة — زبونة مباشرة" });
  await expect(quick.locator(":focus")).toHaveCount(1);
  await tabTo(page, quick.locator('button[data-service="قص وتسريح"]'), { within: quick });
  await page.keyboard.press("Space");
  const barber = quick.getByLabel("الصانعة المنفّذ");
  await tabTo(page, barber, { within: quick, back: true });
  for (let i = 0; i < 5 && (await barber.inputValue()) !== "b-hiba"; i++) await page.keyboard.press("ArrowDown");
  await expect(barber).toHaveValue("b-hiba");
  await tabTo(page, quick.getByRole("button", { name: "⚡ تسجيل والمتابعة إلى القبض" }), { within: quick });
  await page.keyboard.press("Enter");

  // The checkout starts on its first field; Tab goes round inside it, never to the page.
  const dialog = new CheckoutDialogPage(page);
  await expect(dialog.discount).toBeFocused();
  await tabTo(page, dialog.root.getByRole("button", { name: "إغلاق" }), { within: dialog.root });
  await tabTo(page, dialog.amount, { within: dialog.root, back: true });
  // Escape closes nothing.
  await page.keyboard.press("Escape");
  await expect(dialog.root).toBeVisible();
  // An amount that does not read stops at its line; a valid one is confirmed by Enter.
  await page.keyboard.type("abc");
  await page.keyboard.press("Enter");
  await expect(dialog.failure).toHaveText("⚠️ المبلغ المدفوع الآن: أدخلي رقماً");
  await page.keyboard.press("Control+A");
  await page.keyboard.type("60000");
  await page.keyboard.press("Enter");

  const receipt = new Receipt(page);
  await expect(receipt.area).toBeVisible();
  await expect(receipt.root.locator(":focus")).toHaveCount(1);
  expect(await db(devhost, "select customer_id||' '||status||' '||cast(paid_amount_syp as int)||' '||actual_barber_id from appointments where id<>'v0'")).toBe("walk_in completed 60000 b-hiba");
  expect(await db(devhost, "select amount||' '||method from payments")).toBe("60000.0 cash");
  await tabTo(page, receipt.root.getByRole("button", { name: "تم", exact: true }), { within: receipt.root });
  await page.keyboard.press("Enter");
  await expect(receipt.root).toBeHidden();
  await expect(opener).toBeFocused();
});

test("after a checkout from a card, whose button is then gone, the focus goes back to that card", async ({ page, devhost }) => {
  const screen = await openDay(page, devhost, [cut("v1", 3500)]);
  const dialog = await CheckoutDialogPage.checkout(screen, "v1");
  await expect(dialog.discount).toBeFocused();
  const receipt = await dialog.confirm();
  await receipt.done();
  await expect(screen.card("v1").getByRole("button", { name: "✓ إنهاء وقبض" })).toHaveCount(0);
  await expect(screen.card("v1").locator(":focus")).toHaveCount(1);
});
