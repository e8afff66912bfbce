// What the debts and payables pages share: the list's filter and its reads (a page at a time; the
// payables' open rows are the store's), a line's amounts and buttons, the delete
// question, the one pay dialog (the exchange difference's sign follows the kind) and the amount,
// currency and rate fields of the edit dialogs.
import { useState, type ReactNode } from "react";
import { hasRepayments, isSettled, owedFigures, settlement, type OwedKind } from "../core/debtFigures";
import { baseCurrency, sypValue } from "../core/money";
import type { DebtRow, PayableRow } from "../core/records";
import { appStore } from "../frame/appStore";
import { isRefusal } from "../core/store/refusals";
import {
  AmountCurrencyField, CancelButton, deleteLockedText, DialogActions, FormMessage, NumberField, numberText, parseTypedNumber, rateFor, refusalLinesAt, ToggleChip, useChangeCount, useKeyedRead, useRate, useSave, type SaveHandle,
} from "../frame/kit";
import { Badge } from "../frame/widgets/Badge";
import { formatMoney, formatMoneyWithOriginal, formatRate } from "../frame/widgets/formatMoney";
import { ModalShell } from "../frame/widgets/ModalShell";
import { useCurrencyOptions } from "./MoneyParts";
import { owedPageSize, readOwedPage } from "./moneyReads";
import {
  belowPaidText, capToRest, checkTerms, deleteQuestion, differenceText, newestFirst, ofText, owedFilters, owedMoney, owedTexts, payRateLabel, readRepayment, recordedRateLabel, recordedRateNote, type OwedFilter, type OwedTerms,
} from "./owedRules";

export type OwedRowOf<K extends OwedKind> = K extends "debt" ? DebtRow : PayableRow;

/** The open tone of each kind: red for what customers owe, orange for what the salon owes. */
export const openTone: Readonly<Record<OwedKind, string>> = { debt: "text-red-600", payable: "text-orange-600" };

/**
 * The filtered list, newest first and a page at a time. With `open` given, the open rows are those
 * (the store's) and the paid ones are read by pages; with `open` null every row is read by pages,
 * again whenever `changed` is another value (the store's rows of the collection after a write).
 */
export function useOwedList<K extends OwedKind>(kind: K, open: readonly OwedRowOf<K>[] | null, changed?: unknown) {
  const [filter, setFilterState] = useState<OwedFilter>("open");
  const [limit, setLimit] = useState(owedPageSize);
  const [version, setVersion] = useState(0);
  const writes = useChangeCount(changed);
  const collection = kind === "debt" ? "debts" : "payables";
  const status = filter === "all" ? null : filter;
  const resident = open !== null && filter === "open";
  const read = useKeyedRead(
    () => (resident ? Promise.resolve({ rows: [], more: false }) : readOwedPage(appStore.getState().adapter, collection, open === null ? status : "paid", limit)),
    `${filter}|${limit}|${version}|${writes}`,
  );
  const readRows = (read.latest?.rows ?? []) as OwedRowOf<K>[];
  const reload = () => setVersion((v) => v + 1);
  const pages = {
    filter,
    setFilter: (next: OwedFilter) => {
      setFilterState(next);
      setLimit(owedPageSize);
    },
    loaded: resident || read.latest !== null,
    failed: read.failed,
    showMore: () => setLimit((n) => n + owedPageSize),
    reload,
    /** Another value after each reload or change: what a read beside the list is keyed on. */
    version: `${version}|${writes}`,
  };
  if (open === null) return { ...pages, rows: readRows, more: read.latest?.more ?? false };
  const shown = filter === "open" ? [...open] : filter === "paid" ? readRows : [...open, ...readRows];
  // The open rows are drawn a page at a time as the paid ones are read: a salon with years of open
  // debts would otherwise lay out every one of them before the page shows.
  const sorted = newestFirst(shown);
  return { ...pages, rows: sorted.slice(0, limit), more: sorted.length > limit || (filter !== "open" && (read.latest?.more ?? false)) };
}

export function OwedFilterBar({ filter, onChange }: { filter: OwedFilter; onChange: (filter: OwedFilter) => void }) {
  return (
    <div className="mb-4 flex flex-wrap gap-2" data-testid="owed-filters">
      {owedFilters.map(([value, label]) => (
        <ToggleChip key={value} chosen={filter === value} onClick={() => onChange(value)}>
          {label}
        </ToggleChip>
      ))}
    </div>
  );
}

export function StatusBadge({ kind, paid }: { kind: OwedKind; paid: boolean }) {
  return paid ? <Badge text="مسدد" colour="emerald" /> : <Badge text="مفتوح" colour={kind === "debt" ? "red" : "orange"} />;
}

/** The "من" text of a row: its SYP value with the amount in its own currency. */
export function ofAmount(row: DebtRow | PayableRow): string {
  return ofText(owedFigures(row), row.amount_syp);
}

/** A line's other side: the rest and, under it, what it was; then its buttons. */
export function OwedLineEnd({ kind, row, onPay, onEdit, onDelete }: { kind: OwedKind; row: DebtRow | PayableRow; onPay: () => void; onEdit: () => void; onDelete: () => void }) {
  const f = owedFigures(row);
  const paid = isSettled(row);
  // Something paid locks the currency and rate only: the amount, date and notes stay editable.
  const somethingPaid = hasRepayments(row);
  return (
    <div className="flex shrink-0 flex-col items-end gap-1 text-left">
      <div className={`text-sm font-bold ${paid ? "text-emerald-600" : openTone[kind]}`} data-testid="owed-rest">
        الباقي: {owedMoney(f, f.restSyp, f.rest)}
      </div>
      <div className="text-xs text-slate-500" data-testid="owed-of">من {ofAmount(row)}</div>
      <div className="mt-1 flex items-center gap-1">
        {!paid && (
          <button type="button" className="rounded-lg bg-primary px-3 py-1 text-xs font-bold text-white hover:bg-primary-dark" onClick={onPay}>
            سداد
          </button>
        )}
        <button
          type="button"
          className="rounded-lg px-1.5 py-1 hover:bg-slate-100"
          title={somethingPaid ? owedTexts[kind].editPaid : "تعديل"}
          aria-label="تعديل"
          onClick={onEdit}
        >
          ✏️
        </button>
        <button type="button" className="rounded-lg px-1.5 py-1 hover:bg-red-50" title="حذف" aria-label="حذف" onClick={onDelete}>
          🗑️
        </button>
      </div>
    </div>
  );
}

export function OwedLine({ testId, children }: { testId: string; children: ReactNode }) {
  return (
    <li data-owed={testId} className="flex items-start justify-between gap-3 rounded-xl border border-slate-200 bg-white p-3">
      {children}
    </li>
  );
}

/**
 * The delete question. A row of which something was paid is not deleted: the dialog says why and
 * offers no delete button (the store refuses it too).
 */
export function DeleteOwedDialog({ kind, row, party, onClose, onDeleted }: { kind: OwedKind; row: DebtRow | PayableRow; party?: string; onClose: () => void; onDeleted: () => void }) {
  const save = useSave(refusalLinesAt[kind]);
  const locked = hasRepayments(row);
  const remove = () =>
    save.run(async () => {
      const store = appStore.getState();
      if (kind === "debt") await store.deleteDebt(row.id);
      else await store.deletePayable(row.id);
      onDeleted();
      onClose();
    });
  return (
    <ModalShell title={owedTexts[kind].deleteTitle} onClose={() => !save.saving && onClose()}>
      <div className="flex flex-col gap-4 text-sm">
        {locked ? (
          <p role="alert" className="rounded-lg border border-amber-200 bg-amber-50 px-3 py-2 leading-relaxed text-amber-800">
            {deleteLockedText(kind, !isSettled(row))}
          </p>
        ) : (
          <p className="leading-relaxed text-slate-700">{deleteQuestion(kind, ofAmount(row), party)}</p>
        )}
        <FormMessage state={save} />
        {locked ? (
          <div>
            <CancelButton onClick={onClose} />
          </div>
        ) : (
          <DialogActions confirmLabel="نعم، احذف" onConfirm={() => void remove()} onCancel={onClose} busy={save.saving} />
        )}
      </div>
    </ModalShell>
  );
}

/**
 * The one pay dialog of debts and payables: the amount in the row's currency (starting at the rest,
 * never above it) and, for another currency than SYP, the rate at payment with the SYP value and
 * the exchange difference against the recorded rate. A repayment the store did not book says why.
 */
export function PayOwedDialog({ kind, row, party, description, onClose, onPaid }: {
  kind: OwedKind;
  row: DebtRow | PayableRow;
  party: string;
  description?: string | null;
  onClose: () => void;
  onPaid: () => void;
}) {
  const f = owedFigures(row);
  const texts = owedTexts[kind];
  const current = useRate(f.currency);
  const [amount, setAmount] = useState(() => numberText(f.rest));
  const [rate, setRate] = useState(() => numberText(current ?? f.rate));
  // A foreign row stored without its rate: the rate it was recorded at, asked for before it is repaid.
  const [recorded, setRecorded] = useState("");
  const save = useSave(refusalLinesAt[kind], [amount, rate, recorded]);
  const foreign = f.currency !== baseCurrency;
  const typedAmount = parseTypedNumber(amount) ?? 0;
  const typedRate = parseTypedNumber(rate) ?? 0;
  const moved = settlement(kind, row, typedAmount, typedRate, parseTypedNumber(recorded));
  const difference = differenceText(moved.difference);

  const confirm = () =>
    save.run(async () => {
      const read = readRepayment(f.currency, amount, rate, f.rateKnown ? undefined : recorded);
      if (!read.ok) return read.message;
      if (read.value === null) return null;
      const store = appStore.getState();
      const { amount: paid, rate: at, recorded: given } = read.value;
      if (kind === "debt") await store.payDebt(row.id, paid, at, undefined, undefined, given);
      else await store.payPayable(row.id, paid, at, undefined, undefined, given);
      onPaid();
      onClose();
      return null;
    });

  return (
    <ModalShell title={texts.payTitle} onClose={() => !save.saving && onClose()}>
      <div className="flex flex-col gap-3 text-sm">
        <div className="rounded-xl bg-slate-50 p-3" data-testid="pay-summary">
          <div className="font-bold text-slate-800">{party}</div>
          {description && <div className="text-xs text-slate-500">{description}</div>}
          <div className="mt-1">
            {texts.totalLabel}
            {owedMoney(f, row.amount_syp, f.amount)}
          </div>
          <div>
            المدفوع سابقاً: {owedMoney(f, f.paidSyp, f.paid)}
          </div>
          <div className={`font-bold ${openTone[kind]}`}>
            الباقي: {owedMoney(f, f.restSyp, f.rest)}
          </div>
        </div>
        <NumberField label={`المبلغ المراد سداده (${f.currency})`} value={amount} autoFocus onChange={(t) => setAmount(capToRest(t, f.rest))} />
        {foreign && (
          <>
            {!f.rateKnown && (
              <div>
                <NumberField label={recordedRateLabel} value={recorded} onChange={setRecorded} />
                <p className="mt-1 text-xs text-amber-800" data-testid="recorded-rate-note">{recordedRateNote(kind)}</p>
              </div>
            )}
            <div>
              <NumberField label={payRateLabel} value={rate} onChange={setRate} />
              {f.rateKnown && <p className="mt-1 text-xs text-slate-500">سعر التسجيل المثبّت: {formatRate(f.rate)}</p>}
            </div>
            <div className="rounded-xl border border-slate-200 p-3" data-testid="pay-exchange">
              <div>
                {texts.sypLabel}
                {formatMoney(moved.syp)}
              </div>
              <div>
                فرق أسعار الصرف: <span className={`font-bold ${difference.gain ? "text-emerald-600" : "text-red-600"}`}>{difference.text}</span>
              </div>
            </div>
          </>
        )}
        <FormMessage state={save} />
        <DialogActions tone="primary" confirmLabel="تأكيد السداد" onConfirm={() => void confirm()} onCancel={onClose} busy={save.saving} />
      </div>
    </ModalShell>
  );
}

/** A dialog's message line and its two buttons, the action disabled while its save runs. */
export function OwedDialogEnd({ save, label, busyLabel, onConfirm, onClose }: { save: SaveHandle; label: string; busyLabel?: string; onConfirm: () => void; onClose: () => void }) {
  return (
    <>
      <FormMessage state={save} />
      <DialogActions tone="primary" confirmLabel={label} busyLabel={busyLabel} onConfirm={onConfirm} onCancel={onClose} busy={save.saving} />
    </>
  );
}

/**
 * The edit dialogs' shared state: the terms as typed (starting at the row's), the save, the paid
 * part's text, and `submit`, which checks the terms, writes and closes; AMOUNT_BELOW_PAID answers
 * its line with the paid part the store found.
 */
export function useOwedEdit(kind: OwedKind, row: DebtRow | PayableRow, onSaved: () => void, onClose: () => void, fields: readonly unknown[] = []) {
  const f = owedFigures(row);
  // A foreign row stored without its rate starts with the field empty: its rate is to be given, not taken as 1.
  const [terms, setTerms] = useState<OwedTerms>(() => ({ amount: numberText(f.amount), currency: f.currency, rate: f.rateKnown ? numberText(f.rate) : "" }));
  const save = useSave(refusalLinesAt[kind], [terms, ...fields]);
  // What the store found paid when it refused an amount below it: more may have been paid since
  // the dialog read the row, and the paid line then says so too.
  const [paidFound, setPaidFound] = useState<string | null>(null);
  const paid = paidFound ?? formatMoneyWithOriginal(f.paidSyp, f.paid, f.currency);
  const submit = (check: () => string | null, write: (checked: { amount: number; currency: string; exchange_rate: number }) => Promise<void>) =>
    save.run(async () => {
      const stop = check();
      if (stop) return stop;
      const checked = checkTerms(terms, "typed");
      if (!checked.ok) return checked.message;
      try {
        await write(checked.value);
      } catch (error) {
        if (isRefusal(error, "AMOUNT_BELOW_PAID") && error.detail && "paid_syp" in error.detail) {
          setPaidFound(formatMoneyWithOriginal(error.detail.paid_syp, error.detail.paid, error.detail.currency));
          return belowPaidText(error.detail);
        }
        throw error;
      }
      onSaved();
      onClose();
      return null;
    });
  return { terms, setTerms, save, paid, locked: f.paid > 0, submit };
}

/**
 * The edit dialogs' amount, currency and rate. Choosing SYP sets the rate to 1; another currency
 * takes the store's newest rate, or its own recorded rate when it is the row's currency, else the
 * field is emptied (a rate of another currency is never carried over). Once something was paid,
 * currency and rate are locked.
 */
export function OwedTermsFields({ terms, onChange, row, locked }: { terms: OwedTerms; onChange: (terms: OwedTerms) => void; row: DebtRow | PayableRow; locked: boolean }) {
  const currencies = useCurrencyOptions();
  const rates = appStore.getState().exchangeRates;
  const current = useRate(terms.currency);
  const f = owedFigures(row);
  const amount = parseTypedNumber(terms.amount) ?? 0;
  const rate = parseTypedNumber(terms.rate) ?? 0;
  const foreign = terms.currency !== baseCurrency;
  const equivalent = sypValue(amount, terms.currency, rate);
  const pickCurrency = (code: string) => {
    if (code === baseCurrency) return onChange({ ...terms, currency: code, rate: "1" });
    const stored = rateFor(code, rates);
    const own = code === f.currency ? numberText(f.rate) : "";
    onChange({ ...terms, currency: code, rate: stored !== null ? numberText(stored) : own });
  };
  return (
    <>
      <div className="grid grid-cols-2 gap-3">
        {locked ? (
          <>
            <NumberField label="المبلغ *" value={terms.amount} onChange={(t) => onChange({ ...terms, amount: t })} />
            <div className="flex flex-col gap-1">
              <span className="text-sm font-bold text-slate-700">العملة</span>
              <select aria-label="العملة" disabled className="w-full rounded-lg border border-slate-300 bg-slate-100 px-3 py-2 text-sm" value={terms.currency}>
                <option value={terms.currency}>{currencies.find((c) => c.code === terms.currency)?.name ?? terms.currency}</option>
              </select>
            </div>
          </>
        ) : (
          <AmountCurrencyField amountLabel="المبلغ *" amount={terms.amount} currency={terms.currency} currencies={currencies} onAmountChange={(t) => onChange({ ...terms, amount: t })} onCurrencyChange={pickCurrency} />
        )}
      </div>
      {foreign && (
        <div>
          {locked ? (
            <p className="text-sm">
              <span className="font-bold text-slate-700">سعر الصرف: </span>
              {terms.rate}
            </p>
          ) : (
            <NumberField label="سعر الصرف" value={terms.rate} onChange={(t) => onChange({ ...terms, rate: t })} />
          )}
          <p className="mt-1 text-xs text-slate-500">السعر الحالي المقترح: {current !== null ? formatRate(current) : terms.rate}</p>
        </div>
      )}
      {locked && <p className="text-xs text-slate-500">العملة وسعر الصرف مثبّتان بعد سداد جزء من المبلغ.</p>}
      <p className="text-sm font-bold text-slate-700" data-testid="syp-equivalent">المعادل بالليرة: {formatMoney(equivalent)}</p>
    </>
  );
}
