// Printing through the web view: a title for the paper and, for isolated prints, a class on the body
// that the style sheet uses to show only one area. Both are undone after the print was really made.
import { appTitle } from "../branding";

/**
 * Sent just before print() is called, so that a print the page starts finds what a screen pages or
 * folds drawn whole whatever the engine does first (and a replaced print() in tests as well).
 */
export const printStartEvent = "sorvane-print-start";

export type PrintIsolation = "printing-receipt" | "printing-statement" | "printing-board";

/**
 * Prints the page. The title and the body class are restored by the after-print event, which Chromium
 * fires once the print has been made and the desktop shell once its print has ended (made, cancelled
 * or failed); a print function that returns only after the print (Chromium's) restores at once too.
 * Restoring twice is harmless.
 */
let pendingRestore: (() => void) | null = null;

/**
 * `pageRule` is a page rule for this print alone (a receipt's narrow paper): a style sheet adopted
 * while it prints and dropped with the rest, since a page rule cannot be scoped to a body class.
 * It is built through the style sheet object model: the page's policy (style-src 'self') refuses
 * a style element written by the page, and the rule's length is the receipt's own.
 */
export function printDocument(title: string, isolation?: PrintIsolation, pageRule?: string): void {
  // A print whose end was never told (an engine without an after-print event for a cancelled
  // dialog) is undone now.
  pendingRestore?.();
  const previousTitle = document.title;
  document.title = title;
  if (isolation) document.body.classList.add(isolation);
  let pageSheet: CSSStyleSheet | null = null;
  if (pageRule) {
    pageSheet = new CSSStyleSheet();
    // Only there while the page prints, so it needs no print media query around it.
    pageSheet.replaceSync(pageRule);
    document.adoptedStyleSheets = [...document.adoptedStyleSheets, pageSheet];
  }
  let restored = false;
  const restore = () => {
    if (restored) return;
    restored = true;
    if (pendingRestore === restore) pendingRestore = null;
    window.removeEventListener("afterprint", restore);
    document.title = previousTitle || appTitle;
    if (isolation) document.body.classList.remove(isolation);
    if (pageSheet) document.adoptedStyleSheets = document.adoptedStyleSheets.filter((sheet) => sheet !== pageSheet);
  };
  pendingRestore = restore;
  window.addEventListener("afterprint", restore);
  // What a screen pages or folds is drawn whole before the print is laid out.
  window.dispatchEvent(new Event(printStartEvent));
  try {
    window.print();
  } finally {
    if (printReturnsAfterPrinting()) restore();
  }
}

/**
 * In the desktop program (WebKitGTK) window.print() is the shell's: it returns at once, before the
 * print dialog is answered and the page laid out for paper; restoring then would print the
 * unisolated page, so there only the after-print event restores. Chromium's print() blocks until done.
 */
function printReturnsAfterPrinting(): boolean {
  const agent = navigator.userAgent;
  return !(/AppleWebKit/.test(agent) && !/Chrome|Chromium/.test(agent));
}
