// The report pages' reads: only the rows of the chosen period, and totals over all history from the
// database's sums. Every read of the reports goes through here; the period profit's rows are read
// by the core's `readPeriodReport`, whose sums the partners' distribution shares.
import type { Condition, SumRow } from "../core/adapter";
import { settled } from "../core/money";
import type { DateRange } from "../core/period";
import { dated, type Reads } from "../core/periodRows";
import type { AdvanceRow, AttendanceRow, DebtRow, ExpenseRow, LeaveRow, PayableRow, PayAdjustmentRow } from "../core/records";
import type { HrTotals } from "./hrFigures";

export { byIds, dated, inIdParts, readPeriodReport, readPeriodSums, type PeriodReport, type Reads } from "../core/periodRows";

const newestFirst = <T extends { date: string }>(rows: T[]): T[] =>
  rows.sort((a, b) => (a.date < b.date ? 1 : a.date > b.date ? -1 : 0));

export function readExpenses(reads: Reads, range: DateRange): Promise<ExpenseRow[]> {
  return reads.selectRows("expenses", { where: dated(range), order: [["date", "desc"]] });
}

export function readAdvances(reads: Reads, range: DateRange): Promise<AdvanceRow[]> {
  return reads.selectRows("advances", { where: dated(range), order: [["date", "desc"]] });
}

/** Each barber's `remaining` over all her advances of all time. */
export async function readAdvanceBalances(reads: Reads): Promise<Map<string, number>> {
  const rows = await reads.sumRows("advances", { group: ["barber_id"], sum: ["remaining"] });
  return new Map(rows.map((r) => [String(r.barber_id), Number(r.sum_remaining ?? 0)]));
}

/** Totals of debts or payables of all time, one row per owner (customer or party), status, currency and rate. */
export interface BalanceGroup {
  owner: string;
  status: string;
  currency: string;
  rate: number;
  count: number;
  amount: number;
  amountSyp: number;
  paid: number;
}

function balanceGroups(rows: SumRow[], ownerColumn: string): BalanceGroup[] {
  return rows.map((r) => ({
    owner: String(r[ownerColumn] ?? ""),
    status: String(r.status ?? ""),
    currency: String(r.currency ?? "SYP"),
    rate: Number(r.exchange_rate ?? 1),
    count: Number(r.count ?? 0),
    amount: Number(r.sum_amount ?? 0),
    amountSyp: Number(r.sum_amount_syp ?? 0),
    paid: Number(r.sum_paid_amount ?? 0),
  }));
}

export async function readDebtGroups(reads: Reads): Promise<BalanceGroup[]> {
  const rows = await reads.sumRows("debts", {
    group: ["customer_id", "status", "currency", "exchange_rate"],
    sum: ["amount", "amount_syp", "paid_amount"],
    count: true,
  });
  return balanceGroups(rows, "customer_id");
}

export async function readPayableGroups(reads: Reads): Promise<BalanceGroup[]> {
  const rows = await reads.sumRows("payables", {
    group: ["party_name", "status", "currency", "exchange_rate"],
    sum: ["amount", "amount_syp", "paid_amount"],
    count: true,
  });
  return balanceGroups(rows, "party_name");
}

/** `limit` of the period's debts from `offset`, newest first. */
export function readDebtsPage(reads: Reads, range: DateRange, offset: number, limit: number): Promise<DebtRow[]> {
  return reads.selectRows("debts", { where: dated(range), order: [["date", "desc"]], offset, limit });
}

/** The period's first page of debts and how many debts the period has. */
export async function readDebts(reads: Reads, range: DateRange, limit: number): Promise<{ rows: DebtRow[]; count: number }> {
  const [rows, [counted]] = await Promise.all([
    readDebtsPage(reads, range, 0, limit),
    reads.sumRows("debts", { where: dated(range), count: true }),
  ]);
  return { rows, count: Number(counted?.count ?? 0) };
}

export function readPayables(reads: Reads, range: DateRange): Promise<PayableRow[]> {
  return reads.selectRows("payables", { where: dated(range), order: [["date", "desc"]] });
}

export interface HrRows {
  attendance: AttendanceRow[];
  adjustments: PayAdjustmentRow[];
  leaves: LeaveRow[];
}

const overlapping = (range: DateRange): Condition<"leaves">[] => [
  ["to_date", ">=", range.from],
  ["from_date", "<=", range.to],
];

/** One barber's attendance and rewards or penalties of the period (newest first) and her leaves that overlap it. */
export async function readHrRows(reads: Reads, range: DateRange, barberId: string): Promise<HrRows> {
  const [attendance, adjustments, leaves] = await Promise.all([
    reads.selectRows("attendance", { where: [["barber_id", "=", barberId], ...dated<"attendance">(range)], order: [["date", "desc"]] }),
    // Rewards and penalties only: an advance paid back off her pay is none.
    reads.selectRows("pay_adjustments", { where: [["barber_id", "=", barberId], ["kind", "in", ["reward", "penalty"]], ...dated<"pay_adjustments">(range)], order: [["date", "desc"]] }),
    reads.selectRows("leaves", { where: [["barber_id", "=", barberId], ...overlapping(range)], order: [["from_date", "desc"]] }),
  ]);
  return { attendance: newestFirst(attendance), adjustments: newestFirst(adjustments), leaves };
}

/** Every barber's attendance, rewards and penalties of the period as the database's sums, and who had a leave overlapping it. */
export async function readHrTotals(reads: Reads, range: DateRange): Promise<HrTotals> {
  const [days, amounts, leaves] = await Promise.all([
    reads.sumRows("attendance", { where: dated(range), group: ["barber_id", "status"], count: true }),
    reads.sumRows("pay_adjustments", { where: dated(range), group: ["barber_id", "kind"], sum: ["amount"] }),
    reads.sumRows("leaves", { where: overlapping(range), group: ["barber_id"], count: true }),
  ]);
  return {
    days: days.map((g) => ({ barberId: String(g.barber_id ?? ""), status: String(g.status ?? ""), count: Number(g.count ?? 0) })),
    amounts: amounts.map((g) => ({ barberId: String(g.barber_id ?? ""), kind: String(g.kind ?? ""), amount: settled(g.sum_amount) })),
    onLeave: new Set(leaves.map((g) => String(g.barber_id ?? ""))),
  };
}
