// The money pages' reads of rows the store does not hold whole: the cash box's rows a page at a
// time and its totals by the database's sums, the advances with their installments, and what the
// closing page needs of a day. Every such read of these pages is here, but for the day's drawer and
// expenses, which the closing and the home page share (ui/core/drawerReads.ts).
import type { DataAdapter } from "../core/adapter";
import { drawerBalance, type DrawerDay, type DrawerTotals } from "../core/cashBox";
import { closedDayChange, outsideDrawer, type ClosedDayChange, type OutsideDrawerLine } from "../core/closing";
import { settled } from "../core/money";
import { localDayBounds } from "../core/time";
import type { AdvanceInstallmentRow, AdvanceRow, CashTransactionRow, DailyClosingRow, DebtRow, ExpenseRow, PayableRow } from "../core/records";
import { readDayDrawer, readDrawerTotals } from "../core/drawerReads";
import { openTotal } from "./owedRules";

export const cashPageSize = 200;

export interface CashBoxView {
  totals: DrawerTotals & { balance: number };
  rows: CashTransactionRow[];
  /** More rows of the filter than shown. */
  more: boolean;
}

/** The three figures over every row, and the newest `limit` rows of the type (null: all types). */
export async function readCashBox(adapter: DataAdapter, type: string | null, limit: number): Promise<CashBoxView> {
  const [totals, rows] = await Promise.all([
    readDrawerTotals(adapter),
    adapter.selectRows("cash_transactions", {
      where: type === null ? [] : [["type", "=", type]],
      order: [["date", "desc"], ["created_at", "desc"]],
      limit: limit + 1,
    }),
  ]);
  return { totals: { ...totals, balance: drawerBalance(totals) }, rows: rows.slice(0, limit), more: rows.length > limit };
}

export async function countOpeningCash(adapter: DataAdapter): Promise<number> {
  const [row] = await adapter.sumRows("cash_transactions", { where: [["type", "=", "opening_cash"]], count: true });
  return row?.count ?? 0;
}

export async function countCategoryUse(adapter: DataAdapter, categoryId: string): Promise<number> {
  const [row] = await adapter.sumRows("expenses", { where: [["category_id", "=", categoryId]], count: true });
  return row?.count ?? 0;
}

/** An advance with its installments in due order. */
export interface AdvanceCard {
  advance: AdvanceRow;
  installments: AdvanceInstallmentRow[];
}

export interface AdvancesView {
  /** The newest advances, a page of them. */
  first: AdvanceCard[];
  /** The advances of all time. */
  count: number;
  /** What they all still owe: `remaining` over those not paid back. */
  remaining: number;
}

/** `limit` advances from `offset`, newest first (the latest recorded first on a date), with their installments. */
export async function readAdvanceCards(adapter: DataAdapter, offset: number, limit: number): Promise<AdvanceCard[]> {
  const advances = await adapter.selectRows("advances", { order: [["date", "desc"], ["created_at", "desc"]], offset, limit });
  const installments = advances.length === 0 ? [] : await adapter.selectRows("advance_installments", {
    where: [["advance_id", "in", advances.map((a) => a.id)]],
    order: [["due_date", "asc"], ["created_at", "asc"]],
  });
  return advances.map((advance) => ({ advance, installments: installments.filter((i) => i.advance_id === advance.id) }));
}

/** The first `limit` advances with their installments, how many there are and what they still owe, summed by the database. */
export async function readAdvances(adapter: DataAdapter, limit: number): Promise<AdvancesView> {
  const [first, [counted], [owed]] = await Promise.all([
    readAdvanceCards(adapter, 0, limit),
    adapter.sumRows("advances", { count: true }),
    adapter.sumRows("advances", { where: [["remaining", ">", 0]], sum: ["remaining"] }),
  ]);
  return { first, count: Number(counted?.count ?? 0), remaining: settled(owed?.sum_remaining) };
}

export interface ClosingDayView {
  closing: DailyClosingRow | null;
  expenses: ExpenseRow[];
  expected: number;
  /** The lines the expected cash is made of. */
  drawer: DrawerDay;
  /** The day's items paid by card or transfer, which the drawer never held. */
  outside: OutsideDrawerLine[];
  /** What changed on the day since it was closed (null: nothing, or not closed). */
  change: ClosedDayChange | null;
}

/** The day's closing row, its expenses, the drawer's expected cash with its lines and the items outside it, and what changed since the day was closed. */
export async function readClosingDay(
  adapter: DataAdapter,
  date: string,
  day: { visits: readonly { id: string; status: string }[]; payments: readonly { appointment_id: string; created_at: string }[] },
): Promise<ClosingDayView> {
  const { from, to } = localDayBounds(date);
  const [closings, drawer, payments, advances] = await Promise.all([
    adapter.query("daily_closings", { date }),
    readDayDrawer(adapter, date),
    // Taken on the day, whichever day's visit they paid: a cash one's drawer row is dated the same day.
    adapter.selectRows("payments", { where: [["created_at", ">=", from], ["created_at", "<", to], ["method", "!=", "cash"]] }),
    adapter.query("advances", { date }),
  ]);
  const { expected, expenses } = drawer;
  const outside = outsideDrawer(payments, expenses, advances);
  const closing = closings[0] ?? null;
  let change: ClosedDayChange | null = null;
  if (closing) {
    const [activity, cash] = await Promise.all([
      adapter.selectRows("activity_log", { where: [["created_at", ">", closing.created_at], ["action", "in", ["correct", "undo_complete", "delete"]]] }),
      // Any drawer row up to the day moves the balance the closing was compared against.
      adapter.selectRows("cash_transactions", { where: [["date", "<=", date], ["created_at", ">", closing.created_at]] }),
    ]);
    change = closedDayChange(date, closing, expected, { visits: day.visits, payments: day.payments, activity, expenses, cash });
  }
  return { closing, expenses, expected, drawer, outside, change };
}

export const owedPageSize = 100;

type OwedOf<C extends "debts" | "payables"> = C extends "debts" ? DebtRow : PayableRow;

/**
 * The first `limit` debts or payables of a status (null: any), newest date first, and whether there
 * are more. Paid rows of a date come newest first; open rows and a mixed list keep the order they
 * were recorded in.
 */
export async function readOwedPage<C extends "debts" | "payables">(
  adapter: DataAdapter,
  collection: C,
  status: "open" | "paid" | null,
  limit: number,
): Promise<{ rows: OwedOf<C>[]; more: boolean }> {
  const rows = (await adapter.selectRows(collection, {
    where: status === null ? [] : [["status", "=", status]],
    order: [["date", "desc"], ["created_at", status === "paid" ? "desc" : "asc"]],
    limit: limit + 1,
  })) as OwedOf<C>[];
  return { rows: rows.slice(0, limit), more: rows.length > limit };
}

/**
 * The open rows' total rest in SYP and their number, summed by the database. The rows are grouped
 * by every value their rest is computed from, so each rest is rounded as the row's own would be.
 */
export async function readOpenOwedTotal(adapter: DataAdapter, collection: "debts" | "payables"): Promise<{ total: number; count: number }> {
  const groups = await adapter.sumRows(collection, {
    where: [["status", "=", "open"]],
    group: ["currency", "exchange_rate", "amount", "paid_amount"],
    count: true,
  });
  return openTotal(
    groups.flatMap((g) => {
      const row = { status: "open", currency: g.currency as string | null, exchange_rate: g.exchange_rate as number | null, amount: g.amount as number | null, paid_amount: g.paid_amount as number | null };
      return Array.from({ length: Number(g.count ?? 0) }, () => row);
    }),
  );
}

/** One payable by id, whatever its status (a focus from the dashboard may name a paid one). */
export async function readPayable(adapter: DataAdapter, id: string): Promise<PayableRow | null> {
  const [row] = await adapter.selectRows("payables", { where: [["id", "=", id]], limit: 1 });
  return row ?? null;
}
