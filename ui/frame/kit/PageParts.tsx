// The pieces every page and form shares: the page header with its add button, the empty-list box,
// labelled fields and card buttons.
import { useId, type ReactNode } from "react";
import type { PageId } from "../../core/access";
import { PageTitle } from "../pages/PageTitle";
import { fieldClass } from "./NumberField";
import { phoneFieldClass } from "../widgets/PhoneText";

export function PageHeader({ page, children }: { page: PageId; children?: ReactNode }) {
  return (
    <div className="mb-4 flex flex-wrap items-start justify-between gap-3">
      <div className="[&>div]:mb-0">
        <PageTitle page={page} />
      </div>
      <div className="flex items-center gap-3">{children}</div>
    </div>
  );
}

export function AddButton({ label, onClick }: { label: string; onClick: () => void }) {
  return (
    <button
      type="button"
      onClick={onClick}
      className="rounded-xl bg-primary px-4 py-2 text-sm font-bold text-white shadow-sm hover:bg-primary-dark"
    >
      {label}
    </button>
  );
}

export function EmptyBox({ icon, text }: { icon: string; text: string }) {
  return (
    <div className="rounded-2xl border border-dashed border-slate-300 bg-white px-4 py-10 text-center text-slate-500">
      <div className="mb-2 text-4xl">{icon}</div>
      <p>{text}</p>
    </div>
  );
}

export interface TextFieldProps {
  label: string;
  value: string;
  onChange: (text: string) => void;
  placeholder?: string;
  dir?: "ltr" | "rtl";
  autoFocus?: boolean;
  multiline?: boolean;
  /** A phone: drawn left to right in the order typed, with the phone keyboard. */
  phone?: boolean;
}

export function TextField({ label, value, onChange, placeholder, dir, autoFocus, multiline, phone = false }: TextFieldProps) {
  return (
    <label className="flex flex-col gap-1">
      <span className="text-sm font-bold text-slate-700">{label}</span>
      {multiline ? (
        <textarea
          rows={2}
          className={fieldClass}
          value={value}
          placeholder={placeholder}
          onChange={(e) => onChange(e.target.value)}
        />
      ) : (
        <input
          className={phone ? `${fieldClass} ${phoneFieldClass(value)}` : fieldClass}
          dir={phone ? "ltr" : dir}
          inputMode={phone ? "tel" : undefined}
          value={value}
          placeholder={placeholder}
          autoFocus={autoFocus}
          onChange={(e) => onChange(e.target.value)}
        />
      )}
    </label>
  );
}

export function CardButton({ label, onClick, danger, title }: { label: string; onClick: () => void; danger?: boolean; title?: string }) {
  return (
    <button
      type="button"
      title={title}
      aria-label={title}
      onClick={(e) => {
        e.stopPropagation();
        onClick();
      }}
      className={`rounded-lg border px-3 py-1 text-xs font-bold ${
        danger ? "border-red-200 bg-white text-red-600 hover:bg-red-50" : "border-slate-300 bg-white text-slate-700 hover:bg-slate-50"
      }`}
    >
      {label}
    </button>
  );
}

export interface SelectFieldProps {
  label: string;
  value: string;
  onChange: (value: string) => void;
  options: readonly (readonly [value: string, label: string])[];
}

/** A labelled choice (the label names it by reference, so its chosen option is not part of the name). */
export function SelectField({ label, value, onChange, options }: SelectFieldProps) {
  const id = useId();
  return (
    <div className="flex flex-col gap-1">
      <label htmlFor={id} className="text-sm font-bold text-slate-700">
        {label}
      </label>
      <select id={id} className={fieldClass} value={value} onChange={(e) => onChange(e.target.value)}>
        {options.map(([v, text]) => (
          <option key={v} value={v}>
            {text}
          </option>
        ))}
      </select>
    </div>
  );
}
