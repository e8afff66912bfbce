// The cash box's own actions: movements entered by hand, their deletion (never of a row that a
// business record owns) and the payout of a barber's dues. Each is planned from the rows as stored
// and applied in one batch with its activity row.
import type { CashTransactionRow } from "../records";
import { commitWrites, stampNow } from "./commit";
import { requirePage } from "./guards";
import { planCashEntry, planDeleteCashRow, type CashEntry } from "./plans/cashPlan";
import { found, refuse } from "./refusals";
import type { SliceCreator } from "./slice";

export { cashTypeLabel, type CashEntry } from "./plans/cashPlan";

export interface BarberPayout {
  barber_id: string;
  amount: number;
  currency: string;
  exchange_rate: number;
  date: string;
  notes?: string | null;
  /**
   * The id the payout's cash row gets. A dialog keeps one for its attempts, so a retry after a
   * payout whose answer was lost is refused (ALREADY_PAID) instead of paying her twice.
   */
  payout_id?: string;
}

export interface CashActions {
  /** Refuses INVALID_AMOUNT for an amount or rate that cannot be valued (a rate of 0 or below). */
  addCashTransaction(entry: CashEntry): Promise<CashTransactionRow>;
  /** Refuses DERIVED_CASH_ROW_PROTECTED for a row that a business record owns. */
  deleteCashTransaction(id: string): Promise<void>;
  /**
   * Refuses ACCESS_DENIED without the barbers' statement page, NOT_FOUND for a barber who is not
   * stored (one made inactive is paid), INVALID_AMOUNT for an amount of 0 or below or a rate of 0 or below, and ALREADY_PAID
   * when the row of `payout_id` is already written.
   */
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
      queue.run(async () => {
        requirePage(get(), "barber_statement");
        // A barber made inactive since is paid her dues too: she is found as stored.
        const barber = found(await adapter.getById("barbers", payout.barber_id));
        if (!(typeof payout.amount === "number" && payout.amount > 0)) refuse("INVALID_AMOUNT");
        if (payout.payout_id && (await adapter.getById("cash_transactions", payout.payout_id))) refuse("ALREADY_PAID");
        return insertEntry({
          id: payout.payout_id,
          type: "barber_payment",
          amount: payout.amount,
          currency: payout.currency,
          exchange_rate: payout.exchange_rate,
          date: payout.date,
          notes: payout.notes,
          party_name: barber.name,
          ref_type: "barber",
          ref_id: payout.barber_id,
        });
      }),
  };
};
