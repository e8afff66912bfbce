// A visit's money: the checkout that completes it (payments, cash revenue, commissions, a debt for
// an unpaid rest, store credit, the customer's counters), its correction and its undo, and the
// bulk close of a day's served visits in cash. A visit is completed only while it is open, so a
// second checkout of the same visit can never double its money; corrections and undos are the
// owner's alone.
import {
  checkoutDetails,
  computeCheckout,
  creditSyp,
  fullCommission,
  isValidCheckoutInput,
  sumPrices,
  type CheckoutFigures,
  type CheckoutInput,
} from "../checkout";
import { buildCreditLedger, checkCreditOrphan } from "../creditLedger";
import { appointmentPaidValue, openAppointmentStatuses } from "../domain";
import { exact } from "../money";
import type { AppointmentRow } from "../records";
import { localToday, newId, nowIso } from "../time";
import { deleteDerivedCashRows, upsertDerivedCashRow } from "./cashRows";
import type { StoreContext } from "./context";
import { requireOwner } from "./guards";
import { found, refuse } from "./refusals";
import type { SliceCreator } from "./slice";

/** What the correction receives: a checkout whose visit id is given beside it. */
export type CorrectionInput = Omit<CheckoutInput, "appointment_id"> & { appointment_id?: string };

export interface CompletionReversal {
  /** The paid value taken back from the customer's total. */
  reversedPaid: number;
  /** An unpaid debt of the visit was removed. */
  deletedDebt: boolean;
}

export interface CheckoutActions {
  /** Completes an open visit; refuses APPOINTMENT_NOT_OPEN (nothing written) for any other. */
  completeAppointment(input: CheckoutInput): Promise<void>;
  /** Owner only. Re-does a completed visit's checkout; refuses CREDIT_WOULD_ORPHAN:<n>, DEBT_HAS_REPAYMENTS. */
  correctAppointmentCompletion(id: string, input: CorrectionInput, reason?: string): Promise<void>;
  /** Owner only. Takes a completed visit back to in progress; refuses DEBT_HAS_REPAYMENTS, CREDIT_WOULD_ORPHAN:<n>. */
  undoCompletion(id: string, reason?: string): Promise<void>;
  /** Completes the open visits among the ids at full price in cash; answers how many. */
  bulkCompleteAppointments(ids: string[]): Promise<number>;
}

const serviceRevenueParty = "إيراد خدمة نقدي";

/** The text of a visit's day having been closed already, in undo and correction details. */
const afterClosingNote = "تعديل بعد الإغلاق";

function addTo(amount: number | null | undefined, delta: number): number {
  return exact(amount ?? 0).plus(delta).toNumber();
}

/** The latest date among the customer's completed visits, leaving one out; null without any. */
async function latestCompletedDate(ctx: StoreContext, customerId: string, leaveOut?: string): Promise<string | null> {
  const visits = await ctx.adapter.query("appointments", { customer_id: customerId, status: "completed" });
  let latest: string | null = null;
  for (const v of visits) if (v.id !== leaveOut && (latest === null || v.date > latest)) latest = v.date;
  return latest;
}

async function customerLedger(ctx: StoreContext, customerId: string) {
  if (!customerId) return [];
  return buildCreditLedger(await ctx.adapter.query("appointments", { customer_id: customerId, status: "completed" }));
}

async function dayIsClosed(ctx: StoreContext, date: string): Promise<boolean> {
  return (await ctx.adapter.query("daily_closings", { date })).length > 0;
}

export const createCheckoutActions: SliceCreator<CheckoutActions> = (ctx) => (_set, get) => {
  const { adapter, clock, queue } = ctx;
  const userId = () => get().currentUser?.id;

  async function writeServiceRevenue(visitId: string, cash: number): Promise<void> {
    if (cash > 0) {
      await upsertDerivedCashRow(ctx, userId(), {
        type: "service_revenue",
        ref_type: "appointment",
        ref_id: visitId,
        amount: cash,
        currency: "SYP",
        exchange_rate: 1,
        date: localToday(clock),
        party_name: serviceRevenueParty,
      });
    } else {
      await deleteDerivedCashRows(ctx, "service_revenue", "appointment", visitId);
    }
  }

  /** The bookkeeping of a checkout, for a visit known to be open (or being corrected). */
  async function applyCheckout(visit: AppointmentRow, input: CheckoutInput): Promise<CheckoutFigures> {
    const state = get();
    const lines = state.appointmentServices.filter((r) => r.appointment_id === visit.id);
    const f = computeCheckout(lines, input);
    const today = localToday(clock);

    for (const [i, p] of input.payments.entries()) {
      await adapter.insert("payments", {
        id: newId(),
        appointment_id: visit.id,
        amount: p.amount,
        currency: p.currency,
        exchange_rate: p.exchange_rate,
        amount_syp: f.paymentsSyp[i] ?? 0,
        method: p.method,
        received_by: userId(),
        created_at: nowIso(clock),
      });
    }
    await writeServiceRevenue(visit.id, f.cash);
    await adapter.update("appointments", visit.id, {
      status: "completed",
      total_amount: f.total,
      discount: input.discount,
      final_amount: f.final,
      paid_amount_syp: f.paid,
      forgiven_amount_syp: f.forgiven > 0 ? f.forgiven : null,
      credit_granted_syp: f.grant > 0 ? f.grant : null,
      credit_used_syp: f.used > 0 ? f.used : null,
    });
    for (const [i, line] of lines.entries()) {
      const commission = f.commissions[i] ?? 0;
      if (commission !== line.commission_amount) {
        await adapter.update("appointment_services", line.id, { commission_amount: commission });
      }
    }
    if (f.debt > 0) {
      await adapter.insert("debts", {
        id: newId(),
        customer_id: visit.customer_id,
        appointment_id: visit.id,
        amount: f.debt,
        currency: "SYP",
        exchange_rate: 1,
        amount_syp: f.debt,
        paid_amount: 0,
        exchange_diff_syp: 0,
        barber_shares:
          f.barberShares.length > 0 ? f.barberShares.map((s) => ({ barber_id: s.barber_id, amount: s.amount })) : undefined,
        status: "open",
        date: today,
        created_by: userId(),
        created_at: nowIso(clock),
      });
    }
    const customer = state.customers.find((c) => c.id === visit.customer_id);
    if (customer) {
      await adapter.update("customers", customer.id, {
        visit_count: (customer.visit_count ?? 0) + 1,
        total_paid: addTo(customer.total_paid, f.effective),
        last_visit: today,
      });
    }
    await get().logActivity("complete", "appointment", visit.id, checkoutDetails(f));
    await get().refreshAfterCheckout();
    return f;
  }

  /** Takes back what a completion wrote; a debt that has repayments stays. */
  async function reverseCompletion(visit: AppointmentRow): Promise<CompletionReversal> {
    const state = get();
    for (const payment of await adapter.query("payments", { appointment_id: visit.id })) {
      await adapter.delete("payments", payment.id);
    }
    for (const line of state.appointmentServices.filter((r) => r.appointment_id === visit.id)) {
      const full = fullCommission(line);
      if (full !== line.commission_amount) await adapter.update("appointment_services", line.id, { commission_amount: full });
    }
    let deletedDebt = false;
    for (const debt of await adapter.query("debts", { appointment_id: visit.id })) {
      if ((debt.paid_amount ?? 0) !== 0) continue;
      await deleteDerivedCashRows(ctx, "debt_collection", "debt", debt.id);
      for (const reward of await adapter.query("pay_adjustments", { ref_type: "debt", ref_id: debt.id })) {
        await adapter.delete("pay_adjustments", reward.id);
      }
      await adapter.delete("debts", debt.id);
      deletedDebt = true;
    }
    await deleteDerivedCashRows(ctx, "service_revenue", "appointment", visit.id);
    const reversedPaid = appointmentPaidValue(visit);
    const customer = state.customers.find((c) => c.id === visit.customer_id);
    if (customer) {
      await adapter.update("customers", customer.id, {
        visit_count: Math.max(0, (customer.visit_count ?? 0) - 1),
        total_paid: Math.max(0, addTo(customer.total_paid, -reversedPaid)),
        last_visit: await latestCompletedDate(ctx, customer.id, visit.id),
      });
    }
    return { reversedPaid, deletedDebt };
  }

  /** The loaded visit as the database holds it now; refuses NOT_FOUND, APPOINTMENT_NOT_COMPLETED. */
  async function completedVisit(id: string): Promise<AppointmentRow> {
    if (!get().appointments.some((a) => a.id === id)) refuse("NOT_FOUND");
    const visit = found(await adapter.getById("appointments", id));
    if (visit.status !== "completed") refuse("APPOINTMENT_NOT_COMPLETED");
    return visit;
  }

  async function refuseRepaidDebt(visitId: string): Promise<void> {
    const debts = await adapter.query("debts", { appointment_id: visitId });
    if (debts.some((d) => (d.paid_amount ?? 0) > 0)) refuse("DEBT_HAS_REPAYMENTS");
  }

  return {
    completeAppointment: (input) =>
      queue.run(async () => {
        if (!isValidCheckoutInput(input)) refuse("INVALID_AMOUNT");
        // Judged by the row as stored now: a second checkout of the same visit is refused.
        const visit = await adapter.getById("appointments", input.appointment_id);
        if (!visit || !openAppointmentStatuses.has(visit.status)) refuse("APPOINTMENT_NOT_OPEN");
        await applyCheckout(visit, input);
      }),

    correctAppointmentCompletion: (id, input, reason) =>
      queue.run(async () => {
        requireOwner(get());
        const checkout: CheckoutInput = { ...input, appointment_id: id };
        if (!isValidCheckoutInput(checkout)) refuse("INVALID_AMOUNT");
        const visit = await completedVisit(id);
        // Reversing would keep a repaid debt beside the new one: refused as for an undo.
        await refuseRepaidDebt(id);
        const replacement = { granted: creditSyp(input.credit_grant_syp), used: creditSyp(input.credit_used_syp) };
        const check = checkCreditOrphan(await customerLedger(ctx, visit.customer_id), id, visit.customer_id, replacement);
        if (!check.ok) refuse("CREDIT_WOULD_ORPHAN", { amount: check.orphanAmount });
        const closed = await dayIsClosed(ctx, visit.date);
        const oldPaid = appointmentPaidValue(visit);
        const oldDiscount = visit.discount ?? 0;

        await reverseCompletion(visit);
        await get().refreshAll();
        const f = await applyCheckout(visit, checkout);

        const customer = get().customers.find((c) => c.id === visit.customer_id);
        if (customer) {
          // The completion set today; the corrected visit may be older than the latest one.
          const latest = await latestCompletedDate(ctx, customer.id);
          if ((customer.last_visit ?? null) !== latest) await adapter.update("customers", customer.id, { last_visit: latest });
        }
        const newPaid = appointmentPaidValue({
          paid_amount_syp: f.paid,
          final_amount: f.final,
          credit_used_syp: f.used,
          credit_granted_syp: f.grant,
        });
        const parts = [`تصحيح: خصم ${oldDiscount} ← ${input.discount}`, `مقبوض ${oldPaid} ← ${newPaid}`];
        if (reason) parts.push(`السبب: ${reason}`);
        if (closed) parts.push(afterClosingNote);
        await get().logActivity("correct", "appointment", id, parts.join(" · "));
        await get().refreshAll();
      }),

    undoCompletion: (id, reason) =>
      queue.run(async () => {
        requireOwner(get());
        const visit = await completedVisit(id);
        await refuseRepaidDebt(id);
        const check = checkCreditOrphan(await customerLedger(ctx, visit.customer_id), id, visit.customer_id);
        if (!check.ok) refuse("CREDIT_WOULD_ORPHAN", { amount: check.orphanAmount });
        const closed = await dayIsClosed(ctx, visit.date);

        const { reversedPaid, deletedDebt } = await reverseCompletion(visit);
        await adapter.update("appointments", id, {
          status: "in_progress",
          total_amount: 0,
          discount: 0,
          final_amount: 0,
          paid_amount_syp: null,
          forgiven_amount_syp: null,
          credit_granted_syp: null,
          credit_used_syp: null,
        });
        const parts = [`تراجع عن الإكمال: أُرجع ${reversedPaid}`];
        if (deletedDebt) parts.push("حُذف دين غير مسدد");
        if (reason) parts.push(`السبب: ${reason}`);
        if (closed) parts.push(afterClosingNote);
        await get().logActivity("undo_complete", "appointment", id, parts.join(" · "));
        await get().refreshAll();
      }),

    bulkCompleteAppointments: (ids) =>
      queue.run(async () => {
        const state = get();
        const today = localToday(clock);
        // Counters as this run leaves them, so two visits of one customer add up.
        const counters = new Map<string, { visit_count: number; total_paid: number }>();
        let completed = 0;
        for (const id of ids) {
          if (!state.appointments.some((a) => a.id === id)) continue;
          const visit = await adapter.getById("appointments", id);
          if (!visit || !openAppointmentStatuses.has(visit.status)) continue;
          const total = sumPrices(state.appointmentServices.filter((r) => r.appointment_id === id));
          await adapter.update("appointments", id, {
            status: "completed",
            total_amount: total,
            discount: 0,
            final_amount: total,
            paid_amount_syp: total,
          });
          await adapter.insert("payments", {
            id: newId(),
            appointment_id: id,
            amount: total,
            currency: "SYP",
            exchange_rate: 1,
            amount_syp: total,
            method: "cash",
            received_by: userId(),
            created_at: nowIso(clock),
          });
          if (total > 0) await writeServiceRevenue(id, total);
          const customer = state.customers.find((c) => c.id === visit.customer_id);
          if (customer) {
            const before = counters.get(customer.id) ?? { visit_count: customer.visit_count ?? 0, total_paid: customer.total_paid ?? 0 };
            const after = { visit_count: before.visit_count + 1, total_paid: addTo(before.total_paid, total) };
            counters.set(customer.id, after);
            await adapter.update("customers", customer.id, { ...after, last_visit: today });
          }
          await get().logActivity("complete", "appointment", id, `إغلاق جماعي: ${total}`);
          completed += 1;
        }
        await get().refreshAll();
        return completed;
      }),
  };
};
