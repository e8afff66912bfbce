// The salon's spending and its categories. An expense paid in cash owns an expense_payment cash row
// kept in step with it; one paid by card or transfer leaves the drawer alone. Expenses are planned
// from the rows as stored and applied in one batch with their activity row.
import type { ExpenseRow } from "../records";
import { commitWrites, stampNow } from "./commit";
import { requirePage } from "./guards";
import { nextSortOrder, planInsert, planPatch } from "./plans/staffPlan";
import { planAddExpense, planDeleteExpense, planUpdateExpense, type ExpenseForm, type ExpensePatch } from "./plans/expensePlan";
import { found } from "./refusals";
import type { SliceCreator } from "./slice";

export type { ExpenseForm, ExpensePatch } from "./plans/expensePlan";

export interface ExpenseActions {
  /** Refuses INVALID_AMOUNT for an amount or rate that cannot be valued (a rate of 0 or below). */
  addExpense(form: ExpenseForm): Promise<void>;
  /** Keeps the stored rate unless the amount or the currency changed. */
  updateExpense(id: string, patch: ExpensePatch): Promise<void>;
  deleteExpense(id: string): Promise<void>;
  addExpenseCategory(name: string): Promise<void>;
  updateExpenseCategory(id: string, name: string): Promise<void>;
  /** Deletes only a category that no expense uses; otherwise does nothing. */
  deleteExpenseCategory(id: string): Promise<void>;
}

export const createExpenseActions: SliceCreator<ExpenseActions> = (ctx) => (set, get) => {
  const { adapter, queue } = ctx;

  async function storedWithCash(id: string) {
    const [expense, cash] = await Promise.all([
      adapter.getById("expenses", id),
      adapter.query("cash_transactions", { type: "expense_payment", ref_type: "expense", ref_id: id }),
    ]);
    return { expense: found<ExpenseRow | null>(expense) as ExpenseRow, cash };
  }

  return {
    addExpense: (form) =>
      queue.run(async () => {
        requirePage(get(), "expenses");
        await commitWrites(ctx, set, get, planAddExpense(form, stampNow(ctx, get())));
      }),

    updateExpense: (id, patch) =>
      queue.run(async () => {
        requirePage(get(), "expenses");
        const { expense, cash } = await storedWithCash(id);
        await commitWrites(ctx, set, get, planUpdateExpense(expense, patch, cash, stampNow(ctx, get())));
      }),

    deleteExpense: (id) =>
      queue.run(async () => {
        requirePage(get(), "expenses");
        const { expense, cash } = await storedWithCash(id);
        await commitWrites(ctx, set, get, planDeleteExpense(expense, cash, stampNow(ctx, get())));
      }),

    addExpenseCategory: (name) =>
      queue.run(async () => {
        requirePage(get(), "expenses");
        const order = nextSortOrder(get().expenseCategories);
        await commitWrites(ctx, set, get, planInsert("expense_categories", { name, sort_order: order }, stampNow(ctx, get())));
      }),

    updateExpenseCategory: (id, name) =>
      queue.run(async () => {
        requirePage(get(), "expenses");
        const stored = found(await adapter.getById("expense_categories", id));
        await commitWrites(ctx, set, get, planPatch("expense_categories", stored, { name }));
      }),

    deleteExpenseCategory: (id) =>
      queue.run(async () => {
        requirePage(get(), "expenses");
        // A category still used by an expense stays.
        const [used] = await adapter.sumRows("expenses", { where: [["category_id", "=", id]], count: true });
        if ((used?.count ?? 0) > 0) return;
        await commitWrites(ctx, set, get, [{ op: "delete", collection: "expense_categories", id }]);
      }),
  };
};
