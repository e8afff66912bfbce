// The writes of what customers owe the salon (debts) and what the salon owes others (payables):
// adding, editing and deleting one, each with its activity row, for one batch. Repayments are in
// repaymentPlan.ts. An SYP amount always has the rate 1, whatever the caller sends; once something
// was paid the currency and rate stay as recorded, and the row can no longer be deleted (its
// repayments were real money in or out, and the barbers' rewards they paid may be paid out too).
import type { Write } from "../../adapter";
import { hasRepayments, owedStatus, scaledShares } from "../../debtFigures";
import { walkInCustomerId } from "../../domain";
import { baseCurrency, isAmount, sypValue } from "../../money";
import type { DebtRow, PayableRow, RecordOf } from "../../records";
import { requireBookable } from "../cashRows";
import { refuse } from "../refusals";
import { activityWrite, type Stamp } from "./stamp";

export interface DebtForm {
  customer_id: string;
  appointment_id?: string | null;
  amount: number;
  currency: string;
  exchange_rate: number;
  date: string;
  notes?: string | null;
}

export type DebtPatch = Partial<Pick<DebtForm, "amount" | "currency" | "exchange_rate" | "date" | "notes">>;

export interface PayableForm {
  party_name: string;
  description?: string | null;
  amount: number;
  currency: string;
  exchange_rate: number;
  date: string;
  due_date?: string | null;
  notes?: string | null;
}

export type PayablePatch = Partial<PayableForm>;

/** Refuses INVALID_AMOUNT for an amount that is not a number or a rate that is not a number above 0. */
function requireAmount(amount: unknown, rate: unknown): asserts amount is number {
  if (!isAmount(amount) || !isAmount(rate) || rate <= 0) refuse("INVALID_AMOUNT");
}

/** The rate an amount in `currency` is booked at: 1 for SYP (or no currency), else the given one. */
export function bookedRate(currency: string | null | undefined, rate: number): number {
  return !currency || currency === baseCurrency ? 1 : rate;
}

/** The fields a new debt and a new payable share: signed by the actor, valued in SYP, nothing paid yet. */
function newOwed(form: Pick<DebtForm, "amount" | "currency" | "exchange_rate" | "date" | "notes">, stamp: Stamp) {
  requireAmount(form.amount, form.exchange_rate);
  if (form.amount <= 0) refuse("INVALID_AMOUNT");
  const rate = bookedRate(form.currency, form.exchange_rate);
  requireBookable(form.amount, form.currency, rate);
  return {
    id: stamp.newId(),
    ...(stamp.actor ? { created_by: stamp.actor.id } : {}),
    created_at: stamp.now,
    amount: form.amount,
    currency: form.currency,
    exchange_rate: rate,
    amount_syp: sypValue(form.amount, form.currency, rate),
    paid_amount: 0,
    exchange_diff_syp: 0,
    status: "open",
    date: form.date,
    notes: form.notes ?? undefined,
  };
}

/** A new open debt and its activity row. A manual debt is never the walk-in customer's (WALK_IN_PROTECTED). */
export function planAddDebt(form: DebtForm, stamp: Stamp): Write[] {
  if (form.customer_id === walkInCustomerId && !form.appointment_id) refuse("WALK_IN_PROTECTED");
  const record: RecordOf<"debts"> = { ...newOwed(form, stamp), customer_id: form.customer_id, appointment_id: form.appointment_id ?? undefined };
  return [{ op: "insert", collection: "debts", record }, activityWrite(stamp, "create", "debt", record.id ?? undefined, `${form.amount} ${form.currency}`)];
}

/** A new open payable and its activity row. */
export function planAddPayable(form: PayableForm, stamp: Stamp): Write[] {
  const record: RecordOf<"payables"> = {
    ...newOwed(form, stamp),
    party_name: form.party_name,
    description: form.description ?? undefined,
    due_date: form.due_date ?? undefined,
  };
  return [
    { op: "insert", collection: "payables", record },
    activityWrite(stamp, "create", "payable", record.id ?? undefined, `${form.party_name} — ${form.amount} ${form.currency}`),
  ];
}

interface OwedAmount {
  amount: number;
  currency: string;
  exchange_rate: number;
  paid_amount?: number | null;
}

/**
 * The write of an edit of a debt or a payable: the patch's own fields among `keys`, the SYP value
 * of the new amount and, once something was paid, the status (paid when it covers the new amount).
 * Refuses INVALID_AMOUNT, then PAID_TERMS_LOCKED (another currency or rate once something was
 * paid), then AMOUNT_BELOW_PAID. Answers the amount, currency and SYP value.
 */
export function owedAmountEdit<P extends Partial<OwedAmount>>(
  stored: OwedAmount,
  patch: P,
  keys: readonly (keyof P & string)[],
): { write: Record<string, unknown>; amount: number; currency: string; amountSyp: number } {
  const amount = patch.amount ?? stored.amount;
  const currency = patch.currency ?? stored.currency;
  // A rate sent is checked as sent, also for SYP, where it is then booked as 1.
  if (patch.exchange_rate !== undefined) requireAmount(amount, patch.exchange_rate);
  const rate = bookedRate(currency, patch.exchange_rate ?? stored.exchange_rate);
  requireAmount(amount, rate);
  if (amount <= 0) refuse("INVALID_AMOUNT");
  requireBookable(amount, currency, rate);
  const paid = stored.paid_amount ?? 0;
  if (paid > 0 && (currency !== stored.currency || rate !== bookedRate(stored.currency, stored.exchange_rate))) refuse("PAID_TERMS_LOCKED");
  if (amount < paid) refuse("AMOUNT_BELOW_PAID", { paid, paid_syp: sypValue(paid, currency, rate), currency });
  const write: Record<string, unknown> = {};
  for (const key of keys) if (key in patch) write[key] = patch[key];
  if ("exchange_rate" in patch || "currency" in patch) write.exchange_rate = rate;
  const amountSyp = sypValue(amount, currency, rate);
  write.amount_syp = amountSyp;
  if (paid > 0) write.status = owedStatus(amount, paid);
  return { write, amount, currency, amountSyp };
}

const debtKeys = ["amount", "currency", "exchange_rate", "date", "notes"] as const;
const payableKeys = ["party_name", "description", "amount", "currency", "exchange_rate", "date", "due_date", "notes"] as const;

export function planEditDebt(debt: DebtRow, patch: DebtPatch, stamp: Stamp): Write[] {
  const { write, amount, currency, amountSyp } = owedAmountEdit(debt, patch, debtKeys);
  const shares = scaledShares(debt, amountSyp);
  if (shares) write.barber_shares = shares;
  return [
    { op: "update", collection: "debts", id: debt.id, record: write as RecordOf<"debts"> },
    activityWrite(stamp, "update", "debt", debt.id, `تعديل دين: ${amount} ${currency}`),
  ];
}

export function planEditPayable(payable: PayableRow, patch: PayablePatch, stamp: Stamp): Write[] {
  const { write, amount, currency } = owedAmountEdit(payable, patch, payableKeys);
  return [
    { op: "update", collection: "payables", id: payable.id, record: write as RecordOf<"payables"> },
    activityWrite(stamp, "update", "payable", payable.id, `تعديل التزام: ${amount} ${currency}`),
  ];
}

/**
 * A debt's deletion, while nothing of it was repaid: refuses DEBT_HAS_REPAYMENTS when its paid
 * amount or any collection row says otherwise.
 */
export function planDeleteDebt(debt: DebtRow, repayments: number, stamp: Stamp): Write[] {
  if (hasRepayments(debt) || repayments > 0) refuse("DEBT_HAS_REPAYMENTS");
  return [{ op: "delete", collection: "debts", id: debt.id }, activityWrite(stamp, "delete", "debt", debt.id)];
}

/** A payable's deletion, while nothing of it was paid: refuses PAYABLE_HAS_PAYMENTS otherwise. */
export function planDeletePayable(payable: PayableRow, payments: number, stamp: Stamp): Write[] {
  if (hasRepayments(payable) || payments > 0) refuse("PAYABLE_HAS_PAYMENTS");
  return [{ op: "delete", collection: "payables", id: payable.id }, activityWrite(stamp, "delete", "payable", payable.id)];
}
