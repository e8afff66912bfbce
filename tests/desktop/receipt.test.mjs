// The receipt printed from the real program: a visit checked out through the dialog, its receipt
// printed with GTK's "Print to File", and the PDF read back: one page holding the receipt alone,
// its amounts and the salon's lines inside the 80 mm of the roll. The PDF and a picture of it are
// kept in test-results/desktop to be looked at.
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { existsSync, mkdirSync, statSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";
import { makeHome, resultsDir, screenPng, sleep, startProgram, waitFor, x11 } from "./support/program.mjs";

mkdirSync(resultsDir, { recursive: true });

function pdfText(file) {
  const result = spawnSync("pdftotext", ["-enc", "UTF-8", "-layout", file, "-"], { encoding: "utf8" });
  if (result.status !== 0) throw new Error(`pdftotext: ${result.stderr || result.error}`);
  return result.stdout.normalize("NFKC").replace(/[\u200e\u200f\u202a-\u202e]/g, "");
}

function pdfInfo(file) {
  const result = spawnSync("pdfinfo", ["-box", file], { encoding: "utf8" });
  if (result.status !== 0) throw new Error(`pdfinfo: ${result.stderr || result.error}`);
  const size = result.stdout.match(/^Page size:\s+([\d.]+) x ([\d.]+) pts/m);
  return { pages: Number(result.stdout.match(/^Pages:\s+(\d+)/m)?.[1]), width: Number(size?.[1]), height: Number(size?.[2]) };
}

/** Where the text of the first page lies, in points: [xMin, xMax] over every word. */
function textSpan(file) {
  const result = spawnSync("pdftotext", ["-bbox", "-f", "1", "-l", "1", file, "-"], { encoding: "utf8" });
  const xs = [...result.stdout.matchAll(/<word xMin="([\d.]+)" yMin="[\d.]+" xMax="([\d.]+)"/g)].map((m) => [Number(m[1]), Number(m[2])]);
  return [Math.min(...xs.map((x) => x[0])), Math.max(...xs.map((x) => x[1]))];
}

describe("the receipt from the real program", () => {
  let home;
  let app;
  let documents;
  const page = (script, ...args) => app.session.execute(script, ...args);
  const click = (selector, text) =>
    page(
      `const b = [...document.querySelectorAll(arguments[0])].find((e) => e.textContent.trim() === arguments[1]);
       if (!b) return false; b.click(); return true;`,
      selector,
      text,
    );
  const press = async (pin) => {
    for (const key of pin) {
      await page(`document.querySelector('[data-testid="pin-keypad"] button[aria-label="' + arguments[0] + '"]').click();`, key);
      await sleep(30);
    }
  };
  const toLogin = () =>
    waitFor(
      async () => {
        await page(`document.querySelector('[data-testid="splash"]')?.click();`);
        return page(`return !!document.querySelector('[data-testid="login-screen"]');`);
      },
      { what: "the login screen" },
    );

  before(async () => {
    home = makeHome();
    documents = join(home.root, "Documents");
    mkdirSync(documents);
    writeFileSync(join(home.root, "config", "user-dirs.dirs"), `XDG_DOCUMENTS_DIR="${documents}"\n`);
    app = await startProgram(home);
    await toLogin();
    await press("2468");
    await waitFor(() => page(`return document.querySelector('[data-testid="login-prompt"]')?.textContent === "أعيدي إدخال الرمز نفسه للتأكيد";`), { what: "the repeat prompt" });
    await press("2468");
    await waitFor(() => page(`return !!document.querySelector('[data-testid="sidebar"]');`), { what: "the main layout" });

    const today = await page(`const d = new Date(); return d.getFullYear() + "-" + String(d.getMonth() + 1).padStart(2, "0") + "-" + String(d.getDate()).padStart(2, "0");`);
    const rows = [
      ["barbers", { id: "b-hiba", name: "هبة", commission_rate: 40, is_active: 1, work_days: "[]", start_time: "09:00", end_time: "21:00" }],
      ["barbers", { id: "b-lama", name: "لمى", commission_rate: 50, is_active: 1, work_days: "[]", start_time: "09:00", end_time: "21:00" }],
      ["services", { id: "s-long", name: "قص وتسريح مع سشوار وعناية كاملة بالشعر", price: 1250000, currency: "SYP", duration_minutes: 60, is_active: 1 }],
      ["services", { id: "s-dye", name: "صبغة كاملة", price: 987654, currency: "SYP", duration_minutes: 30, is_active: 1 }],
      ["customers", { id: "c-noor", name: "نور الهدى عبد الرحمن" }],
      ["appointments", { id: "v1", customer_id: "c-noor", barber_id: "b-hiba", actual_barber_id: "b-hiba", date: today, start_time: "10:00", duration_minutes: 90, status: "in_progress", source: "phone", is_walk_in: 0, total_amount: 0, discount: 0, final_amount: 0 }],
      ["appointment_services", { id: "l1", appointment_id: "v1", service_id: "s-long", barber_id: "b-hiba", price_at_time: 1250000, commission_rate: 40, commission_amount: 500000 }],
      ["appointment_services", { id: "l2", appointment_id: "v1", service_id: "s-dye", barber_id: "b-lama", price_at_time: 987654, commission_rate: 50, commission_amount: 493827 }],
    ];
    for (const [collection, record] of rows) {
      const answer = await app.invoke("insert_row", { collection, json: JSON.stringify({ created_at: "2026-01-01T08:00:00.000Z", ...record }) });
      assert.ok(!answer.error, `${collection}: ${answer.error}`);
    }
    await app.invoke("set_setting", { key: "salon_name", value: "صالون لمسة الجمال" });
    await app.invoke("set_setting", { key: "onboarding_done", value: "1" });
    // The store reads the day and the settings at start.
    await page("location.reload();");
    await toLogin();
    await press("2468");
    await waitFor(() => page(`return !!document.querySelector('[data-testid="sidebar"]');`), { what: "the main layout again" });
    await page(`document.querySelector('[data-testid="sidebar"] button[data-page="appointments"]').click();`);
    await waitFor(() => page(`return !!document.querySelector('article[data-appointment="v1"]');`), { what: "the visit's card" }).catch((error) => {
      screenPng(join(resultsDir, "receipt-setup-failed.png"));
      throw error;
    });
  });

  after(async () => {
    await app?.stop();
    home?.remove();
  });

  test("Print to File leaves one page with the whole receipt inside the roll's 80 mm", async () => {
    assert.ok(await click('article[data-appointment="v1"] button', "✓ إنهاء وقبض"));
    await waitFor(() => page(`return !!document.querySelector('[data-testid="checkout-form"]');`), { what: "the checkout dialog" });
    // The amount left empty pays the due in cash.
    assert.ok(await click('[role="dialog"] button', "تأكيد القبض وإصدار إيصال"));
    await waitFor(() => page(`return !!document.querySelector('[data-receipt="v1"]');`), { what: "the receipt" });
    await waitFor(() => page(`return document.querySelector('[data-testid="receipt-payments"]')?.textContent.includes("نقداً");`), { what: "the payment line" });

    await page("window.__afterPrints = 0; addEventListener('afterprint', () => { window.__afterPrints += 1; });");
    assert.ok(await click('[role="dialog"] button', "🖨️ طباعة"));
    x11("wait", "Print");
    await sleep(300);
    assert.equal(await page(`return !!document.querySelector("style[data-print-page]") && document.body.classList.contains("printing-receipt");`), true);
    x11("key", "Print", "Down"); // the only printer: Print to File
    x11("key", "Print", "Return");
    await waitFor(async () => (await page("return window.__afterPrints;")) > 0, { what: "the after-print event", timeout: 30000 });
    assert.equal(await page(`return !!document.querySelector("style[data-print-page]") || document.body.classList.contains("printing-receipt");`), false);

    const pdf = join(documents, "output.pdf");
    await waitFor(() => existsSync(pdf) && statSync(pdf).size > 0, { what: "the PDF" });
    const kept = join(resultsDir, "receipt-webkit.pdf");
    spawnSync("cp", [pdf, kept]);
    spawnSync("pdftoppm", ["-png", "-r", "150", kept, join(resultsDir, "receipt-webkit")]);
    const info = pdfInfo(kept);
    assert.equal(info.pages, 1, "one page");
    const text = pdfText(kept);
    // (The paper's text loses the tanween of "شكراً" and moves the colon of the maker's line.)
    for (const words of ["صالون لمسة الجمال", "إيصال قبض", "نور الهدى عبد الرحمن", "لزيارتكم", "أورفينتا", "٢٬٢٣٧٬٦٥٤"]) {
      assert.ok(text.includes(words.normalize("NFKC")), `${words} is on the paper`);
    }
    assert.doesNotMatch(text, /تأكيد|طباعة|مواعيد الزبونات/);
    // WebKitGTK lays the page out on the print dialog's paper (A4 here, the roll on a receipt
    // printer) with the dialog's margins: the receipt stands at the top right, its text no wider
    // than the 80 mm (227 pt) of the roll and all of it on the paper.
    const [left, right] = textSpan(kept);
    assert.ok(right - left <= 227, `the text spans ${right - left} pt`);
    assert.ok(left >= 0 && right <= info.width, `the text lies within the page (${left} to ${right} of ${info.width} pt)`);
  });
});
