// Whether the page is being printed, for what a screen pages or folds but the paper shows whole.
import { useEffect, useState } from "react";
import { flushSync } from "react-dom";
import { printStartEvent } from "./printDocument";

/**
 * True from the before-print event (or `printStartEvent`) until the after-print event; the page is
 * drawn at once in the first, before the print is laid out.
 */
export function usePrinting(): boolean {
  const [printing, setPrinting] = useState(false);
  useEffect(() => {
    const before = () => flushSync(() => setPrinting(true));
    const after = () => setPrinting(false);
    window.addEventListener("beforeprint", before);
    window.addEventListener(printStartEvent, before);
    window.addEventListener("afterprint", after);
    return () => {
      window.removeEventListener("beforeprint", before);
      window.removeEventListener(printStartEvent, before);
      window.removeEventListener("afterprint", after);
    };
  }, []);
  return printing;
}
