// Whether the page is being printed, for what a screen pages or folds but the paper shows whole.
import { useEffect, useState } from "react";
import { flushSync } from "react-dom";

/**
 * True from the before-print event (drawn at once, before the print is laid out) until the
 * after-print event. `beforePrint` does the same for a print the page starts itself, since the
 * desktop shell's print() lays the page out without a before-print event of its own.
 */
export function usePrinting(): [printing: boolean, beforePrint: () => void] {
  const [printing, setPrinting] = useState(false);
  const beforePrint = () => flushSync(() => setPrinting(true));
  useEffect(() => {
    const before = () => flushSync(() => setPrinting(true));
    const after = () => setPrinting(false);
    window.addEventListener("beforeprint", before);
    window.addEventListener("afterprint", after);
    return () => {
      window.removeEventListener("beforeprint", before);
      window.removeEventListener("afterprint", after);
    };
  }, []);
  return [printing, beforePrint];
}
