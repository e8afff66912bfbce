// The writes of what customers owe the salon (debts) and what the salon owes others (payables):
// adding, editing and deleting one, each with its activity row, for one batch. Repayments are in
// repaymentPlan.ts.
import type { Write } from "../../adapter";
import { isAmount, sypValue } from "../../money";
import type { CashTransactionRow, DebtRow, PayableRow, PayAdjustmentRow, RecordOf } from "../../records";
import { deleteWrites } from "../cashRows";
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

/** The fields a new debt and a new payable share: signed by the actor, valued in SYP, nothing paid yet. */
function newOwed(form: Pick<DebtForm, "amount" | "currency" | "exchange_rate" | "date" | "notes">, stamp: Stamp) {
  requireAmount(form.amount, form.exchange_rate);
  return {
    id: stamp.newId(),
    ...(stamp.actor ? { created_by: stamp.actor.id } : {}),
    created_at: stamp.now,
    amount: form.amount,
    currency: form.currency,
    exchange_rate: form.exchange_rate,
    amount_syp: sypValue(form.amount, form.currency, form.exchange_rate),
    paid_amount: 0,
    exchange_diff_syp: 0,
    status: "open",
    date: form.date,
    notes: form.notes ?? undefined,
  };
}

/** A new open debt and its activity row. */
export function planAddDebt(form: DebtForm, stamp: Stamp): Write[] {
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
 * Refuses INVALID_AMOUNT, then AMOUNT_BELOW_PAID. Answers the amount and currency for the log.
 */
export function owedAmountEdit<P extends Partial<OwedAmount>>(
  stored: OwedAmount,
  patch: P,
  keys: readonly (keyof P & string)[],
): { write: Record<string, unknown>; amount: number; currency: string } {
  const amount = patch.amount ?? stored.amount;
  const currency = patch.currency ?? stored.currency;
  const rate = patch.exchange_rate ?? stored.exchange_rate;
  requireAmount(amount, rate);
  const paid = stored.paid_amount ?? 0;
  if (amount < paid) refuse("AMOUNT_BELOW_PAID");
  const write: Record<string, unknown> = {};
  for (const key of keys) if (key in patch) write[key] = patch[key];
  write.amount_syp = sypValue(amount, currency, rate);
  if (paid > 0) write.status = paid >= amount ? "paid" : "open";
  return { write, amount, currency };
}

const debtKeys = ["amount", "currency", "exchange_rate", "date", "notes"] as const;
const payableKeys = ["party_name", "description", "amount", "currency", "exchange_rate", "date", "due_date", "notes"] as const;

export function planEditDebt(debt: DebtRow, patch: DebtPatch, stamp: Stamp): Write[] {
  const { write, amount, currency } = owedAmountEdit(debt, patch, debtKeys);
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

/** A debt's deletion reverses its repayments: their cash rows and the barbers' share rewards go with it. */
export function planDeleteDebt(
  debt: DebtRow,
  repayments: readonly CashTransactionRow[],
  rewards: readonly PayAdjustmentRow[],
  stamp: Stamp,
): Write[] {
  return [
    ...deleteWrites("cash_transactions", repayments),
    ...deleteWrites("pay_adjustments", rewards),
    { op: "delete", collection: "debts", id: debt.id },
    activityWrite(
      stamp,
      "delete",
      "debt",
      debt.id,
      repayments.length > 0 ? `معكوس: ${repayments.length} دفعة و${rewards.length} حصة صانعة` : undefined,
    ),
  ];
}

/** A payable's deletion reverses its payments' cash rows. */
export function planDeletePayable(payable: PayableRow, payments: readonly CashTransactionRow[], stamp: Stamp): Write[] {
  return [
    ...deleteWrites("cash_transactions", payments),
    { op: "delete", collection: "payables", id: payable.id },
    activityWrite(stamp, "delete", "payable", payable.id, payments.length > 0 ? `معكوس: ${payments.length} دفعة مورّد` : undefined),
  ];
}
