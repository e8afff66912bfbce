// What customers owe the salon (debts) and what the salon owes others (payables): creating,
// editing, repaying and deleting them. A repayment at another rate than the recorded one books
// the difference in SYP as the salon's exchange gain or loss; a checkout's debt pays the barbers
// their held-back commission as rewards, share by share, as it is repaid. Every repayment works
// from the row as the database holds it at that moment, so two quick repayments can never pay the
// same remainder twice.
import { sypValue } from "../money";
import type { RecordOf } from "../records";
import { newId, nowIso } from "../time";
import { deleteDerivedCashRows } from "./cashRows";
import { commitWrites, stampNow } from "./commit";
import { planDebtRepayment, planPayableRepayment } from "./plans/repaymentPlan";
import { found, refuse } from "./refusals";
import type { SliceCreator } from "./slice";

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

function finite(value: unknown): value is number {
  return typeof value === "number" && Number.isFinite(value);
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
function owedAmountEdit<P extends Partial<OwedAmount>>(
  stored: OwedAmount,
  patch: P,
  keys: readonly (keyof P & string)[],
): { write: Record<string, unknown>; amount: number; currency: string } {
  const amount = patch.amount ?? stored.amount;
  const currency = patch.currency ?? stored.currency;
  const rate = patch.exchange_rate ?? stored.exchange_rate;
  if (!finite(amount) || !finite(rate)) refuse("INVALID_AMOUNT");
  const paid = stored.paid_amount ?? 0;
  if (amount < paid) refuse("AMOUNT_BELOW_PAID");
  const write: Record<string, unknown> = {};
  for (const key of keys) if (key in patch) write[key] = patch[key];
  write.amount_syp = sypValue(amount, currency, rate);
  if (paid > 0) write.status = paid >= amount ? "paid" : "open";
  return { write, amount, currency };
}

export const createDebtActions: SliceCreator<DebtActions> = (ctx) => (set, get) => {
  const { adapter, clock, queue } = ctx;
  const userId = () => get().currentUser?.id;
  const signed = () => {
    const user = userId();
    return { id: newId(), ...(user ? { created_by: user } : {}), created_at: nowIso(clock) };
  };
  const requireAmount = (amount: unknown, rate: unknown) => {
    if (!finite(amount) || !finite(rate)) refuse("INVALID_AMOUNT");
  };

  return {
    addDebt: (form) =>
      queue.run(async () => {
        requireAmount(form.amount, form.exchange_rate);
        const record: RecordOf<"debts"> = {
          ...signed(),
          customer_id: form.customer_id,
          appointment_id: form.appointment_id ?? undefined,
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
        await adapter.insert("debts", record);
        await get().logActivity("create", "debt", record.id ?? undefined, `${form.amount} ${form.currency}`);
        await get().refreshAll();
      }),

    editDebt: (id, patch) =>
      queue.run(async () => {
        const debt = found(await adapter.getById("debts", id));
        const { write, amount, currency } = owedAmountEdit(debt, patch, ["amount", "currency", "exchange_rate", "date", "notes"]);
        await adapter.update("debts", id, write as RecordOf<"debts">);
        await get().logActivity("update", "debt", id, `تعديل دين: ${amount} ${currency}`);
        await get().refreshAll();
      }),

    payDebt: (id, amount, rate, date, notes) =>
      queue.run(async () => {
        if (!finite(rate) || rate <= 0) refuse("INVALID_AMOUNT");
        // The row as stored now: two quick repayments never pay the same rest twice.
        const debt = found(await adapter.getById("debts", id));
        const state = get();
        const customer = state.customers.find((c) => c.id === debt.customer_id)?.name;
        const writes = planDebtRepayment(debt, { customer, barbers: state.barbers }, { amount, rate, date, notes }, stampNow(ctx, state));
        await commitWrites(ctx, set, get, writes);
      }),

    deleteDebt: (id) =>
      queue.run(async () => {
        const payments = await deleteDerivedCashRows(ctx, "debt_collection", "debt", id);
        const rewards = await adapter.query("pay_adjustments", { ref_type: "debt", ref_id: id });
        for (const reward of rewards) await adapter.delete("pay_adjustments", reward.id);
        await adapter.delete("debts", id);
        await get().logActivity(
          "delete",
          "debt",
          id,
          payments > 0 ? `معكوس: ${payments} دفعة و${rewards.length} حصة صانعة` : undefined,
        );
        await get().refreshAll();
      }),

    addPayable: (form) =>
      queue.run(async () => {
        requireAmount(form.amount, form.exchange_rate);
        const record: RecordOf<"payables"> = {
          ...signed(),
          party_name: form.party_name,
          description: form.description ?? undefined,
          amount: form.amount,
          currency: form.currency,
          exchange_rate: form.exchange_rate,
          amount_syp: sypValue(form.amount, form.currency, form.exchange_rate),
          paid_amount: 0,
          exchange_diff_syp: 0,
          status: "open",
          date: form.date,
          due_date: form.due_date ?? undefined,
          notes: form.notes ?? undefined,
        };
        await adapter.insert("payables", record);
        await get().logActivity("create", "payable", record.id ?? undefined, `${form.party_name} — ${form.amount} ${form.currency}`);
        await get().refreshAll();
      }),

    editPayable: (id, patch) =>
      queue.run(async () => {
        const payable = found(await adapter.getById("payables", id));
        const keys = ["party_name", "description", "amount", "currency", "exchange_rate", "date", "due_date", "notes"] as const;
        const { write, amount, currency } = owedAmountEdit(payable, patch, keys);
        await adapter.update("payables", id, write as RecordOf<"payables">);
        await get().logActivity("update", "payable", id, `تعديل التزام: ${amount} ${currency}`);
        await get().refreshAll();
      }),

    payPayable: (id, amount, rate, date, notes) =>
      queue.run(async () => {
        if (!finite(rate) || rate <= 0) refuse("INVALID_AMOUNT");
        const payable = found(await adapter.getById("payables", id));
        const writes = planPayableRepayment(payable, { amount, rate, date, notes }, stampNow(ctx, get()));
        await commitWrites(ctx, set, get, writes);
      }),

    deletePayable: (id) =>
      queue.run(async () => {
        const payments = await deleteDerivedCashRows(ctx, "supplier_payment", "payable", id);
        await adapter.delete("payables", id);
        await get().logActivity("delete", "payable", id, payments > 0 ? `معكوس: ${payments} دفعة مورّد` : undefined);
        await get().refreshAll();
      }),
  };
};
