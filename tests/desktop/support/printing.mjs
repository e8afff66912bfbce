// Printing from the real program to a PDF: GTK's print dialog (untranslated under the tests' C
// locale) is driven to "Print to File", which writes output.pdf into the user's documents folder;
// the PDF is read back with poppler's tools and turned into pictures to be looked at.
import { spawnSync } from "node:child_process";
import { existsSync, mkdirSync, renameSync, statSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { waitFor, x11 } from "./program.mjs";

export const printDialogTitle = "Print";

/** Makes the home's documents folder, where "Print to File" writes; answers its path. */
export function documentsFolder(home) {
  const documents = join(home.root, "Documents");
  mkdirSync(documents, { recursive: true });
  writeFileSync(join(home.root, "config", "user-dirs.dirs"), `XDG_DOCUMENTS_DIR="${documents}"\n`);
  return documents;
}

/** Counts the page's after-print events from now on in window.__afterPrints. */
export async function countAfterPrints(app) {
  await app.session.execute(`window.__afterPrints = 0;
    if (!window.__countingAfterPrints) {
      window.__countingAfterPrints = true;
      addEventListener("afterprint", () => { window.__afterPrints += 1; });
    }`);
}

/**
 * Prints to file: `start` makes the page ask for the print; once the dialog is up, `whileOpen` may
 * look at the page; then the file printer is chosen and the print made. Resolves when the page has
 * had its after-print event and the PDF is written, with the PDF moved to `target` (so the next
 * print finds no file to replace).
 */
export async function printToFile(app, documents, target, { start, whileOpen } = {}) {
  await countAfterPrints(app);
  await start();
  x11("wait", printDialogTitle, 30000);
  await whileOpen?.();
  await pressPrint(app);
  await waitFor(async () => (await app.session.execute("return window.__afterPrints;")) > 0, {
    timeout: 60000,
    what: "the after-print event",
  });
  const pdf = join(documents, "output.pdf");
  await waitFor(() => existsSync(pdf) && statSync(pdf).size > 0, { timeout: 30000, what: "the PDF" });
  renameSync(pdf, target);
  return target;
}

/**
 * Chooses the file printer in the open dialog and presses Print; resolves once the dialog is gone.
 * The dialog lists its printers a moment after it shows, and until then Return prints nothing: the
 * keys are given again. The file printer is the only one, so Down always lands on it.
 */
export async function pressPrint(app) {
  const gone = async () =>
    x11("count", printDialogTitle) === "0" || (await app.session.execute("return window.__afterPrints;")) > 0;
  await waitFor(
    async () => {
      if (await gone()) return true;
      try {
        x11("key", printDialogTitle, "Down");
        x11("key", printDialogTitle, "Return");
      } catch {
        // the dialog went meanwhile
      }
      return waitFor(gone, { timeout: 2000, what: "the dialog to close" }).catch(() => false);
    },
    { timeout: 30000, what: "the print to be made" },
  );
}

/** The PDF's text; Arabic comes out in presentation forms between direction marks, folded back here. */
export function pdfText(file, { layout = false } = {}) {
  const result = spawnSync("pdftotext", ["-enc", "UTF-8", ...(layout ? ["-layout"] : []), file, "-"], { encoding: "utf8" });
  if (result.status !== 0) throw new Error(`pdftotext: ${result.stderr || result.error}`);
  return result.stdout.normalize("NFKC").replace(/[\u200e\u200f\u202a-\u202e]/g, "");
}

/** Each page's text, in order. */
export function pdfPageTexts(file) {
  return pdfText(file).split("\f").slice(0, -1);
}

/** The page count and the first page's size in points. */
export function pdfInfo(file) {
  const result = spawnSync("pdfinfo", ["-box", file], { encoding: "utf8" });
  if (result.status !== 0) throw new Error(`pdfinfo: ${result.stderr || result.error}`);
  const size = result.stdout.match(/^Page size:\s+([\d.]+) x ([\d.]+) pts/m);
  return { pages: Number(result.stdout.match(/^Pages:\s+(\d+)/m)?.[1]), width: Number(size?.[1]), height: Number(size?.[2]) };
}

/** Pictures of the PDF's pages beside it (NAME-1.png, ...), to be looked at. */
export function pdfPictures(file, dpi = 70) {
  spawnSync("pdftoppm", ["-png", "-r", String(dpi), file, file.replace(/\.pdf$/, "")]);
}
