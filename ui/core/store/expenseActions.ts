// The salon's spending and its categories. Every expense, whatever its method, is paid out of the
// cash box, so each one owns an expense_payment cash row kept in step with it.
import { sypValue } from "../money";
import type { ExpenseRow, RecordOf } from "../records";
import { newId, nowIso } from "../time";
import { deleteDerivedCashRows, upsertDerivedCashRow } from "./cashRows";
import { refuse } from "./refusals";
import type { SliceCreator } from "./slice";

export interface ExpenseForm {
  category_id?: string | null;
  amount: number;
  currency: string;
  exchange_rate: number;
  date: string;
  method: string;
  beneficiary?: string | null;
  notes?: string | null;
}

export type ExpensePatch = Partial<ExpenseForm> & { amount_syp?: number; reference?: string | null };

export interface ExpenseActions {
  addExpense(form: ExpenseForm): Promise<void>;
  updateExpense(id: string, patch: ExpensePatch): Promise<void>;
  deleteExpense(id: string): Promise<void>;
  addExpenseCategory(name: string): Promise<void>;
  updateExpenseCategory(id: string, name: string): Promise<void>;
  /** Deletes only a category that no expense uses; otherwise does nothing. */
  deleteExpenseCategory(id: string): Promise<void>;
}

const expenseParty = "مصروف";

function finite(value: unknown): boolean {
  return typeof value === "number" && Number.isFinite(value);
}

export const createExpenseActions: SliceCreator<ExpenseActions> = (ctx) => (_set, get) => {
  const { adapter, clock, queue } = ctx;
  const userId = () => get().currentUser?.id;

  async function writeCashRow(expense: Pick<ExpenseRow, "id" | "amount" | "currency" | "exchange_rate" | "date"> & { notes?: string | null }, party: string) {
    await upsertDerivedCashRow(ctx, userId(), {
      type: "expense_payment",
      ref_type: "expense",
      ref_id: expense.id,
      amount: expense.amount,
      currency: expense.currency,
      exchange_rate: expense.exchange_rate,
      date: expense.date,
      party_name: party,
      notes: expense.notes,
    });
  }

  return {
    addExpense: (form) =>
      queue.run(async () => {
        if (!finite(form.amount) || !finite(form.exchange_rate)) refuse("INVALID_AMOUNT");
        const row: RecordOf<"expenses"> & Pick<ExpenseRow, "id" | "amount" | "currency" | "exchange_rate" | "date"> = {
          ...form,
          id: newId(),
          amount_syp: sypValue(form.amount, form.currency, form.exchange_rate),
          created_at: nowIso(clock),
        };
        const user = userId();
        if (user) row.created_by = user;
        await adapter.insert("expenses", row);
        await writeCashRow(row, expenseParty);
        await get().refreshAll();
      }),

    updateExpense: (id, patch) =>
      queue.run(async () => {
        const write: RecordOf<"expenses"> = { ...patch };
        if (patch.amount !== undefined && patch.currency && patch.exchange_rate !== undefined) {
          if (!finite(patch.amount) || !finite(patch.exchange_rate)) refuse("INVALID_AMOUNT");
          write.amount_syp = sypValue(patch.amount, patch.currency, patch.exchange_rate);
        }
        const current = await adapter.getById("expenses", id);
        await adapter.update("expenses", id, write);
        if (current) {
          const given = Object.fromEntries(Object.entries(patch).filter(([, value]) => value !== undefined));
          const merged = { ...current, ...given, id } as ExpenseRow;
          await writeCashRow(merged, merged.beneficiary ? merged.beneficiary : expenseParty);
        }
        await get().refreshAll();
      }),

    deleteExpense: (id) =>
      queue.run(async () => {
        await adapter.delete("expenses", id);
        await deleteDerivedCashRows(ctx, "expense_payment", "expense", id);
        await get().refreshAll();
      }),

    addExpenseCategory: (name) =>
      queue.run(async () => {
        await adapter.insert("expense_categories", {
          id: newId(),
          name,
          sort_order: get().expenseCategories.length,
          created_at: nowIso(clock),
        });
        await get().refreshAll();
      }),

    updateExpenseCategory: (id, name) =>
      queue.run(async () => {
        await adapter.update("expense_categories", id, { name });
        await get().refreshAll();
      }),

    deleteExpenseCategory: (id) =>
      queue.run(async () => {
        // A category still used by an expense stays.
        const [used] = await adapter.sumRows("expenses", { where: [["category_id", "=", id]], count: true });
        if ((used?.count ?? 0) > 0) return;
        await adapter.delete("expense_categories", id);
        await get().refreshAll();
      }),
  };
};
