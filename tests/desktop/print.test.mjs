// Printing in the real window: the page's print request opens GTK's print dialog for the window
// while the page stays as it is to be printed; "Print to File" leaves a PDF of the isolated receipt
// alone; and whether the print is made, cancelled or fails, the page gets one after-print event,
// on which the interface's own printDocument (bundled from ui/ for the test) restores the title and
// the body class.
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { existsSync, mkdirSync, readFileSync, rmSync, statSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";
import { build } from "vite";
import { makeHome, repo, resultsDir, screenPng, sleep, startProgram, waitFor, x11 } from "./support/program.mjs";

mkdirSync(resultsDir, { recursive: true });

// GTK's print dialog, untranslated under the tests' C locale.
const dialogTitle = "Print";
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

/** The PDF's text; Arabic comes out in presentation forms between direction marks, folded back here. */
function pdfText(file) {
  const result = spawnSync("pdftotext", ["-enc", "UTF-8", file, "-"], { encoding: "utf8" });
  if (result.status !== 0) throw new Error(`pdftotext: ${result.stderr || result.error}`);
  return result.stdout.normalize("NFKC").replace(/[\u200e\u200f\u202a-\u202e]/g, "");
}

function pdfPages(file) {
  const result = spawnSync("pdfinfo", [file], { encoding: "utf8" });
  if (result.status !== 0) throw new Error(`pdfinfo: ${result.stderr || result.error}`);
  return Number(result.stdout.match(/^Pages:\s+(\d+)/m)?.[1]);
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
    documents = join(home.root, "Documents");
    mkdirSync(documents);
    writeFileSync(join(home.root, "config", "user-dirs.dirs"), `XDG_DOCUMENTS_DIR="${documents}"\n`);
    const script = await printDocumentScript();
    app = await startProgram(home);

    // The main layout after the first start, a long page behind a printable receipt dialog.
    await waitFor(
      async () => {
        await page(`document.querySelector('[data-testid="splash"]')?.click();`);
        return page(`return !!document.querySelector('[data-testid="login-screen"]');`);
      },
      { what: "the login screen" },
    );
    const press = async (pin) => {
      for (const key of pin) {
        await page(`document.querySelector('[data-testid="pin-keypad"] button[aria-label="' + arguments[0] + '"]').click();`, key);
        await sleep(30);
      }
    };
    await press("2468");
    await waitFor(
      () => page(`return document.querySelector('[data-testid="login-prompt"]').textContent === "أعيدي إدخال الرمز نفسه للتأكيد";`),
      { what: "the repeat prompt" },
    );
    await press("2468");
    await waitFor(() => page(`return !!document.querySelector('[data-testid="sidebar"]');`), { what: "the main layout" });
    await page(`
      const main = document.querySelector("main");
      for (let i = 0; i < 120; i++) main.insertAdjacentHTML("beforeend", "<p>Behind line " + i + " سطر خلفي</p>");
      document.body.insertAdjacentHTML("beforeend",
        '<div class="modal-shell fixed inset-0 z-50"><div class="no-print fixed inset-0 bg-black/50"></div>' +
        '<div class="modal-card bg-white" style="position:absolute;top:1rem;left:1rem;width:16rem;padding:1rem">' +
        '<div class="no-print">Dialog title bar</div>' +
        '<div class="printable-area"><p>إيصال قبض</p><p>Receipt total 125000</p></div></div></div>');
      window.__afterPrints = 0;
      addEventListener("afterprint", () => { window.__afterPrints += 1; });`);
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
    x11("key", dialogTitle, "Down"); // the only printer: Print to File
    x11("key", dialogTitle, "Return");
    const pdf = join(documents, "output.pdf");
    await restored();
    assert.ok(existsSync(pdf) && statSync(pdf).size > 0, "a non-empty PDF");
    assert.equal(readFileSync(pdf, "latin1").slice(0, 5), "%PDF-");
    const text = pdfText(pdf);
    assert.match(text, /Receipt total 125000/);
    assert.match(text, /إيصال قبض/);
    for (const outside of [/Behind line/, /Dialog title bar/, /خروج/]) assert.doesNotMatch(text, outside);
    assert.equal(pdfPages(pdf), 1);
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
    x11("key", dialogTitle, "Down");
    x11("key", dialogTitle, "Return");
    await restored();
    assert.match(app.output.stderr, /printing failed: .*output\.pdf.*No such file or directory/);
  });
});
