// The cash box's own actions: movements entered by hand, their deletion (never of a row that a
// business record owns) and the payout of a barber's dues. Each is planned from the rows as stored
// and applied in one batch with its activity row.
import type { CashTransactionRow } from "../records";
import { commitWrites, stampNow } from "./commit";
import { requirePage } from "./guards";
import { planCashEntry, planDeleteCashRow, type CashEntry } from "./plans/cashPlan";
import { found } from "./refusals";
import type { SliceCreator } from "./slice";

export { cashTypeLabel, type CashEntry } from "./plans/cashPlan";

export interface BarberPayout {
  barber_id: string;
  amount: number;
  currency: string;
  exchange_rate: number;
  date: string;
  notes?: string | null;
}

export interface CashActions {
  /** Refuses INVALID_AMOUNT for an amount or rate that cannot be valued (a rate of 0 or below). */
  addCashTransaction(entry: CashEntry): Promise<CashTransactionRow>;
  /** Refuses DERIVED_CASH_ROW_PROTECTED for a row that a business record owns. */
  deleteCashTransaction(id: string): Promise<void>;
  payBarber(payout: BarberPayout): Promise<CashTransactionRow>;
}

export const createCashActions: SliceCreator<CashActions> = (ctx) => (set, get) => {
  const { adapter, queue } = ctx;

  async function insertEntry(entry: CashEntry): Promise<CashTransactionRow> {
    const { row, writes } = planCashEntry(entry, stampNow(ctx, get()));
    await commitWrites(ctx, set, get, writes);
    return row;
  }

  return {
    addCashTransaction: (entry) =>
      queue.run(() => {
        requirePage(get(), "cash_box");
        return insertEntry(entry);
      }),

    deleteCashTransaction: (id) =>
      queue.run(async () => {
        requirePage(get(), "cash_box");
        // Judged by the row as stored, not as last loaded.
        const row = found(await adapter.getById("cash_transactions", id));
        await commitWrites(ctx, set, get, planDeleteCashRow(row, stampNow(ctx, get())));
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
