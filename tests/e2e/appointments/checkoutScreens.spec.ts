// The checkout dialog photographed in each of its states, light and dark, at the window's smallest
// size (nothing wider than the window), and the receipt printed to a PDF: alone, on a page 80 mm
// wide with nothing cut off. The pictures and the PDF are kept to be looked at.
import { execFile } from "node:child_process";
import { promisify } from "node:util";
import type { Page } from "@playwright/test";
import { AppointmentsScreen, catalogue, salonToday, visitRows, type VisitSpec } from "../pages/booking";
import { CheckoutDialogPage } from "../pages/checkout";
import { invokeNative, openApp } from "../pages/app";
import { insertRows, openPage } from "../pages/staff";
import { insertUsers, owner } from "../pages/users";
import type { HttpDevhost } from "../support/devhost";
import { expect, test } from "../support/fixtures";

const run = promisify(execFile);
const out = "test-results/e2e/checkout";

const lines = [
  { service_id: "s-cut", barber_id: "b-hiba", price: 60000, rate: 40 },
  { service_id: "s-dye", barber_id: "b-lama", price: 50000, rate: 50 },
  { service_id: "s-nails", barber_id: "b-lama", price: 15000, rate: 20 },
];
const visits: VisitSpec[] = [
  { id: "v-old", date: salonToday(-5), start_time: "10:00", barber_id: "b-hiba", status: "completed", extra: { total_amount: 60000, final_amount: 60000, paid_amount_syp: 80000, credit_granted_syp: 20000 } },
  { id: "v1", start_time: "10:00", barber_id: "b-hiba", status: "in_progress", services: lines },
  { id: "v2", start_time: "12:00", barber_id: null, status: "arrived", customer_id: "c-rima", services: [{ service_id: "s-cut", barber_id: null, price: 60000 }] },
  {
    id: "v3", start_time: "15:00", barber_id: "b-lama", status: "completed", customer_id: "c-rima", services: [{ service_id: "s-dye", barber_id: "b-lama", price: 50000, rate: 50 }],
    extra: { total_amount: 50000, final_amount: 50000, paid_amount_syp: 20000 },
  },
];
const more = {
  payments: [{ id: "p3", appointment_id: "v3", amount: 20000, currency: "SYP", exchange_rate: 1, amount_syp: 20000, method: "cash" }],
  debts: [{ id: "d3", customer_id: "c-rima", appointment_id: "v3", amount: 30000, currency: "SYP", exchange_rate: 1, amount_syp: 30000, paid_amount: 5000, status: "open", date: salonToday() }],
};

async function overflowing(page: Page): Promise<string[]> {
  return page.evaluate(() => {
    const found: string[] = [];
    for (const el of Array.from(document.querySelectorAll<HTMLElement>("[role=dialog] button, [role=dialog] label, [role=dialog] input, [role=dialog] p"))) {
      const box = el.getBoundingClientRect();
      if (box.width === 0) continue;
      if (box.left < -1 || box.right > window.innerWidth + 1) found.push(`${el.tagName.toLowerCase()} "${(el.textContent ?? "").trim().slice(0, 30)}"`);
    }
    return found;
  });
}

async function open(page: Page, devhost: HttpDevhost, theme: string) {
  await page.setViewportSize({ width: 1024, height: 700 });
  await openApp(page, devhost);
  await insertUsers(page, [owner]);
  for (const [collection, rows] of Object.entries({ ...catalogue, ...visitRows(visits), ...more })) await insertRows(page, collection, rows);
  for (const [key, value] of [["onboarding_done", "1"], ["pref_theme", theme], ["salon_name", "صالون لمسة"]]) {
    await invokeNative(page, "set_setting", { key, value });
  }
  const login = await openApp(page, devhost);
  await login.press(owner.pin);
  await openPage(page, "appointments");
  return new AppointmentsScreen(page);
}

for (const theme of ["light", "dark"]) {
  test(`the checkout dialog's states, ${theme}`, async ({ page, devhost }) => {
    // Many steps, each waited for: on a loaded machine longer than one test's usual time.
    test.setTimeout(300_000);
    const screen = await open(page, devhost, theme);
    const shot = async (name: string, dialog: CheckoutDialogPage) => {
      expect(await overflowing(page), name).toEqual([]);
      await dialog.root.evaluate((el) => el.scrollTo(0, 0));
      await page.screenshot({ path: `${out}/${name}-${theme}.png` });
      await dialog.root.evaluate((el) => el.scrollTo(0, el.scrollHeight));
      await page.screenshot({ path: `${out}/${name}-${theme}-end.png` });
    };

    let dialog = await CheckoutDialogPage.checkout(screen, "v1");
    await expect(dialog.credit).toBeVisible();
    await shot("checkout-start", dialog);
    await dialog.fill({ discount: "5000", creditUse: "20000", amount: "110000" });
    await expect(dialog.overpaid).toBeVisible();
    await dialog.fill({ keep: "4000" });
    await shot("checkout-overpaid", dialog);
    await dialog.fill({ creditUse: "0", amount: "50000" });
    await expect(dialog.remainder).toBeVisible();
    await shot("checkout-remainder", dialog);
    await dialog.fill({ amount: "", currency: "USD" });
    await expect(dialog.rateLine).toBeVisible();
    await shot("checkout-usd", dialog);
    // The banknote typed as the amount: the tip question, then the way back to the amount.
    await dialog.fill({ currency: "SYP", creditUse: "0", discount: "0", amount: "1000000" });
    await dialog.confirmButton.click();
    await expect(dialog.tipQuestion).toBeVisible();
    await dialog.tipQuestion.scrollIntoViewIfNeeded();
    expect(await overflowing(page), "checkout-tip-question").toEqual([]);
    await page.screenshot({ path: `${out}/checkout-tip-question-${theme}.png` });
    await dialog.tipQuestion.getByRole("button", { name: "↩ عودة إلى المبلغ" }).click();
    await expect(dialog.amount).toBeFocused();
    await dialog.fill({ currency: "SYP", amount: "-3" });
    await dialog.confirmButton.click();
    await expect(dialog.failure).toBeVisible();
    await shot("checkout-refused", dialog);
    // 5,000 over the due, 4,000 of it kept: the receipt's own credit line, and both barbers named.
    await dialog.fill({ amount: "130000", discount: "0" });
    await dialog.fill({ keep: "4000" });
    const receipt = await dialog.confirm();
    await expect(receipt.totals).toContainText("حُفظ رصيداً دائناً للزيارة القادمة:");
    await page.screenshot({ path: `${out}/receipt-${theme}.png` });
    await receipt.done();

    dialog = await CheckoutDialogPage.checkout(screen, "v2");
    await dialog.confirmButton.click();
    await expect(dialog.barberStep).toBeVisible();
    await dialog.barberStep.getByLabel("إسناد الصانعة المنفّذة").selectOption("b-hiba");
    await shot("checkout-barber-step", dialog);
    await dialog.barberStep.getByRole("button", { name: "عودة" }).click();
    await page.getByRole("dialog").getByRole("button", { name: "إلغاء", exact: true }).click();

    dialog = await CheckoutDialogPage.correction(screen, "v3");
    await expect(dialog.root.getByTestId("repaid-debt")).toBeVisible();
    await shot("correction-blocked", dialog);
  });
}

async function pdfInfo(file: string): Promise<{ pages: number; width: number; height: number }> {
  const { stdout } = await run("pdfinfo", [file]);
  const size = stdout.match(/^Page size:\s+([\d.]+) x ([\d.]+) pts/m);
  return { pages: Number(stdout.match(/^Pages:\s+(\d+)/m)?.[1]), width: Number(size?.[1]), height: Number(size?.[2]) };
}

test("the receipt prints alone on a page 80 mm wide, its amounts inside the paper", async ({ page, devhost }) => {
  const screen = await open(page, devhost, "dark");
  const dialog = await CheckoutDialogPage.checkout(screen, "v1");
  await dialog.fill({ discount: "5000", creditUse: "20000", amount: "50", currency: "USD" });
  await expect(dialog.remainder).toBeVisible();
  const receipt = await dialog.confirm();
  await expect(receipt.payments).toContainText("(٥٠٫٠٠ $)");

  const { during, after, refused } = await receipt.print();
  expect(during).toMatchObject({ title: "صالون لمسة — إيصال قبض", isolated: true });
  expect(during.pageRule).toMatch(/^@page \{ size: 80mm \d+mm; margin: 0px; \}$/);
  expect(after).toMatchObject({ isolated: false, pageRule: null });
  // The page's policy (style-src 'self') let the rule in: nothing was refused while it printed.
  expect(refused).toEqual([]);

  // The page as it printed, laid out for paper, with the style sheets it had adopted then.
  await page.evaluate(() => {
    document.body.classList.add("printing-receipt");
    document.adoptedStyleSheets = (window as unknown as { __printSheets: CSSStyleSheet[] }).__printSheets;
  });
  await page.emulateMedia({ media: "print" });
  // On paper the dialog around it is hidden, so the area is found by itself.
  const paper = page.locator(".printable-area");
  const area = await paper.boundingBox();
  const width = page.viewportSize()!.width;
  expect(area && Math.round(area.width)).toBe(302);
  // Every line's value stays inside the 72 mm printed (4 mm in from each edge).
  const outside = await paper.evaluate((el) => {
    const box = el.getBoundingClientRect();
    const margin = (4 * 96) / 25.4 - 1;
    return Array.from(el.querySelectorAll("span")).flatMap((span) => {
      const b = span.getBoundingClientRect();
      return b.width > 0 && (b.left < box.left + margin || b.right > box.right - margin) ? [span.textContent ?? ""] : [];
    });
  });
  expect(outside).toEqual([]);
  expect(area && Math.round(area.x + area.width)).toBe(width);
  const pdf = `${out}/receipt-chromium.pdf`;
  // The paper is the page rule's own: Chromium sizes the PDF by the rule in force.
  const [, length] = /size: 80mm (\d+)mm/.exec(during.pageRule ?? "") ?? [];
  await page.pdf({ path: pdf, preferCSSPageSize: true, printBackground: true });
  const info = await pdfInfo(pdf);
  expect(info.pages).toBe(1);
  expect(Math.round((info.width * 25.4) / 72)).toBe(80);
  expect(Math.round((info.height * 25.4) / 72)).toBe(Number(length));
  const { stdout } = await run("pdftotext", ["-enc", "UTF-8", pdf, "-"]);
  const text = stdout.normalize("NFKC").replace(/[\u200e\u200f\u202a-\u202e]/g, "");
  // (pdftotext drops the tanween of "شكراً" and moves the colon of the maker's line.)
  for (const words of ["إيصال قبض", "لزيارتكم", "أورفينتا"]) expect(text).toContain(words.normalize("NFKC"));
  await run("pdftoppm", ["-png", "-r", "150", pdf, `${out}/receipt-chromium`]);
});
