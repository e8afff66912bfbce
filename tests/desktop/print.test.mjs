// Printing in the real window: the page's print request opens GTK's print dialog for the window
// while the page stays as it is to be printed; "Print to File" leaves a PDF of the isolated receipt
// alone; and whether the print is made, cancelled or fails, the page gets one after-print event,
// on which the interface's own printDocument (bundled from ui/ for the test) restores the title and
// the body class.
import assert from "node:assert/strict";
import { existsSync, mkdirSync, readFileSync, rmSync, statSync } from "node:fs";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";
import { build } from "vite";
import { createOwner, makeHome, repo, resultsDir, screenPng, sleep, startProgram, waitFor, x11 } from "./support/program.mjs";
import { countAfterPrints, documentsFolder, pdfInfo, pdfText, pressPrint, printDialogTitle as dialogTitle } from "./support/printing.mjs";

mkdirSync(resultsDir, { recursive: true });

const printTitle = "صالون الاختبار — إيصال قبض";

/** ui/frame/widgets/printDocument.ts as a script that defines window.__printDocument. */
async function printDocumentScript() {
  const result = await build({
    configFile: false,
    logLevel: "silent",
    root: repo,
    build: {
      write: false,
      minify: false,
      lib: { entry: join(repo, "ui/frame/widgets/printDocument.ts"), formats: ["iife"], name: "printDocumentModule" },
    },
  });
  const code = (Array.isArray(result) ? result[0] : result).output[0].code;
  return `${code}\nwindow.__printDocument = printDocumentModule.printDocument;`;
}

describe("printing in the real window", () => {
  let home;
  let app;
  let documents;
  let previousTitle;

  const page = (script, ...args) => app.session.execute(script, ...args);
  const state = () =>
    page(`return { title: document.title, isolated: document.body.classList.contains("printing-receipt"),
                   afterPrints: window.__afterPrints };`);

  before(async () => {
    home = makeHome();
    // "Print to File" writes into the user's documents folder.
    documents = documentsFolder(home);
    const script = await printDocumentScript();
    app = await startProgram(home);

    // The main layout after the first start, a long page behind a printable receipt dialog.
    await createOwner(app);
    await page(`
      const main = document.querySelector("main");
      for (let i = 0; i < 120; i++) main.insertAdjacentHTML("beforeend", "<p>Behind line " + i + " سطر خلفي</p>");
      document.body.insertAdjacentHTML("beforeend",
        '<div class="modal-shell fixed inset-0 z-50"><div class="no-print fixed inset-0 bg-black/50"></div>' +
        '<div class="modal-card bg-white" style="position:absolute;top:1rem;left:1rem;width:16rem;padding:1rem">' +
        '<div class="no-print">Dialog title bar</div>' +
        '<div class="printable-area"><p>إيصال قبض</p><p>Receipt total 125000</p></div></div></div>');`);
    await countAfterPrints(app);
    await page(script);
    previousTitle = await page("return document.title;");
  });

  after(async () => {
    await app?.stop();
    home?.remove();
  });

  /** Starts printDocument; resolves once the dialog is up, checking the page is ready for paper then. */
  async function startPrint() {
    await page(`window.__afterPrints = 0; window.__printDocument(arguments[0], "printing-receipt");`, printTitle);
    x11("wait", dialogTitle);
    await sleep(300);
    assert.deepEqual(await state(), { title: printTitle, isolated: true, afterPrints: 0 }, "while the dialog is open");
  }

  async function restored() {
    await waitFor(async () => (await state()).afterPrints > 0, { what: "the after-print event" });
    await sleep(500); // a second event would come meanwhile
    assert.deepEqual(await state(), { title: previousTitle, isolated: false, afterPrints: 1 });
    assert.equal(x11("count", dialogTitle), "0");
  }

  test("Print to File leaves a PDF of the receipt alone; the title and the body class come back after it", async () => {
    await startPrint();
    screenPng(join(resultsDir, "print-dialog.png"));
    await pressPrint(app);
    const pdf = join(documents, "output.pdf");
    await restored();
    assert.ok(existsSync(pdf) && statSync(pdf).size > 0, "a non-empty PDF");
    assert.equal(readFileSync(pdf, "latin1").slice(0, 5), "%PDF-");
    const text = pdfText(pdf);
    assert.match(text, /Receipt total 125000/);
    assert.match(text, /إيصال قبض/);
    for (const outside of [/Behind line/, /Dialog title bar/, /خروج/]) assert.doesNotMatch(text, outside);
    assert.equal(pdfInfo(pdf).pages, 1);
  });

  test("a cancelled print restores too, and a second request meanwhile opens no second dialog", async () => {
    await startPrint();
    await page("window.print();");
    await sleep(300);
    assert.equal(x11("count", dialogTitle), "1");
    x11("key", dialogTitle, "Escape");
    await restored();
  });

  test("a print that fails restores too, and the failure is written on standard error", async () => {
    rmSync(documents, { recursive: true }); // the file cannot be made
    await startPrint();
    await pressPrint(app);
    await restored();
    assert.match(app.output.stderr, /printing failed: .*output\.pdf.*No such file or directory/);
  });
});
