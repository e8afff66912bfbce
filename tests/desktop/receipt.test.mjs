// The receipt printed from the real program: a visit checked out through the dialog, its receipt
// printed with GTK's "Print to File", and the PDF read back: one page of the roll's 80 mm by the
// receipt's length holding the receipt alone, its amounts and the salon's lines; a print after it
// keeps the system's paper. While it prints, the 80 mm page
// rule is in force among the page's style sheets and the page's policy refused nothing. The PDF
// and a picture of it are kept in test-results/desktop to be looked at.
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { mkdirSync } from "node:fs";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";
import { createOwner, logIn, makeHome, resultsDir, screenPng, startProgram, waitFor } from "./support/program.mjs";
import { documentsFolder, pdfInfo, pdfPictures, pdfText, printToFile } from "./support/printing.mjs";

mkdirSync(resultsDir, { recursive: true });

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
  before(async () => {
    home = makeHome();
    documents = documentsFolder(home);
    app = await startProgram(home);
    await createOwner(app);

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
    await logIn(app);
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

  test("Print to File leaves one page of the roll's 80 mm by the receipt's length, the whole receipt on it", async () => {
    assert.ok(await click('article[data-appointment="v1"] button', "✓ إنهاء وقبض"));
    await waitFor(() => page(`return !!document.querySelector('[data-testid="checkout-form"]');`), { what: "the checkout dialog" });
    // The amount left empty pays the due in cash.
    assert.ok(await click('[role="dialog"] button', "تأكيد القبض وإصدار إيصال"));
    await waitFor(() => page(`return !!document.querySelector('[data-receipt="v1"]');`), { what: "the receipt" });
    await waitFor(() => page(`return document.querySelector('[data-testid="receipt-payments"]')?.textContent.includes("نقداً");`), { what: "the payment line" });

    // The page rules in force: every rule of the document's and the adopted style sheets (WebKit
    // lists the adopted ones among the document's too).
    const pageRules = `return [...new Set([...document.styleSheets, ...document.adoptedStyleSheets])]
      .filter((sheet) => !sheet.disabled)
      .flatMap((sheet) => [...sheet.cssRules])
      .filter((rule) => rule instanceof CSSPageRule)
      .map((rule) => [rule.style.getPropertyValue("size"), rule.style.getPropertyValue("margin")]);`;
    await page(`window.__refused = [];
      document.addEventListener("securitypolicyviolation", (e) => window.__refused.push(e.violatedDirective + ": " + e.sample));`);
    const kept = join(resultsDir, "receipt-webkit.pdf");
    let during;
    await printToFile(app, documents, kept, {
      start: async () => assert.ok(await click('[role="dialog"] button', "🖨️ طباعة")),
      whileOpen: async () => {
        assert.equal(await page(`return document.body.classList.contains("printing-receipt");`), true);
        during = await page(pageRules);
      },
    });
    // The receipt's own rule (80 mm by its length, no margin) beside the style sheet's 10 mm of
    // every print, and gone again afterwards.
    const roll = during.filter(([size]) => size.startsWith("80mm"));
    assert.equal(roll.length, 1, JSON.stringify(during));
    assert.match(roll[0][0], /^80mm \d+mm$/);
    assert.match(roll[0][1], /^0(px)?$/);
    assert.deepEqual((await page(pageRules)).filter(([size]) => size.startsWith("80mm")), []);
    assert.equal(await page(`return document.body.classList.contains("printing-receipt");`), false);
    // The page's policy (style-src 'self') refused nothing: a style element of the test's own is
    // refused and its report waited for, so a refusal of the print would have come before it.
    await page(`const style = document.createElement("style"); style.textContent = "#print-policy-control{}"; document.head.appendChild(style);`);
    await waitFor(() => page(`return window.__refused.length > 0;`), { what: "the control's refusal" });
    assert.equal((await page(`return window.__refused;`)).length, 1, "only the test's own style element was refused");
    pdfPictures(kept, 150);
    const info = pdfInfo(kept);
    assert.equal(info.pages, 1, "one page");
    // The print dialog opened on the receipt's own paper: 80 mm wide, as long as its page rule
    // says, no margins (WebKitGTK lays the page out on the dialog's paper, whatever the rule says).
    const length = Number(roll[0][0].match(/^80mm (\d+)mm$/)[1]);
    const pt = (mm) => (mm * 72) / 25.4;
    assert.ok(Math.abs(info.width - pt(80)) < 0.5, `the paper is ${info.width} pt wide, 80 mm is ${pt(80)}`);
    assert.ok(Math.abs(info.height - pt(length)) < 0.5, `the paper is ${info.height} pt long, the rule's ${length} mm is ${pt(length)}`);
    const text = pdfText(kept, { layout: true });
    // (The paper's text loses the tanween of "شكراً" and moves the colon of the maker's line.)
    for (const words of ["صالون لمسة الجمال", "إيصال قبض", "نور الهدى عبد الرحمن", "لزيارتكم", "أورفينتا", "٢٬٢٣٧٬٦٥٤"]) {
      assert.ok(text.includes(words.normalize("NFKC")), `${words} is on the paper`);
    }
    assert.doesNotMatch(text, /تأكيد|طباعة|مواعيد الزبونات/);
    // The receipt fills the roll: its text no wider than the 80 mm (227 pt) and all of it on the paper.
    const [left, right] = textSpan(kept);
    assert.ok(right - left <= 227, `the text spans ${right - left} pt`);
    assert.ok(left >= 0 && right <= info.width, `the text lies within the page (${left} to ${right} of ${info.width} pt)`);
  });

  test("a print without a paper of its own keeps the system's paper after the receipt's", async () => {
    assert.ok(await click('[role="dialog"] button', "تم"));
    await waitFor(() => page(`return !document.querySelector('[data-receipt="v1"]');`), { what: "the receipt to close" });
    const kept = join(resultsDir, "receipt-then-page.pdf");
    await printToFile(app, documents, kept, { start: () => page("window.print();") });
    const info = pdfInfo(kept);
    console.log(`the page's PDF page: ${info.width} x ${info.height} pt`);
    // The system's paper under the tests' C locale: A4 (595 pt) or US letter (612 pt), never the roll.
    assert.ok(info.width > 500, `the paper is ${info.width} pt wide`);
  });
});
