// The writes of a visit's money, planned from the rows they touch: the checkout, the reversal of a
// completion (shared by the undo and the correction), and the bulk close in cash. Pure: each takes
// the rows as read by its action, the input and a stamp, and answers the writes of one batch, the
// activity row included. Refusals that depend on those rows are raised here too.
import type { Write } from "../../adapter";
import {
  checkoutDetails,
  computeCheckout,
  creditSyp,
  fullCommission,
  sumPrices,
  type CheckoutFigures,
  type CheckoutInput,
} from "../../checkout";
import { availableCredit, buildCreditLedger, checkCreditOrphan } from "../../creditLedger";
import { hasRepayments } from "../../debtFigures";
import { appointmentPaidValue, openAppointmentStatuses } from "../../domain";
import { cashBalance } from "../../cashBox";
import { exact } from "../../money";
import type {
  AppointmentRow,
  AppointmentServiceRow,
  CashTransactionRow,
  CustomerRow,
  DebtRow,
  PayAdjustmentRow,
  PaymentRow,
  RecordOf,
} from "../../records";
import { deleteWrites, derivedCashWrites } from "../cashRows";
import { refuse } from "../refusals";
import { activityWrite, type Stamp } from "./stamp";

export const serviceRevenueParty = "إيراد خدمة نقدي";

/** The note of a visit's drawer row for money that changed hands after the visit's first day in the drawer. */
export const laterChangeNote = "تعديل لاحق لقبض موعد";

/** The text of a visit's day having been closed already, in undo and correction details. */
export const afterClosingNote = "تعديل بعد الإغلاق";

function addTo(amount: number | null | undefined, delta: number): number {
  return exact(amount ?? 0).plus(delta).toNumber();
}

/** What a checkout reads: the visit, its service rows, its customer and its revenue cash rows. */
export interface CheckoutRows {
  visit: AppointmentRow;
  lines: readonly AppointmentServiceRow[];
  customer?: CustomerRow | null;
  /** The visit's service_revenue cash rows as stored now (none for a first checkout). */
  revenueRows: readonly CashTransactionRow[];
  /** The store credit the customer may spend on this visit (`availableCredit`). */
  creditBalance: number;
}

export interface CheckoutPlan {
  writes: Write[];
  figures: CheckoutFigures;
}

/** A visit's drawer rows: those of days before today, which stay, and today's own, rewritten while it lasts. */
function byDay(rows: readonly CashTransactionRow[], stamp: Stamp) {
  return { earlier: rows.filter((row) => row.date < stamp.today), ofToday: rows.filter((row) => row.date >= stamp.today) };
}

/**
 * The visit's cash in the drawer brought to `cash`. Its rows dated before today hold what changed
 * hands on those days and stay as they are, so a closed day keeps the money it took; what changes
 * hands today (a later payment, the amount given back by a correction, what an undo returns) is one
 * row dated today, in or out, rewritten while the day lasts.
 */
function revenueWrites(rows: readonly CashTransactionRow[], visit: Pick<AppointmentRow, "id" | "date">, cash: number, stamp: Stamp): Write[] {
  const { earlier, ofToday } = byDay(rows, stamp);
  const change = exact(cash).minus(cashBalance(earlier)).toNumber();
  if (change === 0) return deleteWrites("cash_transactions", ofToday);
  return derivedCashWrites(ofToday, {
    type: "service_revenue",
    ref_type: "appointment",
    ref_id: visit.id,
    amount: Math.abs(change),
    currency: "SYP",
    exchange_rate: 1,
    date: stamp.today,
    party_name: serviceRevenueParty,
    direction: change > 0 ? "in" : "out",
    notes: earlier.length > 0 ? `${laterChangeNote} ${visit.date}` : null,
  }, stamp);
}

/** The bookkeeping of a checkout, for a visit known to be open (or being corrected). */
export function planCheckout(rows: CheckoutRows, input: CheckoutInput, stamp: Stamp): CheckoutPlan {
  const { visit, lines, customer } = rows;
  const f = computeCheckout(lines, input);
  // Credit she does not have would count as paid.
  if (f.used > rows.creditBalance) refuse("CREDIT_BEYOND_BALANCE", { amount: rows.creditBalance });
  const actor = stamp.actor?.id;
  const writes: Write[] = [];

  for (const [i, p] of input.payments.entries()) {
    const payment: RecordOf<"payments"> = {
      id: stamp.newId(),
      appointment_id: visit.id,
      amount: p.amount,
      currency: p.currency,
      exchange_rate: p.exchange_rate,
      amount_syp: f.paymentsSyp[i] ?? 0,
      method: p.method,
      created_at: stamp.now,
    };
    if (actor) payment.received_by = actor;
    writes.push({ op: "insert", collection: "payments", record: payment });
  }
  writes.push(...revenueWrites(rows.revenueRows, visit, f.cash, stamp));
  writes.push({
    op: "update",
    collection: "appointments",
    id: visit.id,
    record: {
      status: "completed",
      total_amount: f.total,
      discount: input.discount,
      final_amount: f.final,
      paid_amount_syp: f.paid,
      forgiven_amount_syp: f.forgiven > 0 ? f.forgiven : null,
      credit_granted_syp: f.grant > 0 ? f.grant : null,
      credit_used_syp: f.used > 0 ? f.used : null,
    },
  });
  for (const [i, line] of lines.entries()) {
    const commission = f.commissions[i] ?? 0;
    if (commission !== line.commission_amount) {
      writes.push({ op: "update", collection: "appointment_services", id: line.id, record: { commission_amount: commission } });
    }
  }
  if (f.debt > 0) {
    const debt: RecordOf<"debts"> = {
      id: stamp.newId(),
      customer_id: visit.customer_id,
      appointment_id: visit.id,
      amount: f.debt,
      currency: "SYP",
      exchange_rate: 1,
      amount_syp: f.debt,
      paid_amount: 0,
      exchange_diff_syp: 0,
      status: "open",
      date: stamp.today,
      created_at: stamp.now,
    };
    if (f.barberShares.length > 0) debt.barber_shares = f.barberShares.map((s) => ({ barber_id: s.barber_id, amount: s.amount }));
    if (actor) debt.created_by = actor;
    writes.push({ op: "insert", collection: "debts", record: debt });
  }
  if (customer) {
    writes.push({
      op: "update",
      collection: "customers",
      id: customer.id,
      record: {
        visit_count: (customer.visit_count ?? 0) + 1,
        total_paid: addTo(customer.total_paid, f.effective),
        last_visit: stamp.today,
      },
    });
  }
  writes.push(activityWrite(stamp, "complete", "appointment", visit.id, checkoutDetails(f)));
  return { writes, figures: f };
}

/** What taking a completion back reads, beside the checkout's rows. */
export interface CompletionRows extends CheckoutRows {
  payments: readonly PaymentRow[];
  /** The visit's debts. */
  debts: readonly DebtRow[];
  /** Per debt id: its debt_collection cash rows and its share rewards. */
  debtCash: ReadonlyMap<string, readonly CashTransactionRow[]>;
  debtRewards: ReadonlyMap<string, readonly PayAdjustmentRow[]>;
  /** The customer's completed visits (this one included), for her credit and her last visit. */
  customerVisits: readonly AppointmentRow[];
  /** Whether the visit's day has been closed. */
  dayClosed: boolean;
}

interface Reversal {
  writes: Write[];
  reversedPaid: number;
  deletedDebt: boolean;
  /** The service rows and the customer as the reversal leaves them. */
  lines: AppointmentServiceRow[];
  customer: CustomerRow | null;
}

function latestDate(visits: readonly AppointmentRow[], leaveOut?: string): string | null {
  let latest: string | null = null;
  for (const v of visits) if (v.id !== leaveOut && v.status === "completed" && (latest === null || v.date > latest)) latest = v.date;
  return latest;
}

/** Refuses DEBT_HAS_REPAYMENTS, then CREDIT_WOULD_ORPHAN with the uncovered amount. */
function checkReversible(rows: CompletionRows, replacement?: { granted: number; used: number }): void {
  // Reversing would keep a repaid debt beside the new one (or orphan its repayments).
  if (rows.debts.some(hasRepayments)) refuse("DEBT_HAS_REPAYMENTS");
  const ledger = buildCreditLedger(rows.customerVisits);
  const check = checkCreditOrphan(ledger, rows.visit.id, rows.visit.customer_id, replacement);
  if (!check.ok) refuse("CREDIT_WOULD_ORPHAN", { amount: check.orphanAmount });
}

/**
 * Takes back what a completion wrote; a debt that has repayments stays. Of its drawer rows only
 * today's go: what earlier days took stays theirs, and the caller books today what goes back.
 */
function planReversal(rows: CompletionRows, stamp: Stamp): Reversal {
  const { visit, customer } = rows;
  const writes: Write[] = deleteWrites("payments", rows.payments);
  const lines = rows.lines.map((line) => {
    const full = fullCommission(line);
    if (full === line.commission_amount) return line;
    writes.push({ op: "update", collection: "appointment_services", id: line.id, record: { commission_amount: full } });
    return { ...line, commission_amount: full };
  });
  let deletedDebt = false;
  for (const debt of rows.debts) {
    if (hasRepayments(debt)) continue;
    writes.push(...deleteWrites("cash_transactions", rows.debtCash.get(debt.id) ?? []));
    writes.push(...deleteWrites("pay_adjustments", rows.debtRewards.get(debt.id) ?? []));
    writes.push({ op: "delete", collection: "debts", id: debt.id });
    deletedDebt = true;
  }
  writes.push(...deleteWrites("cash_transactions", byDay(rows.revenueRows, stamp).ofToday));
  const reversedPaid = appointmentPaidValue(visit);
  let after: CustomerRow | null = null;
  if (customer) {
    const record = {
      visit_count: Math.max(0, (customer.visit_count ?? 0) - 1),
      total_paid: Math.max(0, addTo(customer.total_paid, -reversedPaid)),
      last_visit: latestDate(rows.customerVisits, visit.id),
    };
    writes.push({ op: "update", collection: "customers", id: customer.id, record });
    after = { ...customer, ...record };
  }
  return { writes, reversedPaid, deletedDebt, lines, customer: after };
}

/** The undo: the completion taken back and the visit in progress again, with its activity row. */
export function planUndo(rows: CompletionRows, reason: string | undefined, stamp: Stamp): Write[] {
  checkReversible(rows);
  const { writes, reversedPaid, deletedDebt } = planReversal(rows, stamp);
  // What earlier days took in cash goes back out of the drawer today.
  writes.push(...revenueWrites(byDay(rows.revenueRows, stamp).earlier, rows.visit, 0, stamp));
  writes.push({
    op: "update",
    collection: "appointments",
    id: rows.visit.id,
    record: {
      status: "in_progress",
      total_amount: 0,
      discount: 0,
      final_amount: 0,
      paid_amount_syp: null,
      forgiven_amount_syp: null,
      credit_granted_syp: null,
      credit_used_syp: null,
    },
  });
  const parts = [`تراجع عن الإكمال: أُرجع ${reversedPaid}`];
  if (deletedDebt) parts.push("حُذف دين غير مسدد");
  if (reason) parts.push(`السبب: ${reason}`);
  if (rows.dayClosed) parts.push(afterClosingNote);
  writes.push(activityWrite(stamp, "undo_complete", "appointment", rows.visit.id, parts.join(" · ")));
  return writes;
}

/** The correction: the completion taken back and booked again with the new input, two activity rows. */
export function planCorrection(rows: CompletionRows, input: CheckoutInput, reason: string | undefined, stamp: Stamp): Write[] {
  const { visit } = rows;
  checkReversible(rows, { granted: creditSyp(input.credit_grant_syp), used: creditSyp(input.credit_used_syp) });
  const reversal = planReversal(rows, stamp);
  const oldPaid = appointmentPaidValue(visit);
  const oldDiscount = visit.discount ?? 0;
  const checkout = planCheckout(
    // Booked again over the earlier days' drawer rows: the drawer moves today by what changed hands.
    { visit, lines: reversal.lines, customer: reversal.customer, revenueRows: byDay(rows.revenueRows, stamp).earlier, creditBalance: availableCredit(rows.customerVisits, visit.customer_id, visit.id) },
    input,
    stamp,
  );
  const writes = [...reversal.writes, ...checkout.writes];
  // The checkout set today; the corrected visit may be older than the latest one.
  if (reversal.customer) {
    const others = latestDate(rows.customerVisits, visit.id);
    const latest = others !== null && others > visit.date ? others : visit.date;
    if (latest !== stamp.today) writes.push({ op: "update", collection: "customers", id: reversal.customer.id, record: { last_visit: latest } });
  }
  const f = checkout.figures;
  const newPaid = appointmentPaidValue({ paid_amount_syp: f.paid, final_amount: f.final, credit_used_syp: f.used, credit_granted_syp: f.grant });
  const parts = [`تصحيح: خصم ${oldDiscount} ← ${input.discount}`, `مقبوض ${oldPaid} ← ${newPaid}`];
  if (reason) parts.push(`السبب: ${reason}`);
  if (rows.dayClosed) parts.push(afterClosingNote);
  writes.push(activityWrite(stamp, "correct", "appointment", visit.id, parts.join(" · ")));
  return writes;
}

/** What the bulk close reads: the visits as stored now, their service rows, customers and revenue rows. */
export interface BulkCloseRows {
  visits: readonly AppointmentRow[];
  lines: readonly AppointmentServiceRow[];
  customers: readonly CustomerRow[];
  revenueRows: readonly CashTransactionRow[];
}

/** Completes the open visits among the rows at full price in cash; answers the writes and how many. */
export function planBulkClose(rows: BulkCloseRows, stamp: Stamp): { writes: Write[]; completed: number } {
  const writes: Write[] = [];
  // Counters as this run leaves them, so two visits of one customer add up.
  const counters = new Map<string, { visit_count: number; total_paid: number }>();
  let completed = 0;
  for (const visit of rows.visits) {
    if (!openAppointmentStatuses.has(visit.status)) continue;
    const total = sumPrices(rows.lines.filter((r) => r.appointment_id === visit.id));
    writes.push({
      op: "update",
      collection: "appointments",
      id: visit.id,
      record: { status: "completed", total_amount: total, discount: 0, final_amount: total, paid_amount_syp: total },
    });
    const payment: RecordOf<"payments"> = {
      id: stamp.newId(),
      appointment_id: visit.id,
      amount: total,
      currency: "SYP",
      exchange_rate: 1,
      amount_syp: total,
      method: "cash",
      created_at: stamp.now,
    };
    if (stamp.actor) payment.received_by = stamp.actor.id;
    writes.push({ op: "insert", collection: "payments", record: payment });
    writes.push(...revenueWrites(rows.revenueRows.filter((r) => r.ref_id === visit.id), visit, total, stamp));
    const customer = rows.customers.find((c) => c.id === visit.customer_id);
    if (customer) {
      const before = counters.get(customer.id) ?? { visit_count: customer.visit_count ?? 0, total_paid: customer.total_paid ?? 0 };
      const after = { visit_count: before.visit_count + 1, total_paid: addTo(before.total_paid, total) };
      counters.set(customer.id, after);
      writes.push({ op: "update", collection: "customers", id: customer.id, record: { ...after, last_visit: stamp.today } });
    }
    writes.push(activityWrite(stamp, "complete", "appointment", visit.id, `إغلاق جماعي: ${total}`));
    completed += 1;
  }
  return { writes, completed };
}
