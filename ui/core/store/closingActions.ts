// The end of a working day: the exchange rates the closing page sets, closing a day with its
// figures and the counted cash (the difference is booked in the cash box), and reopening it.
import { newId, nowIso } from "../time";
import { readClosingCash, readDrawerTotals } from "./cashRows";
import { requirePage } from "./guards";
import { refuse } from "./refusals";
import { readDay } from "./residency";
import { commitWrites, stampNow } from "./commit";
import { planCloseDay, planReopenDay } from "./plans/closingPlan";
import type { SliceCreator } from "./slice";

export interface CloseDayInput {
  /** Default: the selected day. */
  date?: string;
  /** The counted cash. */
  cash_actual: number;
  notes?: string | null;
}

export interface ClosingActions {
  /** Appends a rate (SYP per unit); earlier rows stay as history. */
  setExchangeRate(currencyCode: string, rate: number): Promise<void>;
  /** Closes the day again when it was closed: one closing row per date. */
  closeDay(input: CloseDayInput): Promise<void>;
  reopenDay(date: string): Promise<void>;
}

export const createClosingActions: SliceCreator<ClosingActions> = (ctx) => (set, get) => {
  const { adapter, clock, queue } = ctx;
  const userId = () => get().currentUser?.id;

  return {
    setExchangeRate: (currencyCode, rate) =>
      queue.run(async () => {
        if (typeof rate !== "number" || !Number.isFinite(rate) || rate <= 0) refuse("INVALID_AMOUNT");
        const user = userId();
        await adapter.insert("exchange_rates", {
          id: newId(),
          currency_code: currencyCode,
          rate,
          ...(user ? { set_by: user } : {}),
          created_at: nowIso(clock),
        });
        await get().refreshAll();
      }),

    closeDay: (input) =>
      queue.run(async () => {
        const state = get();
        requirePage(state, "closing");
        const date = input.date ? input.date : state.selectedDate;
        // The day's rows as stored now, whichever day is selected.
        const [day, expenses, closings, closingCash, drawer] = await Promise.all([
          readDay(adapter, date),
          adapter.query("expenses", { date }),
          adapter.query("daily_closings", { date }),
          readClosingCash(adapter, date),
          readDrawerTotals(adapter, date),
        ]);
        const rows = { date, visits: day.appointments, payments: day.dayPayments, services: day.dayServices, expenses, closings, closingCash, drawer };
        await commitWrites(ctx, set, get, planCloseDay(rows, input, stampNow(ctx, state)));
      }),

    reopenDay: (date) =>
      queue.run(async () => {
        requirePage(get(), "closing");
        const [closings, closingCash] = await Promise.all([adapter.query("daily_closings", { date }), readClosingCash(adapter, date)]);
        await commitWrites(ctx, set, get, planReopenDay(date, closings, closingCash, stampNow(ctx, get())));
      }),
  };
};
