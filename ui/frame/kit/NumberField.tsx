// Typed number fields. They hold the text as typed (Arabic-script digits included); the form reads
// it with `readNumber` when it saves, so the range is checked however the value was entered.
import { useId, type FocusEvent, type Ref } from "react";
import { currencySymbol } from "../widgets/formatMoney";

export const fieldClass =
  "w-full rounded-lg border border-slate-300 bg-white px-3 py-2 text-sm focus:outline-none focus:ring-2 focus:ring-primary-light";

/** A field of a fixed width in a row of fields (the kit's field class is full width). */
export function narrowField(width: string): string {
  return `${fieldClass.replace("w-full", "")} ${width}`;
}

export interface NumberFieldProps {
  label?: string;
  value: string;
  onChange: (text: string) => void;
  placeholder?: string;
  /** Whole numbers only: the numeric keyboard without a decimal sign. */
  whole?: boolean;
  className?: string;
  /** The field's accessible name when it has no visible label. */
  ariaLabel?: string;
  autoFocus?: boolean;
  /** Enter in the field (the form's main action). */
  onEnter?: () => void;
  inputRef?: Ref<HTMLInputElement>;
}

function selectAll(event: FocusEvent<HTMLInputElement>) {
  const field = event.currentTarget;
  requestAnimationFrame(() => field.select());
}

export function NumberField({ label, value, onChange, placeholder, whole, className = "", ariaLabel, autoFocus, onEnter, inputRef }: NumberFieldProps) {
  const id = useId();
  const input = (
    <input
      id={id}
      ref={inputRef}
      dir="ltr"
      type="text"
      inputMode={whole ? "numeric" : "decimal"}
      autoComplete="off"
      className={`${fieldClass} text-right ${className}`}
      value={value}
      placeholder={placeholder}
      aria-label={label ? undefined : ariaLabel}
      autoFocus={autoFocus}
      onFocus={selectAll}
      onChange={(e) => onChange(e.target.value)}
      onKeyDown={
        onEnter &&
        ((e) => {
          if (e.key !== "Enter" || e.nativeEvent.isComposing) return;
          e.preventDefault();
          onEnter();
        })
      }
    />
  );
  if (!label) return input;
  return (
    <div className="flex flex-col gap-1">
      <label htmlFor={id} className="text-sm font-bold text-slate-700">
        {label}
      </label>
      {input}
    </div>
  );
}

export interface CurrencyOption {
  code: string;
  name: string;
}

export interface AmountCurrencyFieldProps {
  amountLabel: string;
  currencyLabel?: string;
  amount: string;
  currency: string;
  currencies: readonly CurrencyOption[];
  onAmountChange: (text: string) => void;
  onCurrencyChange: (code: string) => void;
  placeholder?: string;
  autoFocus?: boolean;
}

/** An amount and the currency it is typed in, side by side. */
export function AmountCurrencyField({
  amountLabel,
  currencyLabel = "العملة",
  amount,
  currency,
  currencies,
  onAmountChange,
  onCurrencyChange,
  placeholder = "0",
  autoFocus,
}: AmountCurrencyFieldProps) {
  const currencyId = useId();
  const known = currencies.some((c) => c.code === currency);
  return (
    <>
      <NumberField label={amountLabel} value={amount} onChange={onAmountChange} placeholder={placeholder} autoFocus={autoFocus} />
      <div className="flex flex-col gap-1">
        <label htmlFor={currencyId} className="text-sm font-bold text-slate-700">
          {currencyLabel}
        </label>
        <select id={currencyId} className={fieldClass} value={currency} onChange={(e) => onCurrencyChange(e.target.value)}>
          {!known && <option value={currency}>{currencySymbol(currency)}</option>}
          {currencies.map((c) => (
            <option key={c.code} value={c.code}>
              {c.name}
            </option>
          ))}
        </select>
      </div>
    </>
  );
}
