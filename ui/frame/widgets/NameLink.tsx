// A name that opens something (a customer's statement, a barber's page): plain text without a handler.
import type { ReactNode } from "react";

export interface NameLinkProps {
  onOpen?: () => void;
  hint: string;
  disabledReason?: string;
  children: ReactNode;
  className?: string;
}

export function NameLink({ onOpen, hint, disabledReason, children, className = "" }: NameLinkProps) {
  if (!onOpen) return <span className={className}>{children}</span>;
  const disabled = disabledReason !== undefined && disabledReason !== "";
  return (
    <button
      type="button"
      aria-label={hint}
      title={disabled ? disabledReason : hint}
      disabled={disabled}
      onClick={onOpen}
      className={`text-right ${
        disabled
          ? "cursor-not-allowed text-slate-400"
          : "hover:text-primary hover:underline focus-visible:text-primary focus-visible:underline"
      } ${className}`}
    >
      {children}
    </button>
  );
}
