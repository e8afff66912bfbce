// A visit's money: the checkout that completes it (payments, cash revenue, commissions, a debt for
// an unpaid rest, store credit, the customer's counters), its correction and its undo, and the
// bulk close of a day's served visits in cash. A visit is completed only while it is open, so a
// second checkout of the same visit can never double its money; corrections and undos are the
// owner's alone. Each action reads the rows it needs, plans its writes (plans/checkoutPlan) and
// applies them in one batch: a failure leaves none of them.
import { checkoutAmountFault, creditSyp, isValidCheckoutInput, type CheckoutInput } from "../checkout";
import { availableCredit } from "../creditLedger";
import { openAppointmentStatuses, walkInCustomerId } from "../domain";
import type { AppointmentRow } from "../records";
import { commitWrites, stampNow } from "./commit";
import type { StoreContext } from "./context";
import { requireOwner } from "./guards";
import { planBulkClose, planCheckout, planCorrection, planUndo, type CheckoutRows, type CompletionRows } from "./plans/checkoutPlan";
import { found, refuse } from "./refusals";
import { mergeChanged } from "./residency";
import type { SliceCreator } from "./slice";

/** What the correction receives: a checkout whose visit id is given beside it. */
export type CorrectionInput = Omit<CheckoutInput, "appointment_id"> & { appointment_id?: string };

export interface CheckoutActions {
  /** Completes an open visit; refuses APPOINTMENT_NOT_OPEN (nothing written) for any other. */
  completeAppointment(input: CheckoutInput): Promise<void>;
  /** Owner only. Re-does a completed visit's checkout; refuses CREDIT_WOULD_ORPHAN:<n>, DEBT_HAS_REPAYMENTS. */
  correctAppointmentCompletion(id: string, input: CorrectionInput, reason?: string): Promise<void>;
  /** Owner only. Takes a completed visit back to in progress; refuses DEBT_HAS_REPAYMENTS, CREDIT_WOULD_ORPHAN:<n>. */
  undoCompletion(id: string, reason?: string): Promise<void>;
  /**
   * Completes the open visits among the ids at full price in cash; answers how many. A failure is
   * BULK_CLOSE_INCOMPLETE with how many it left completed.
   */
  bulkCompleteAppointments(ids: string[]): Promise<number>;
}

function causeOf(error: unknown): string {
  return error instanceof Error ? error.message : String(error);
}

/** The customer's completed visits, which hold her store credit. */
function readCustomerVisits(ctx: StoreContext, visit: AppointmentRow): Promise<AppointmentRow[]> {
  return ctx.adapter.query("appointments", { customer_id: visit.customer_id, status: "completed" });
}

/** The rows a checkout of the visit reads, as stored now; her visits only when credit is spent. */
async function checkoutRows(ctx: StoreContext, visit: AppointmentRow, input?: CheckoutInput): Promise<CheckoutRows> {
  const { adapter } = ctx;
  const spends = input !== undefined && creditSyp(input.credit_used_syp) > 0 && visit.customer_id !== walkInCustomerId;
  const [lines, customer, revenueRows, visits] = await Promise.all([
    adapter.query("appointment_services", { appointment_id: visit.id }),
    adapter.getById("customers", visit.customer_id),
    adapter.query("cash_transactions", { type: "service_revenue", ref_type: "appointment", ref_id: visit.id }),
    spends ? readCustomerVisits(ctx, visit) : Promise.resolve([]),
  ]);
  return { visit, lines, customer, revenueRows, creditBalance: availableCredit(visits, visit.customer_id, visit.id) };
}

/** What taking a completion back reads, as stored now. */
async function completionRows(ctx: StoreContext, visit: AppointmentRow): Promise<CompletionRows> {
  const { adapter } = ctx;
  const [base, payments, debts, customerVisits, closings] = await Promise.all([
    checkoutRows(ctx, visit),
    adapter.query("payments", { appointment_id: visit.id }),
    adapter.query("debts", { appointment_id: visit.id }),
    readCustomerVisits(ctx, visit),
    adapter.query("daily_closings", { date: visit.date }),
  ]);
  const debtCash = new Map<string, Awaited<ReturnType<typeof adapter.query<"cash_transactions">>>>();
  const debtRewards = new Map<string, Awaited<ReturnType<typeof adapter.query<"pay_adjustments">>>>();
  await Promise.all(
    debts.map(async (debt) => {
      const [cash, rewards] = await Promise.all([
        adapter.query("cash_transactions", { type: "debt_collection", ref_type: "debt", ref_id: debt.id }),
        adapter.query("pay_adjustments", { ref_type: "debt", ref_id: debt.id }),
      ]);
      debtCash.set(debt.id, cash);
      debtRewards.set(debt.id, rewards);
    }),
  );
  return { ...base, payments, debts, debtCash, debtRewards, customerVisits, dayClosed: closings.length > 0 };
}

/** Refuses INVALID_AMOUNT for amounts or rates that are not usable, then AMOUNT_TOO_LARGE or AMOUNT_NOT_WHOLE. */
function requireCheckoutAmounts(input: CheckoutInput): void {
  if (!isValidCheckoutInput(input)) refuse("INVALID_AMOUNT");
  const fault = checkoutAmountFault(input);
  if (fault) refuse(fault);
}

export const createCheckoutActions: SliceCreator<CheckoutActions> = (ctx) => (set, get) => {
  const { adapter, queue } = ctx;

  /** The loaded visit as the database holds it now; refuses NOT_FOUND, APPOINTMENT_NOT_COMPLETED. */
  async function completedVisit(id: string): Promise<AppointmentRow> {
    if (!get().appointments.some((a) => a.id === id)) refuse("NOT_FOUND");
    const visit = found(await adapter.getById("appointments", id));
    if (visit.status !== "completed") refuse("APPOINTMENT_NOT_COMPLETED");
    return visit;
  }

  return {
    completeAppointment: (input) =>
      queue.run(async () => {
        requireCheckoutAmounts(input);
        // Judged by the row as stored now: a second checkout of the same visit is refused.
        const visit = await adapter.getById("appointments", input.appointment_id);
        if (!visit || !openAppointmentStatuses.has(visit.status)) refuse("APPOINTMENT_NOT_OPEN");
        const { writes } = planCheckout(await checkoutRows(ctx, visit, input), input, stampNow(ctx, get()));
        await commitWrites(ctx, set, get, writes);
      }),

    correctAppointmentCompletion: (id, input, reason) =>
      queue.run(async () => {
        requireOwner(get());
        const checkout: CheckoutInput = { ...input, appointment_id: id };
        requireCheckoutAmounts(checkout);
        const visit = await completedVisit(id);
        const writes = planCorrection(await completionRows(ctx, visit), checkout, reason, stampNow(ctx, get()));
        await commitWrites(ctx, set, get, writes);
      }),

    undoCompletion: (id, reason) =>
      queue.run(async () => {
        requireOwner(get());
        const visit = await completedVisit(id);
        const writes = planUndo(await completionRows(ctx, visit), reason, stampNow(ctx, get()));
        await commitWrites(ctx, set, get, writes);
      }),

    bulkCompleteAppointments: (ids) =>
      queue.run(async () => {
        const loaded = new Set(get().appointments.map((a) => a.id));
        const wanted = ids.filter((id) => loaded.has(id));
        const visits = (await Promise.all(wanted.map((id) => adapter.getById("appointments", id)))).filter(
          (v): v is AppointmentRow => v !== null,
        );
        const customerIds = [...new Set(visits.map((v) => v.customer_id))];
        const [lines, customers, revenueRows] = await Promise.all([
          Promise.all(visits.map((v) => adapter.query("appointment_services", { appointment_id: v.id }))).then((l) => l.flat()),
          Promise.all(customerIds.map((id) => adapter.getById("customers", id))).then((c) => c.filter((x) => x !== null)),
          Promise.all(
            visits.map((v) => adapter.query("cash_transactions", { type: "service_revenue", ref_type: "appointment", ref_id: v.id })),
          ).then((r) => r.flat()),
        ]);
        const { writes, completed } = planBulkClose({ visits, lines, customers, revenueRows }, stampNow(ctx, get()));
        if (writes.length === 0) return 0;
        // One batch: a failed write closes none; a failed reload after it leaves them all closed.
        let changed;
        try {
          changed = await adapter.applyWrites(writes);
        } catch (error) {
          refuse("BULK_CLOSE_INCOMPLETE", { closed: 0, cause: causeOf(error) });
        }
        try {
          set(await mergeChanged(adapter, get, changed));
        } catch (error) {
          refuse("BULK_CLOSE_INCOMPLETE", { closed: completed, cause: causeOf(error) });
        }
        return completed;
      }),
  };
};
