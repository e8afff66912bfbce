// Enter in a one-line field of a dialog does what the form's main button does (its save, its
// confirmation), once and only while that button may be pressed: a running save has disabled it.
// Never in a multi-line field, a check box or a choice list, nor in a field that searches
// (`keepsEnter`). The main button carries `mainAction`; a part of a form with a button of its own
// (a new category beside the service's fields) is a `formPart`, whose button only its own fields
// press. Where the nearest part around a field holds several main buttons, which one is meant is
// not clear and Enter does nothing. `ModalShell` hands every key of its card to `saveOnEnter`.
import type { KeyboardEvent } from "react";

/** The mark of a form's main button. */
export const mainAction = { "data-main-action": "" } as const;

/** The mark of a part of a form with its own main button, pressed by Enter in the part's fields only. */
export const formPart = { "data-form-part": "" } as const;

/** The mark of a field (or a part of a form) whose Enter is not the form's: a search among rows. */
export const keepsEnter = { "data-keeps-enter": "" } as const;

/** The input types of a one-line field. */
const oneLine = new Set(["text", "number", "tel", "email", "password", "url", "search"]);

/** Whether `element` lies in `dialog` itself, not in a dialog of its own inside it. */
function inDialog(element: Element, dialog: Element): boolean {
  return element.closest("[role='dialog']") === dialog;
}

/** The main button that Enter in `field` presses, or null: the one of the nearest part around the field that holds one. */
export function mainActionFor(field: Element, dialog: Element): HTMLButtonElement | null {
  for (let area = field.parentElement; area !== null; area = area.parentElement) {
    const actions = [...area.querySelectorAll<HTMLButtonElement>("[data-main-action]")].filter((b) => {
      const part = b.closest("[data-form-part]");
      return inDialog(b, dialog) && (part === null || part.contains(field));
    });
    if (actions.length > 1) return null;
    if (actions.length === 1) return actions[0]!;
    if (area === dialog) return null;
  }
  return null;
}

/** A dialog card's key handler: Enter in a one-line field presses the form's main button. */
export function saveOnEnter(event: KeyboardEvent<HTMLElement>): void {
  if (event.key !== "Enter" || event.defaultPrevented || event.nativeEvent.isComposing) return;
  if (event.shiftKey || event.altKey || event.ctrlKey || event.metaKey) return;
  const field = event.target;
  if (!(field instanceof HTMLInputElement) || !oneLine.has(field.type) || field.readOnly) return;
  const dialog = event.currentTarget;
  if (!inDialog(field, dialog) || field.closest("[data-keeps-enter]")) return;
  const action = mainActionFor(field, dialog);
  if (action === null) return;
  event.preventDefault();
  if (!action.disabled) action.click();
}
