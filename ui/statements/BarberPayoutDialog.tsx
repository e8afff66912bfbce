// The payout of a barber's dues: one cash row out of the drawer. The dialog keeps one id for its
// attempts, so a payout whose answer was lost is found (and not paid again) before any retry; after
// a failure the page reads what she was paid again, so the outstanding due shown is the stored one.
import { useState } from "react";
import { baseCurrency } from "../core/money";
import type { DateRange } from "../core/period";
import type { Barber } from "../core/store";
import { newId } from "../core/time";
import { appStore, useAppStore } from "../frame/appStore";
import { AmountCurrencyField, DialogActions, FormMessage, missingRateText, NumberField, parseTypedNumber, rateFor, refusalLinesAt, TextField, useSave } from "../frame/kit";
import { formatMoney, formatRate } from "../frame/widgets/formatMoney";
import { ModalShell } from "../frame/widgets/ModalShell";
import { DateField } from "../frame/widgets/DateInput";
import { carryAmount, checkPayout, payoutSyp, type PayoutValues } from "./barberFigures";
import { payoutRecorded } from "./statementReads";
import { Remainder } from "./StatementParts";

export const payoutFailedText = "تعذّر تسجيل الدفعة — أُعيدت قراءة المتبقّي، راجعيه قبل إعادة المحاولة";

export interface BarberPayoutDialogProps {
  barber: Barber;
  range: DateRange;
  /** Her outstanding due for the period; null while it is read again. */
  outstanding: number | null;
  today: string;
  onClose: () => void;
  /** The payout is recorded. */
  onPaid: () => void;
  /** A payout failed: what she was paid is to be read again. */
  onStale: () => void;
}

export function BarberPayoutDialog({ barber, outstanding, today, onClose, onPaid, onStale }: BarberPayoutDialogProps) {
  const { currencies, exchangeRates } = useAppStore((s) => ({ currencies: s.currencies, exchangeRates: s.exchangeRates }));
  const [payoutId] = useState(newId);
  const [v, setV] = useState<PayoutValues>(() => ({
    amount: String(outstanding !== null && outstanding > 0 ? outstanding : 0),
    currency: baseCurrency,
    rate: "1",
    date: today,
    notes: "",
  }));
  const save = useSave(refusalLinesAt.payout, [v, exchangeRates]);
  const suggested = rateFor(v.currency, exchangeRates);
  const syp = payoutSyp(v);
  const typedAmount = parseTypedNumber(v.amount) ?? 0;
  const set = <K extends keyof PayoutValues>(key: K, value: PayoutValues[K]) => setV((old) => ({ ...old, [key]: value }));

  const chooseCurrency = (code: string) =>
    setV((old) => {
      const rate = rateFor(code, exchangeRates);
      const oldRate = old.currency === baseCurrency ? 1 : parseTypedNumber(old.rate);
      return {
        ...old,
        currency: code,
        rate: rate === null ? "" : String(rate),
        amount: carryAmount(old.amount, { currency: old.currency, rate: oldRate }, { currency: code, rate }),
      };
    });

  const submit = () =>
    save.run(async () => {
      const checked = checkPayout(v);
      if (!checked.ok) return checked.message;
      const { amount, currency, rate, date, notes } = checked.value;
      const state = appStore.getState();
      try {
        await state.payBarber({ barber_id: barber.id, amount, currency, exchange_rate: rate, date, notes, payout_id: payoutId });
      } catch (error) {
        // The row may have been written though its answer never came back.
        if (await payoutRecorded(appStore.getState(), payoutId).catch(() => false)) {
          onPaid();
          return null;
        }
        onStale();
        throw error;
      }
      onPaid();
      return null;
    });

  return (
    <ModalShell title={`تسوية مستحقات: ${barber.name}`} onClose={onClose}>
      <div className="flex flex-col gap-3 p-5 text-sm" data-testid="payout">
        <div className="rounded-xl bg-slate-50 p-3">
          <div>
            المتبقّي بعد التسويات: <Remainder outstanding={outstanding} testId="payout-outstanding" settledMark={false} />
          </div>
          <p className="mt-1 text-xs text-slate-500">تُسجَّل الدفعة كحركة في صندوق الحركات المالية وتُخصم من مستحق الصانعة ضمن الفترة.</p>
        </div>
        <div className="grid grid-cols-2 gap-3">
          <AmountCurrencyField
            amountLabel="المبلغ *"
            amount={v.amount}
            currency={v.currency}
            currencies={currencies}
            onAmountChange={(t) => set("amount", t)}
            onCurrencyChange={chooseCurrency}
            autoFocus
          />
        </div>
        {v.currency !== baseCurrency && (
          <div className="flex flex-col gap-1">
            <NumberField label="سعر الصرف" value={v.rate} onChange={(t) => set("rate", t)} />
            <p className="text-xs text-slate-600" data-testid="payout-conversion">
              {suggested === null
                ? missingRateText
                : `= ${syp === null ? "—" : formatMoney(syp)} (السعر المقترح: ${formatRate(suggested)})`}
            </p>
          </div>
        )}
        <DateField label="التاريخ" value={v.date} onChange={(d) => set("date", d)} />
        <TextField label="ملاحظات" value={v.notes} placeholder="اختياري" onChange={(t) => set("notes", t)} />
        <FormMessage state={save} failedText={payoutFailedText} />
        <DialogActions
          tone="primary"
          confirmLabel="تأكيد الدفع"
          busyLabel="جارٍ الحفظ…"
          busy={save.saving}
          confirmDisabled={!(typedAmount > 0)}
          onConfirm={() => void submit()}
          onCancel={onClose}
        />
      </div>
    </ModalShell>
  );
}
