// The writes of a barber's advance, planned from the rows as stored: the advance, its
// advance_payment cash row (only one paid in cash owns one, and none from before the salon used
// the program: one paid by card or transfer keeps its method and leaves the drawer), its weekly
// installments, their collection and the whole rest collected at once (the one of these that
// writes an activity row) with the trace of how it came back (a row into the drawer, or a line
// kept back from her pay), each for one batch.
import type { Write } from "../../adapter";
import { movesDrawer } from "../../cashBox";
import { installmentPlan } from "../../installments";
import { exact, sypValue } from "../../money";
import { advanceDeductionKind } from "../../pay";
import type { AdvanceInstallmentRow, AdvanceRow, CashTransactionRow, PayAdjustmentRow, RecordOf } from "../../records";
import { deleteWrites, derivedCashWrites, requireAmountAndRate } from "../cashRows";
import { refuse } from "../refusals";
import { activityWrite, type Stamp } from "./stamp";

export interface AdvanceForm {
  barber_id: string;
  amount: number;
  currency: string;
  exchange_rate: number;
  date: string;
  reason?: string | null;
  deduction_type: "full" | "installments" | string;
  installments_count: number;
  notes?: string | null;
  /** How it was paid out (an expense's methods); cash when not given. */
  method?: string | null;
  /** An advance from before the salon used the program: no cash row. Not stored. */
  is_opening?: boolean;
}

/** Refuses INVALID_AMOUNT for an amount below 0 or that is not a number, or a rate not above 0. */
function checkForm(form: AdvanceForm): void {
  requireAmountAndRate(form.amount, form.exchange_rate, form.currency);
  if (form.amount < 0) refuse("INVALID_AMOUNT");
}

/** A schedule is planned for installments only, and for a count above 1. */
function wantsSchedule(form: Pick<AdvanceForm, "deduction_type" | "installments_count">): boolean {
  return form.deduction_type === "installments" && form.installments_count > 1;
}

function formFields(form: AdvanceForm) {
  return {
    barber_id: form.barber_id,
    amount: form.amount,
    currency: form.currency,
    exchange_rate: form.exchange_rate,
    date: form.date,
    reason: form.reason ?? null,
    deduction_type: form.deduction_type,
    installments_count: form.installments_count,
    notes: form.notes ?? null,
    method: form.method ? form.method : "cash",
  };
}

function scheduleWrites(advanceId: string, total: number, form: AdvanceForm, stamp: Stamp): Write[] {
  if (!wantsSchedule(form) || !(total > 0)) return [];
  return installmentPlan(total, form.installments_count, form.date).map((planned): Write => ({
    op: "insert",
    collection: "advance_installments",
    record: { id: stamp.newId(), advance_id: advanceId, amount: planned.amount, due_date: planned.due_date, paid: false, created_at: stamp.now },
  }));
}

function cashWrites(advance: ReturnType<typeof formFields> & { id: string }, existing: readonly CashTransactionRow[], barberName: string | undefined, stamp: Stamp): Write[] {
  return derivedCashWrites(existing, {
    type: "advance_payment",
    ref_type: "advance",
    ref_id: advance.id,
    amount: advance.amount,
    currency: advance.currency,
    exchange_rate: advance.exchange_rate,
    date: advance.date,
    party_name: barberName,
    notes: advance.reason,
  }, stamp);
}

export function planAddAdvance(form: AdvanceForm, barberName: string | undefined, stamp: Stamp): Write[] {
  checkForm(form);
  const total = sypValue(form.amount, form.currency, form.exchange_rate);
  const fields = formFields(form);
  const record: RecordOf<"advances"> = { id: stamp.newId(), ...fields, amount_syp: total, remaining: total, created_at: stamp.now };
  if (stamp.actor) record.approved_by = stamp.actor.id;
  if (record.reason === null) delete record.reason;
  if (record.notes === null) delete record.notes;
  const id = String(record.id);
  return [
    { op: "insert", collection: "advances", record },
    ...(form.is_opening || !movesDrawer(fields.method) ? [] : cashWrites({ ...fields, id }, [], barberName, stamp)),
    ...scheduleWrites(id, total, form, stamp),
  ];
}

export interface StoredAdvance {
  advance: AdvanceRow;
  installments: readonly AdvanceInstallmentRow[];
  /** Its advance_payment cash rows: none for an advance from before the salon used the program. */
  cash: readonly CashTransactionRow[];
  /** What came back of it: its repayments into the drawer and the lines kept back from her pay. */
  returned?: readonly CashTransactionRow[];
  deducted?: readonly PayAdjustmentRow[];
}

/** How an advance came back: paid into the drawer, or kept back from her pay. */
export type AdvanceReturn = "drawer" | "pay";

/** The ref_type of an advance's repayments into the drawer (its own payout row is "advance"). */
export const advanceReturnRef = "advance_repayment";

export const advanceReturnTexts: Record<AdvanceReturn, string> = {
  drawer: "سُدّدت نقداً إلى الدرج",
  pay: "خُصمت من مستحقات الصانعة",
};

/**
 * The trace of `amount` (SYP) of an advance coming back today: a row into the drawer in her name,
 * or a line of her pay that keeps it back from what she is paid. Nothing when the way is not said.
 */
function returnWrites(advance: AdvanceRow, amount: number, way: AdvanceReturn | undefined, barberName: string | undefined, stamp: Stamp): Write[] {
  if (way === undefined || !(amount > 0)) return [];
  if (way === "drawer") {
    return derivedCashWrites([], {
      type: "advance_payment",
      direction: "in",
      ref_type: advanceReturnRef,
      ref_id: advance.id,
      amount,
      currency: "SYP",
      exchange_rate: 1,
      date: stamp.today,
      party_name: barberName,
      notes: "سداد سلفة نقداً",
    }, stamp);
  }
  const record: RecordOf<"pay_adjustments"> = {
    id: stamp.newId(),
    barber_id: advance.barber_id,
    kind: advanceDeductionKind,
    amount,
    reason: "سداد سلفة من المستحقات",
    date: stamp.today,
    ref_type: "advance",
    ref_id: advance.id,
    created_at: stamp.now,
  };
  if (stamp.actor) record.created_by = stamp.actor.id;
  return [{ op: "insert", collection: "pay_adjustments", record }];
}

/**
 * Whether the edited advance owns a drawer row: only one paid in cash, and of those one that had a
 * row or is switched to cash now (one kept in cash without a row dates from before the salon used
 * the program and gets none).
 */
function keepsDrawerRow(stored: StoredAdvance, method: string): boolean {
  if (!movesDrawer(method)) return false;
  return stored.cash.length > 0 || !movesDrawer(stored.advance.method);
}

/** What of an advance was repaid (SYP): its value less what remains. */
export function advanceRepaid(advance: Pick<AdvanceRow, "amount_syp" | "remaining">): number {
  return Math.max(0, exact(advance.amount_syp).minus(advance.remaining).toNumber());
}

/**
 * An edit keeps what was already repaid (an amount below it is refused, AMOUNT_BELOW_PAID), keeps
 * the stored rate unless the amount or currency changed, rewrites, adds or removes the cash row by
 * the method, and plans the rest again in new open installments; paid ones stay.
 */
export function planUpdateAdvance(stored: StoredAdvance, form: AdvanceForm, barberName: string | undefined, stamp: Stamp): Write[] {
  const { advance } = stored;
  const revalued = form.amount !== advance.amount || form.currency !== advance.currency;
  const kept = revalued ? form : { ...form, exchange_rate: advance.exchange_rate };
  checkForm(kept);
  const total = revalued ? sypValue(kept.amount, kept.currency, kept.exchange_rate) : advance.amount_syp;
  const repaid = advanceRepaid(advance);
  // What was repaid is real money: below it, the repayment would be lost.
  if (total < repaid) refuse("AMOUNT_BELOW_PAID", { paid: repaid, paid_syp: repaid, currency: "SYP" });
  const remaining = exact(total).minus(repaid).toNumber();
  const fields = formFields(kept);
  const open = stored.installments.filter((i) => !i.paid);
  return [
    { op: "update", collection: "advances", id: advance.id, record: { ...fields, amount_syp: total, remaining } },
    ...(keepsDrawerRow(stored, fields.method)
      ? cashWrites({ ...fields, id: advance.id }, stored.cash, barberName, stamp)
      : deleteWrites("cash_transactions", stored.cash)),
    ...deleteWrites("advance_installments", open),
    ...scheduleWrites(advance.id, remaining, kept, stamp),
  ];
}

/**
 * Marks an open installment paid today and lowers the advance by it, with the trace of the way it
 * came back; refuses ALREADY_PAID for a paid one.
 */
export function planPayInstallment(
  installment: AdvanceInstallmentRow,
  advance: AdvanceRow | null,
  stamp: Stamp,
  way?: AdvanceReturn,
  barberName?: string,
): Write[] {
  // Paying an installment twice would lower the advance twice.
  if (installment.paid) refuse("ALREADY_PAID");
  const writes: Write[] = [{ op: "update", collection: "advance_installments", id: installment.id, record: { paid: true, paid_date: stamp.today } }];
  if (advance) {
    const remaining = Math.max(0, exact(advance.remaining).minus(installment.amount).toNumber());
    writes.push({ op: "update", collection: "advances", id: advance.id, record: { remaining } });
    writes.push(...returnWrites(advance, exact(advance.remaining).minus(remaining).toNumber(), way, barberName, stamp));
  }
  return writes;
}

/** Collects the whole rest at once, with the trace of the way it came back; refuses ALREADY_PAID when nothing remains. */
export function planSettleAdvance(stored: Omit<StoredAdvance, "cash">, barberName: string | undefined, stamp: Stamp, way?: AdvanceReturn): Write[] {
  const { advance } = stored;
  if (!(advance.remaining > 0)) refuse("ALREADY_PAID");
  const details = `تحصيل كامل سلفة ${barberName ?? ""}: ${advance.remaining} SYP`;
  return [
    { op: "update", collection: "advances", id: advance.id, record: { remaining: 0 } },
    ...stored.installments
      .filter((i) => !i.paid)
      .map((i): Write => ({ op: "update", collection: "advance_installments", id: i.id, record: { paid: true, paid_date: stamp.today } })),
    ...returnWrites(advance, advance.remaining, way, barberName, stamp),
    activityWrite(stamp, "update", "advance", advance.id, way === undefined ? details : `${details} · ${advanceReturnTexts[way]}`),
  ];
}

export function planDeleteAdvance(stored: StoredAdvance, stamp: Stamp): Write[] {
  return [
    ...deleteWrites("advance_installments", stored.installments),
    { op: "delete", collection: "advances", id: stored.advance.id },
    ...deleteWrites("cash_transactions", stored.cash),
    ...deleteWrites("cash_transactions", stored.returned ?? []),
    ...deleteWrites("pay_adjustments", stored.deducted ?? []),
  ];
}
