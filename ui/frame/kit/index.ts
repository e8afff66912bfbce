// The screens' kit: what every form of every area uses, so that they behave alike.
//
// - Rates: `rateFor(code, rates)` / `useRate(code)` answer 1 for SYP, the newest stored rate above 0
//   for another currency, else null. A null rate refuses the save with `missingRateText`
//   ("حدّد سعر الصرف أولاً"); a foreign amount is never valued at 1.
// - Numbers: `NumberField` keeps the typed text (Arabic-script digits accepted); the form reads it on
//   save with `readNumber(text, rule)` / `readNumbers([...])`, whose rules (min, max, whole, what an
//   empty field means) are checked there and answered with a line that names the field.
//   `AmountCurrencyField` is an amount beside its currency choice; `narrowField(width)` a field of a
//   fixed width in a row of fields.
// - Saving: `useSave(refusalLines)` runs one save at a time (a double click writes once) and keeps
//   its state; a save step may answer a check's line to stop before writing. `SaveButton` is
//   disabled while its save runs; `FormMessage` shows the check's line, a store refusal's Arabic
//   line for the screen's place alone (trying again cannot help), or "تعذّر الحفظ — حاولي مجدداً"
//   with the failure's own message. The form's input is never cleared.
// - Refusals: `refusalTable` gives each store refusal's line by its code, the common one and the
//   ones a place says in its own words; `refusalLinesAt[place]` is what a place shows and
//   `refusalLine(error, lines)` turns a failure into its line (null when it is none of them, for
//   the screen's own failure line).
// - Page pieces: `PageHeader` (the page's title with its buttons), `AddButton`, `EmptyBox`, the
//   labelled `TextField` and `SelectField`, `CardButton`, and `ToggleChip` (a toggle button in one
//   of `toggleLooks`, or a screen's own look).
// - Figures: `FigureTile` is a figure on a tile of a report, a statement or the cash box (a label,
//   an icon beside it where given, the figure, a line under it), in one of the `FigureTone`s by what
//   the figure means (neutral, good, bad, warn); `toneClass(tone)` colours a figure drawn outside a
//   tile the same way, and `signTone(amount)` is the tone of a net or a difference.
// - Periods: `PeriodPicker` is the period of every report and statement: its buttons (one pressed,
//   or none), the first and last day typed where the page shows them, and a note that sets it in a
//   card.
// - Reads: `useKeyedRead(read, key)` reads again whenever the key (the read's inputs) changes or on
//   `reload`, drops a late answer, and never hands out one key's answer under another.
//   `useChangeCount(value)` keys a read on a value kept by identity (the store's rows, the adapter).
// - `DialogActions`: a dialog's action button (its busy text, disabled while it runs) beside "إلغاء".
// - Enter: `SaveButton` and `DialogActions`' action are a form's main button (`mainAction`); Enter in
//   a one-line field of a dialog presses it (`saveOnEnter`, which `ModalShell` runs), never while it
//   is disabled, nor in a multi-line field or a search field (`keepsEnter`); a part of a form with
//   its own button (`formPart`) takes the Enter of its own fields.
// - `TypedWordDialog`: the final step of an operation that replaces or destroys data; its button is
//   enabled only while the fixed word is typed (blanks around it allowed).
export { AmountCurrencyField, NumberField, fieldClass, narrowField, type CurrencyOption } from "./NumberField";
export { CancelButton, DialogActions, type DialogActionsProps } from "./DialogActions";
export { formPart, keepsEnter, mainAction, saveOnEnter } from "./enterSaves";
export { FigureTile, signTone, toneClass, type FigureTileProps, type FigureTone } from "./FigureTile";
export { FormMessage, SaveButton } from "./FormMessage";
export {
  AddButton,
  CardButton,
  EmptyBox,
  PageHeader,
  SelectField,
  TextField,
  type SelectFieldProps,
  type TextFieldProps,
} from "./PageParts";
export { PeriodPicker, type PeriodDates, type PeriodPickerProps } from "./PeriodPicker";
export { ToggleChip, toggleLooks, type ToggleChipProps, type ToggleLook } from "./ToggleChip";
export { TypedWordDialog } from "./TypedWordDialog";
export { missingRateText, rateFor, type RateRow } from "./rates";
export { numberText, parseTypedNumber, readNumber, readNumbers, type NumberReading, type NumberRule } from "./numbers";
export {
  failureReason,
  refusalReason,
  idleSave,
  SaveGate,
  saveFailedText,
  typedWordMatches,
  type SaveState,
  type SaveStep,
} from "./save";
export {
  customerDeletionReasons, deleteLockedText, refusalCode, refusalLine, refusalLinesAt, refusalPlaces, refusalTable, type RefusalFacts, type RefusalLine, type RefusalLines, type RefusalPlace,
} from "./refusalLines";
export { useChangeCount, useKeyedRead, type KeyedRead } from "./useKeyedRead";
export { useRate } from "./useRate";
export { useSave, type SaveHandle } from "./useSave";
