// What customers owe the salon (debts) and what the salon owes others (payables): creating,
// editing, repaying and deleting them. A repayment at another rate than the recorded one books
// the difference in SYP as the salon's exchange gain or loss; a checkout's debt pays the barbers
// their held-back commission as rewards, share by share, as it is repaid. Every action works from
// the rows as the database holds them at that moment, so two quick repayments can never pay the
// same remainder twice, and writes them in one batch with its activity row.
import { isAmount } from "../money";
import { commitWrites, stampNow } from "./commit";
import {
  planAddDebt,
  planAddPayable,
  planDeleteDebt,
  planDeletePayable,
  planEditDebt,
  planEditPayable,
  type DebtForm,
  type DebtPatch,
  type PayableForm,
  type PayablePatch,
} from "./plans/owedPlan";
import { planDebtRepayment, planPayableRepayment } from "./plans/repaymentPlan";
import { found, refuse } from "./refusals";
import type { SliceCreator } from "./slice";

export type { DebtForm, DebtPatch, PayableForm, PayablePatch };

export interface DebtActions {
  addDebt(form: DebtForm): Promise<void>;
  /** Refuses AMOUNT_BELOW_PAID. */
  editDebt(id: string, patch: DebtPatch): Promise<void>;
  /** amount in the debt's currency, rate in SYP per unit now; capped at what is still owed. */
  payDebt(id: string, amount: number, rate: number, date?: string, notes?: string | null): Promise<void>;
  deleteDebt(id: string): Promise<void>;
  addPayable(form: PayableForm): Promise<void>;
  /** Refuses AMOUNT_BELOW_PAID. */
  editPayable(id: string, patch: PayablePatch): Promise<void>;
  payPayable(id: string, amount: number, rate: number, date?: string, notes?: string | null): Promise<void>;
  deletePayable(id: string): Promise<void>;
}

export const createDebtActions: SliceCreator<DebtActions> = (ctx) => (set, get) => {
  const { adapter, queue } = ctx;
  const commit = async (writes: Parameters<typeof commitWrites>[3]) => {
    await commitWrites(ctx, set, get, writes);
  };

  return {
    addDebt: (form) => queue.run(() => commit(planAddDebt(form, stampNow(ctx, get())))),

    editDebt: (id, patch) =>
      queue.run(async () => {
        const debt = found(await adapter.getById("debts", id));
        await commit(planEditDebt(debt, patch, stampNow(ctx, get())));
      }),

    payDebt: (id, amount, rate, date, notes) =>
      queue.run(async () => {
        if (!isAmount(rate) || rate <= 0) refuse("INVALID_AMOUNT");
        // The row as stored now: two quick repayments never pay the same rest twice.
        const debt = found(await adapter.getById("debts", id));
        const state = get();
        const customer = state.customers.find((c) => c.id === debt.customer_id)?.name;
        const writes = planDebtRepayment(debt, { customer, barbers: state.barbers }, { amount, rate, date, notes }, stampNow(ctx, state));
        await commit(writes);
      }),

    deleteDebt: (id) =>
      queue.run(async () => {
        const [debt, repayments, rewards] = await Promise.all([
          adapter.getById("debts", id),
          adapter.query("cash_transactions", { type: "debt_collection", ref_type: "debt", ref_id: id }),
          adapter.query("pay_adjustments", { ref_type: "debt", ref_id: id }),
        ]);
        await commit(planDeleteDebt(found(debt), repayments, rewards, stampNow(ctx, get())));
      }),

    addPayable: (form) => queue.run(() => commit(planAddPayable(form, stampNow(ctx, get())))),

    editPayable: (id, patch) =>
      queue.run(async () => {
        const payable = found(await adapter.getById("payables", id));
        await commit(planEditPayable(payable, patch, stampNow(ctx, get())));
      }),

    payPayable: (id, amount, rate, date, notes) =>
      queue.run(async () => {
        if (!isAmount(rate) || rate <= 0) refuse("INVALID_AMOUNT");
        const payable = found(await adapter.getById("payables", id));
        const writes = planPayableRepayment(payable, { amount, rate, date, notes }, stampNow(ctx, get()));
        await commit(writes);
      }),

    deletePayable: (id) =>
      queue.run(async () => {
        const [payable, payments] = await Promise.all([
          adapter.getById("payables", id),
          adapter.query("cash_transactions", { type: "supplier_payment", ref_type: "payable", ref_id: id }),
        ]);
        await commit(planDeletePayable(found(payable), payments, stampNow(ctx, get())));
      }),
  };
};
