// Printing through the web view: a title for the paper and, for isolated prints, a class on the body
// that the style sheet uses to show only one area. Both are undone after the print was really made.
import { appTitle } from "../branding";

export type PrintIsolation = "printing-receipt" | "printing-statement" | "printing-board";

/**
 * Prints the page. The title and the body class are restored by the after-print event, which both
 * Chromium and WebKitGTK fire once the print has been made; a print function that returns only after
 * the print (as window.print does in both) restores at once too. Restoring twice is harmless.
 */
let pendingRestore: (() => void) | null = null;

export function printDocument(title: string, isolation?: PrintIsolation): void {
  // A print cancelled in its dialog fires no after-print event in WebKitGTK: undo it now.
  pendingRestore?.();
  const previousTitle = document.title;
  document.title = title;
  if (isolation) document.body.classList.add(isolation);
  let restored = false;
  const restore = () => {
    if (restored) return;
    restored = true;
    if (pendingRestore === restore) pendingRestore = null;
    window.removeEventListener("afterprint", restore);
    document.title = previousTitle || appTitle;
    if (isolation) document.body.classList.remove(isolation);
  };
  pendingRestore = restore;
  window.addEventListener("afterprint", restore);
  try {
    window.print();
  } finally {
    if (printReturnsAfterPrinting()) restore();
  }
}

/**
 * WebKitGTK's print() returns as soon as its print dialog has been shown, while the page is still
 * being laid out for paper; restoring then would print the unisolated page. It fires afterprint once
 * the operation ends, so there only the event restores. Chromium's print() blocks until done.
 */
function printReturnsAfterPrinting(): boolean {
  const agent = navigator.userAgent;
  return !(/AppleWebKit/.test(agent) && !/Chrome|Chromium/.test(agent));
}
