// The cash box's own actions: movements entered by hand, their deletion (never of a row that a
// business record owns) and the payout of a barber's dues.
import { unsignedAmounts } from "../cashBox";
import { cashTypeLabels, isCashType, isDerivedCashRow } from "../domain";
import type { CashTransactionRow, RecordOf } from "../records";
import { newId, nowIso } from "../time";
import { defaultDirection, type CashMovement } from "./cashRows";
import { found, refuse } from "./refusals";
import type { SliceCreator } from "./slice";

export interface CashEntry extends CashMovement {
  ref_type?: string | null;
  ref_id?: string | null;
  period_from?: string | null;
  period_to?: string | null;
}

export interface BarberPayout {
  barber_id: string;
  amount: number;
  currency: string;
  exchange_rate: number;
  date: string;
  notes?: string | null;
}

export interface CashActions {
  addCashTransaction(entry: CashEntry): Promise<CashTransactionRow>;
  /** Refuses DERIVED_CASH_ROW_PROTECTED for a row that a business record owns. */
  deleteCashTransaction(id: string): Promise<void>;
  payBarber(payout: BarberPayout): Promise<CashTransactionRow>;
}

export function cashTypeLabel(type: string): string {
  return isCashType(type) ? cashTypeLabels[type] : type;
}

function finite(value: unknown): boolean {
  return typeof value === "number" && Number.isFinite(value);
}

export const createCashActions: SliceCreator<CashActions> = (ctx) => (_set, get) => {
  const { adapter, clock, queue } = ctx;

  async function insertEntry(entry: CashEntry): Promise<CashTransactionRow> {
    if (!finite(entry.amount) || !finite(entry.exchange_rate)) refuse("INVALID_AMOUNT");
    const { amount, amount_syp } = unsignedAmounts(entry.amount, entry.currency, entry.exchange_rate);
    const row: CashTransactionRow & RecordOf<"cash_transactions"> = {
      id: newId(),
      type: entry.type,
      direction: entry.direction ?? defaultDirection(entry.type),
      amount,
      currency: entry.currency,
      exchange_rate: entry.exchange_rate,
      amount_syp,
      date: entry.date,
      created_at: nowIso(clock),
    };
    // Fields without a value are left out.
    for (const key of ["party_name", "ref_type", "ref_id", "period_from", "period_to", "notes"] as const) {
      const value = entry[key];
      if (value !== undefined && value !== null) row[key] = value;
    }
    const user = get().currentUser?.id;
    if (user) row.created_by = user;
    await adapter.insert("cash_transactions", row);
    await get().logActivity("create", "cash_transaction", row.id, `${cashTypeLabel(row.type)} — ${amount} ${row.currency}`);
    await get().refreshAll();
    return row;
  }

  return {
    addCashTransaction: (entry) => queue.run(() => insertEntry(entry)),

    deleteCashTransaction: (id) =>
      queue.run(async () => {
        // Judged by the row as stored, not as last loaded.
        const row = found(await adapter.getById("cash_transactions", id));
        if (isDerivedCashRow(row)) refuse("DERIVED_CASH_ROW_PROTECTED");
        await adapter.delete("cash_transactions", id);
        await get().logActivity("delete", "cash_transaction", id, cashTypeLabel(row.type));
        await get().refreshAll();
      }),

    payBarber: (payout) =>
      queue.run(() =>
        insertEntry({
          type: "barber_payment",
          amount: payout.amount,
          currency: payout.currency,
          exchange_rate: payout.exchange_rate,
          date: payout.date,
          notes: payout.notes,
          party_name: get().barbers.find((b) => b.id === payout.barber_id)?.name,
          ref_type: "barber",
          ref_id: payout.barber_id,
        }),
      ),
  };
};
