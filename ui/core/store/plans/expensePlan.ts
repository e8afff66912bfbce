// The writes of an expense and its drawer row, planned from the rows as stored. Only an expense paid
// in cash leaves the drawer, so only it owns an expense_payment cash row; one paid by card or
// transfer is kept with its method and no cash row. Editing keeps the stored rate (and SYP value)
// unless the amount or the currency changed. Expenses write no activity row.
import type { Write } from "../../adapter";
import { movesDrawer } from "../../cashBox";
import { sypValue } from "../../money";
import type { CashTransactionRow, ExpenseRow, RecordOf } from "../../records";
import { deleteWrites, derivedCashWrites, requireAmountAndRate } from "../cashRows";
import type { Stamp } from "./stamp";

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

/** The cash row's party: the beneficiary, else this word. */
export const expenseParty = "مصروف";

function drawerWrites(expense: ExpenseRow, existing: readonly CashTransactionRow[], stamp: Stamp): Write[] {
  if (!movesDrawer(expense.method)) return deleteWrites("cash_transactions", existing);
  return derivedCashWrites(existing, {
    type: "expense_payment",
    ref_type: "expense",
    ref_id: expense.id,
    amount: expense.amount,
    currency: expense.currency,
    exchange_rate: expense.exchange_rate,
    date: expense.date,
    party_name: expense.beneficiary ? expense.beneficiary : expenseParty,
    notes: expense.notes,
  }, stamp);
}

export function planAddExpense(form: ExpenseForm, stamp: Stamp): Write[] {
  requireAmountAndRate(form.amount, form.exchange_rate, form.currency);
  const record: RecordOf<"expenses"> = {
    ...form,
    id: stamp.newId(),
    amount_syp: sypValue(form.amount, form.currency, form.exchange_rate),
    created_at: stamp.now,
  };
  if (stamp.actor) record.created_by = stamp.actor.id;
  const row = { beneficiary: null, notes: null, ...record } as ExpenseRow;
  return [
    { op: "insert", collection: "expenses", record },
    ...drawerWrites(row, [], stamp),
  ];
}

/** `cash`: the expense's expense_payment rows as stored. */
export function planUpdateExpense(stored: ExpenseRow, patch: ExpensePatch, cash: readonly CashTransactionRow[], stamp: Stamp): Write[] {
  const given = Object.fromEntries(Object.entries(patch).filter(([, value]) => value !== undefined)) as ExpensePatch;
  const merged = { ...stored, ...given, id: stored.id } as ExpenseRow;
  const revalued = merged.amount !== stored.amount || merged.currency !== stored.currency;
  if (revalued) {
    requireAmountAndRate(merged.amount, merged.exchange_rate, merged.currency);
    merged.amount_syp = sypValue(merged.amount, merged.currency, merged.exchange_rate);
  } else {
    // The same sum at the same currency keeps the value it was booked at.
    merged.exchange_rate = stored.exchange_rate;
    merged.amount_syp = stored.amount_syp;
  }
  const { id: _id, created_at: _created, created_by: _by, ...record } = merged;
  return [
    { op: "update", collection: "expenses", id: stored.id, record },
    ...drawerWrites(merged, cash, stamp),
  ];
}

export function planDeleteExpense(stored: ExpenseRow, cash: readonly CashTransactionRow[], stamp: Stamp): Write[] {
  return [
    { op: "delete", collection: "expenses", id: stored.id },
    ...deleteWrites("cash_transactions", cash),
  ];
}
