// Number fields are typed, never spun: the wheel over one does nothing, and focusing one selects its
// text so that typing replaces the value. Installed once for the life of the page.

function isNumberField(target: EventTarget | null): target is HTMLInputElement {
  return target instanceof HTMLInputElement && target.type === "number";
}

export function blockWheelOnNumberInputs(event: WheelEvent): void {
  if (isNumberField(event.target)) event.preventDefault();
}

export function selectNumberInputOnFocus(event: FocusEvent): void {
  const field = event.target;
  if (isNumberField(field)) requestAnimationFrame(() => field.select());
}

let installed = false;

export function installNumberInputHandlers(): void {
  if (installed) return;
  installed = true;
  window.addEventListener("wheel", blockWheelOnNumberInputs, { capture: true, passive: false });
  window.addEventListener("focusin", selectNumberInputOnFocus);
}
