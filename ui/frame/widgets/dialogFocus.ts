// Keyboard focus of a dialog: it takes the focus when it opens (its first field, else its first
// button), keeps Tab and Shift+Tab among its own controls, takes the focus back when the control
// that held it goes away (a step replaced, the receipt after the form), and on closing gives it
// back to what opened it (or, when that is gone, to the nearest part of the page around it that is
// still there). Of dialogs open one over another only the top one holds the keyboard. No key
// closes a dialog.
import { useEffect, useState, type RefObject } from "react";

const focusable = [
  "a[href]",
  "button:not([disabled])",
  "input:not([disabled]):not([type=hidden])",
  "select:not([disabled])",
  "textarea:not([disabled])",
  "[tabindex]:not([tabindex='-1'])",
].join(",");
const fields = "input:not([disabled]):not([type=hidden]), select:not([disabled]), textarea:not([disabled])";

/** Open dialogs, the top one last. */
const openDialogs: HTMLElement[] = [];

function shown(element: Element): boolean {
  return element.getClientRects().length > 0;
}

/** The controls of `root` that Tab reaches, in document order. */
export function tabStops(root: ParentNode): HTMLElement[] {
  return [...root.querySelectorAll<HTMLElement>(focusable)].filter((el) => el.tabIndex >= 0 && shown(el));
}

/** Where a dialog's focus starts: its first field, else its first control, inside `content`. */
export function firstStop(content: ParentNode): HTMLElement | undefined {
  return [...content.querySelectorAll<HTMLElement>(fields)].find(shown) ?? tabStops(content)[0];
}

function isTop(dialog: HTMLElement): boolean {
  return openDialogs[openDialogs.length - 1] === dialog;
}

/** The parents of an element, nearest first, up to the body. */
function parentsOf(element: Element | null): Element[] {
  const parents: Element[] = [];
  for (let el = element?.parentElement ?? null; el && el !== document.body; el = el.parentElement) parents.push(el);
  return parents;
}

/** Gives the focus back to the opener, or to the first control of the nearest part of the page still there. */
function giveBack(opener: Element | null, parents: readonly Element[]) {
  if (opener instanceof HTMLElement && opener.isConnected) {
    opener.focus();
    return;
  }
  for (const parent of parents) {
    if (!parent.isConnected) continue;
    const stop = tabStops(parent).find((el) => !el.closest("[aria-modal='true']"));
    if (stop) {
      stop.focus();
      return;
    }
  }
}

/**
 * Holds the keyboard inside `dialog` while it is mounted; `content` (default: the dialog) is where
 * the first field is looked for (a title bar's close button comes before it).
 */
export function useDialogFocus(dialog: RefObject<HTMLElement | null>, content?: RefObject<HTMLElement | null>) {
  // What had the focus before the dialog, read while rendering, before a field of the dialog takes
  // it by itself (autoFocus).
  const [rendered] = useState(() => (typeof document === "undefined" ? null : document.activeElement));
  useEffect(() => {
    const card = dialog.current;
    if (!card) return;
    const start = () => content?.current ?? card;
    // By now a dialog closed in the same step (the one this one follows) has given the focus back
    // to its own opener, which is then this one's too.
    const now = document.activeElement;
    const opener = now !== null && now !== document.body && !card.contains(now) ? now : rendered;
    const parents = parentsOf(opener);
    openDialogs.push(card);
    if (!card.contains(document.activeElement)) firstStop(start())?.focus();

    const onKey = (event: KeyboardEvent) => {
      if (event.key !== "Tab" || !isTop(card)) return;
      const stops = tabStops(card);
      if (stops.length === 0) {
        event.preventDefault();
        return;
      }
      const first = stops[0]!;
      const last = stops[stops.length - 1]!;
      const active = document.activeElement;
      const inside = active instanceof HTMLElement && card.contains(active);
      if (!inside || (event.shiftKey ? active === first : active === last)) {
        event.preventDefault();
        (event.shiftKey ? last : first).focus();
      }
    };
    // A control removed while it had the focus leaves it on the page's body: the dialog takes it
    // back (a click on the dialog's text, which also leaves it there, is left alone).
    let held: Element | null = card.contains(document.activeElement) ? document.activeElement : null;
    const onFocusIn = (event: FocusEvent) => {
      held = event.target instanceof Element ? event.target : null;
    };
    const observer = new MutationObserver(() => {
      if (!isTop(card) || held === null || held.isConnected) return;
      const active = document.activeElement;
      if (active === null || active === document.body) firstStop(start())?.focus();
    });
    observer.observe(card, { childList: true, subtree: true });
    card.addEventListener("focusin", onFocusIn);
    document.addEventListener("keydown", onKey, true);
    return () => {
      card.removeEventListener("focusin", onFocusIn);
      document.removeEventListener("keydown", onKey, true);
      observer.disconnect();
      const at = openDialogs.lastIndexOf(card);
      if (at >= 0) openDialogs.splice(at, 1);
      // Only a dialog that held the keyboard gives it back (one under another keeps it there).
      const active = document.activeElement;
      if (openDialogs.length === 0 || active === null || active === document.body || card.contains(active)) giveBack(opener, parents);
    };
  }, [dialog, content, rendered]);
}
