// What customers owe the salon (debts) and what the salon owes others (payables): creating,
// editing, repaying and deleting them. A repayment at another rate than the recorded one books
// the difference in SYP as the salon's exchange gain or loss; a checkout's debt pays the barbers
// their held-back commission as rewards, share by share, as it is repaid. Every action works from
// the rows as the database holds them at that moment, so two quick repayments can never pay the
// same remainder twice, and writes them in one batch with its activity row. The debts' actions need
// the debts page and the payables' the payables page (adding also from the cash box, whose
// opening-balances wizard records them); a row of which something was repaid is not deleted.
import { isAmount } from "../money";
import { commitWrites, stampNow } from "./commit";
import { requirePage } from "./guards";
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
  /** Refuses WALK_IN_PROTECTED for a manual debt of the walk-in customer. */
  addDebt(form: DebtForm): Promise<void>;
  /** Refuses PAID_TERMS_LOCKED, AMOUNT_BELOW_PAID. */
  editDebt(id: string, patch: DebtPatch): Promise<void>;
  /**
   * amount in the debt's currency, rate in SYP per unit now (1 for an SYP debt, whatever is sent);
   * capped at what is still owed. `recorded`: the rate a foreign debt stored without one was
   * recorded at, written on it with this repayment. Refuses INVALID_AMOUNT, ALREADY_PAID,
   * NOT_FOUND, RATE_UNKNOWN (such a debt sent without it).
   */
  payDebt(id: string, amount: number, rate: number, date?: string, notes?: string | null, recorded?: number): Promise<void>;
  /** Refuses DEBT_HAS_REPAYMENTS once anything was repaid. */
  deleteDebt(id: string): Promise<void>;
  addPayable(form: PayableForm): Promise<void>;
  /** Refuses PAID_TERMS_LOCKED, AMOUNT_BELOW_PAID. */
  editPayable(id: string, patch: PayablePatch): Promise<void>;
  /** As `payDebt`. */
  payPayable(id: string, amount: number, rate: number, date?: string, notes?: string | null, recorded?: number): Promise<void>;
  /** Refuses PAYABLE_HAS_PAYMENTS once anything was paid. */
  deletePayable(id: string): Promise<void>;
}

export const createDebtActions: SliceCreator<DebtActions> = (ctx) => (set, get) => {
  const { adapter, queue } = ctx;
  const debts = () => requirePage(get(), "debts");
  const payables = () => requirePage(get(), "payables");
  /** How many cash rows of `type` a debt or payable has. */
  const countCash = async (type: string, refType: string, id: string) => {
    const [row] = await adapter.sumRows("cash_transactions", { where: [["type", "=", type], ["ref_type", "=", refType], ["ref_id", "=", id]], count: true });
    return row?.count ?? 0;
  };
  const commit = async (writes: Parameters<typeof commitWrites>[3]) => {
    await commitWrites(ctx, set, get, writes);
  };

  return {
    addDebt: (form) =>
      queue.run(() => {
        requirePage(get(), ["debts", "cash_box"]);
        return commit(planAddDebt(form, stampNow(ctx, get())));
      }),

    editDebt: (id, patch) =>
      queue.run(async () => {
        debts();
        const debt = found(await adapter.getById("debts", id));
        await commit(planEditDebt(debt, patch, stampNow(ctx, get())));
      }),

    payDebt: (id, amount, rate, date, notes, recorded) =>
      queue.run(async () => {
        debts();
        if (!isAmount(rate) || rate <= 0) refuse("INVALID_AMOUNT");
        // The row as stored now: two quick repayments never pay the same rest twice.
        const debt = found(await adapter.getById("debts", id));
        const state = get();
        const customer = state.customers.find((c) => c.id === debt.customer_id)?.name;
        const writes = planDebtRepayment(debt, { customer, barbers: state.barbers }, { amount, rate, date, notes, recordedRate: recorded }, stampNow(ctx, state));
        await commit(writes);
      }),

    deleteDebt: (id) =>
      queue.run(async () => {
        debts();
        const [debt, repayments] = await Promise.all([adapter.getById("debts", id), countCash("debt_collection", "debt", id)]);
        await commit(planDeleteDebt(found(debt), repayments, stampNow(ctx, get())));
      }),

    addPayable: (form) =>
      queue.run(() => {
        requirePage(get(), ["payables", "cash_box"]);
        return commit(planAddPayable(form, stampNow(ctx, get())));
      }),

    editPayable: (id, patch) =>
      queue.run(async () => {
        payables();
        const payable = found(await adapter.getById("payables", id));
        await commit(planEditPayable(payable, patch, stampNow(ctx, get())));
      }),

    payPayable: (id, amount, rate, date, notes, recorded) =>
      queue.run(async () => {
        payables();
        if (!isAmount(rate) || rate <= 0) refuse("INVALID_AMOUNT");
        const payable = found(await adapter.getById("payables", id));
        const writes = planPayableRepayment(payable, { amount, rate, date, notes, recordedRate: recorded }, stampNow(ctx, get()));
        await commit(writes);
      }),

    deletePayable: (id) =>
      queue.run(async () => {
        payables();
        const [payable, payments] = await Promise.all([adapter.getById("payables", id), countCash("supplier_payment", "payable", id)]);
        await commit(planDeletePayable(found(payable), payments, stampNow(ctx, get())));
      }),
  };
};
