// The writes of a repayment of a debt (a customer paying the salon) or a payable (the salon paying a
// supplier), planned from the row as stored: the capped step, the new paid amount and status, the
// exchange gain or loss against the recorded rate, the cash row, the barbers' share rewards of a
// checkout's debt, and the activity row, for one batch. An SYP row is repaid at the rate 1, whatever
// rate the caller sends; a foreign row stored without a rate is given its recorded rate with its
// first repayment, never worked against a rate of 0.
import type { Write } from "../../adapter";
import { hasRecordedRate, owedAmount, owedStatus, recordedRate, releasedShares } from "../../debtFigures";
import { exact, isAmount as finite, roundProduct } from "../../money";
import type { BarberRow, DebtRow, PayableRow, RecordOf } from "../../records";
import { requireBookable } from "../cashRows";
import { refuse } from "../refusals";
import { bookedRate } from "./owedPlan";
import { activityWrite, type Stamp } from "./stamp";

/** The capped step of a repayment; refuses INVALID_AMOUNT (not above 0), ALREADY_PAID (nothing left). */
export function repaymentStep(total: number, alreadyPaid: number, amount: number): { newPaid: number; step: number } {
  if (!finite(amount) || amount <= 0) refuse("INVALID_AMOUNT");
  const sum = exact(alreadyPaid).plus(amount);
  const newPaid = sum.compare(total) > 0 ? total : sum.toNumber();
  const step = exact(newPaid).minus(alreadyPaid).toNumber();
  if (!(step > 0)) refuse("ALREADY_PAID");
  return { newPaid, step };
}

export interface Repayment {
  /** In the row's currency. */
  amount: number;
  /** SYP per unit now. */
  rate: number;
  /** Empty: today. */
  date?: string;
  notes?: string | null;
  /** The rate the row was recorded at, for a foreign row stored without one (ignored for any other). */
  recordedRate?: number;
}

/**
 * The rate a repayment is worked against, and what the row's update then also holds: its own
 * recorded rate, or, for a foreign row stored without one, the rate given with the repayment,
 * written on the row with the SYP value of its amount. Refuses RATE_UNKNOWN when such a row is
 * given none, INVALID_AMOUNT when the one given is no rate above 0.
 */
function recordedTerms(row: DebtRow | PayableRow, total: number, given: number | undefined): { rate: number; terms: { exchange_rate?: number; amount_syp?: number } } {
  if (hasRecordedRate(row)) return { rate: bookedRate(row.currency, recordedRate(row)), terms: {} };
  if (given === undefined) refuse("RATE_UNKNOWN");
  if (!finite(given) || given <= 0) refuse("INVALID_AMOUNT");
  requireBookable(total, row.currency, given);
  return { rate: given, terms: { exchange_rate: given, amount_syp: roundProduct(total, given) } };
}

function cashRecord(
  type: "debt_collection" | "supplier_payment",
  row: DebtRow | PayableRow,
  step: number,
  rate: number,
  date: string,
  party: string | undefined,
  notes: string | null | undefined,
  stamp: Stamp,
): Write {
  // A rate as the cash row carries it: 1 when missing or 0.
  const useRate = rate ? rate : 1;
  const record: RecordOf<"cash_transactions"> = {
    id: stamp.newId(),
    type,
    direction: type === "debt_collection" ? "in" : "out",
    amount: step,
    currency: row.currency,
    exchange_rate: useRate,
    amount_syp: row.currency === "SYP" ? step : roundProduct(step, useRate),
    ref_type: type === "debt_collection" ? "debt" : "payable",
    ref_id: row.id,
    date,
    created_at: stamp.now,
  };
  if (stamp.actor) record.created_by = stamp.actor.id;
  if (party) record.party_name = party;
  if (notes) record.notes = notes;
  return { op: "insert", collection: "cash_transactions", record };
}

/**
 * A debt's repayment. Each barber is paid as a reward what the step releases of her share of a
 * checkout's debt (`releasedShares`). Refuses INVALID_AMOUNT for a rate that is not a number.
 */
export function planDebtRepayment(
  debt: DebtRow,
  names: { customer?: string; barbers: readonly Pick<BarberRow, "id" | "name">[] },
  pay: Repayment,
  stamp: Stamp,
): Write[] {
  if (!finite(pay.rate)) refuse("INVALID_AMOUNT");
  const total = owedAmount(debt);
  requireBookable(pay.amount, debt.currency, pay.rate);
  const { newPaid, step } = repaymentStep(total, debt.paid_amount ?? 0, pay.amount);
  const { rate: debtRate, terms } = recordedTerms(debt, total, pay.recordedRate);
  const rate = bookedRate(debt.currency, pay.rate);
  const gain = exact(step).times(exact(rate).minus(debtRate)).round();
  const day = pay.date ? pay.date : stamp.today;
  const writes: Write[] = [
    {
      op: "update",
      collection: "debts",
      id: debt.id,
      record: { ...terms, paid_amount: newPaid, status: owedStatus(total, newPaid), exchange_diff_syp: (debt.exchange_diff_syp ?? 0) + gain },
    },
    cashRecord("debt_collection", debt, step, rate, day, names.customer, pay.notes, stamp),
  ];
  for (const share of releasedShares(debt, newPaid)) {
    const barber = names.barbers.find((b) => b.id === share.barber_id);
    let reason = "حصة من سداد دين";
    if (names.customer) reason += ` الزبونة «${names.customer}»`;
    reason += ` بتاريخ ${debt.date}`;
    if (barber) reason += ` — الصانعة ${barber.name}`;
    const record: RecordOf<"pay_adjustments"> = {
      id: stamp.newId(),
      barber_id: share.barber_id,
      kind: "reward",
      amount: share.amount,
      reason,
      date: day,
      ref_type: "debt",
      ref_id: debt.id,
      created_at: stamp.now,
    };
    if (stamp.actor) record.created_by = stamp.actor.id;
    writes.push({ op: "insert", collection: "pay_adjustments", record });
  }
  writes.push(activityWrite(stamp, "update", "debt", debt.id, `سداد ${step} ${debt.currency} بتاريخ ${day}`));
  return writes;
}

/** A payable's repayment; paying at a higher rate than recorded costs more SYP: a loss, negative. */
export function planPayableRepayment(payable: PayableRow, pay: Repayment, stamp: Stamp): Write[] {
  if (!finite(pay.rate)) refuse("INVALID_AMOUNT");
  requireBookable(pay.amount, payable.currency, pay.rate);
  const { newPaid, step } = repaymentStep(payable.amount, payable.paid_amount ?? 0, pay.amount);
  const { rate: payableRate, terms } = recordedTerms(payable, payable.amount, pay.recordedRate);
  const rate = bookedRate(payable.currency, pay.rate);
  const gain = exact(step).times(exact(payableRate).minus(rate)).round();
  const day = pay.date ? pay.date : stamp.today;
  return [
    {
      op: "update",
      collection: "payables",
      id: payable.id,
      record: {
        ...terms,
        paid_amount: newPaid,
        status: owedStatus(payable.amount, newPaid),
        exchange_diff_syp: (payable.exchange_diff_syp ?? 0) + gain,
      },
    },
    cashRecord("supplier_payment", payable, step, rate, day, payable.party_name, pay.notes, stamp),
    activityWrite(stamp, "update", "payable", payable.id, `سداد ${step} ${payable.currency} بتاريخ ${day}`),
  ];
}
