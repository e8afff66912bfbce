// Small pieces the money pages share: a confirmation dialog whose button writes and the currencies
// of the salon as a choice.
import type { ReactNode } from "react";
import { useAppStore } from "../frame/appStore";
import { AmountCurrencyField, CancelButton, failureReason, fieldClass, FormMessage, parseTypedNumber, refusalLinesAt, refusalReason, SaveButton, saveFailedText, useSave, type CurrencyOption, type RefusalLines } from "../frame/kit";
import { showMessage } from "../frame/runtime";
import { ModalShell } from "../frame/widgets/ModalShell";
import { conversionLine } from "./moneyRules";

/**
 * A write started from a list's own button (no dialog to keep it): a failure is told in a message
 * box, a refusal by its reason alone.
 */
export async function report(step: () => Promise<void>, lines: RefusalLines = refusalLinesAt.money): Promise<void> {
  try {
    await step();
  } catch (error) {
    showMessage(refusalReason(error, lines) ?? `${saveFailedText}\n${failureReason(error, lines)}`);
  }
}

/** A question with a button that writes: disabled while it runs, the failure shown and the dialog kept. */
export function ConfirmDialog({ title, children, confirmLabel, onConfirm, onClose, failedText }: {
  title: string;
  children: ReactNode;
  confirmLabel: string;
  onConfirm: () => Promise<void>;
  onClose: () => void;
  failedText?: string;
}) {
  const save = useSave(refusalLinesAt.money);
  const confirm = () =>
    save.run(async () => {
      await onConfirm();
      onClose();
    });
  return (
    <ModalShell title={title} onClose={() => !save.saving && onClose()}>
      <div className="flex flex-col gap-4 text-sm">
        <div className="leading-relaxed text-slate-700">{children}</div>
        <FormMessage state={save} failedText={failedText} />
        <div className="flex gap-2">
          <SaveButton save={save} onClick={() => void confirm()} label={confirmLabel} />
          <CancelButton onClick={() => !save.saving && onClose()} />
        </div>
      </div>
    </ModalShell>
  );
}

export function useCurrencyOptions(): CurrencyOption[] {
  const currencies = useAppStore((s) => s.currencies);
  return currencies.map((c) => ({ code: c.code, name: c.name }));
}

/** "المبلغ *" beside its currency, and under them the SYP value at `rate` (or the missing-rate line). */
export function MoneyAmountField({ amount, currency, rate, onAmount, onCurrency }: {
  amount: string;
  currency: string;
  rate: number | null;
  onAmount: (text: string) => void;
  onCurrency: (code: string) => void;
}) {
  const currencies = useCurrencyOptions();
  const line = conversionLine(parseTypedNumber(amount), currency, rate);
  return (
    <>
      <div className="grid grid-cols-2 gap-3">
        <AmountCurrencyField amountLabel="المبلغ *" amount={amount} currency={currency} currencies={currencies} onAmountChange={onAmount} onCurrencyChange={onCurrency} />
      </div>
      {line && <p className="text-xs text-slate-600" data-testid="conversion-line">{line}</p>}
    </>
  );
}
