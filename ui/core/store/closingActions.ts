// The end of a working day: the exchange rates the closing page sets, closing a day with its
// figures and the counted cash (the difference is booked in the cash box), and reopening it.
import { dayClosingFigures } from "../closing";
import { exact } from "../money";
import { newId, nowIso } from "../time";
import { deleteDerivedCashRows, upsertDerivedCashRow } from "./cashRows";
import { refuse } from "./refusals";
import { readDay } from "./residency";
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

export const createClosingActions: SliceCreator<ClosingActions> = (ctx) => (_set, get) => {
  const { adapter, clock, queue } = ctx;
  const userId = () => get().currentUser?.id;

  async function deleteClosingsOf(date: string): Promise<void> {
    for (const row of await adapter.query("daily_closings", { date })) await adapter.delete("daily_closings", row.id);
  }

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
        if (typeof input.cash_actual !== "number" || !Number.isFinite(input.cash_actual)) refuse("INVALID_AMOUNT");
        const state = get();
        const date = input.date ? input.date : state.selectedDate;
        // The day's rows as stored now, whichever day is selected.
        const [day, expenses] = await Promise.all([readDay(adapter, date), adapter.query("expenses", { date })]);
        const figures = dayClosingFigures(date, day.appointments, day.dayPayments, expenses, day.dayServices);
        const difference = exact(input.cash_actual).minus(figures.cash_expected).toNumber();

        await deleteClosingsOf(date);
        const id = newId();
        const user = userId();
        await adapter.insert("daily_closings", {
          id,
          date,
          ...figures,
          cash_actual: input.cash_actual,
          difference,
          ...(input.notes ? { notes: input.notes } : {}),
          ...(user ? { closed_by: user } : {}),
          created_at: nowIso(clock),
        });
        if (difference !== 0) {
          await upsertDerivedCashRow(ctx, user, {
            type: "closing",
            ref_type: "daily_closing",
            ref_id: date,
            amount: Math.abs(difference),
            currency: "SYP",
            exchange_rate: 1,
            date,
            party_name: `تسوية إغلاق ${date}`,
            notes: input.notes,
            direction: difference > 0 ? "in" : "out",
          });
        } else {
          await deleteDerivedCashRows(ctx, "closing", "daily_closing", date);
        }
        await get().logActivity("close_day", "system", id, date);
        await get().refreshAll();
      }),

    reopenDay: (date) =>
      queue.run(async () => {
        await deleteClosingsOf(date);
        await deleteDerivedCashRows(ctx, "closing", "daily_closing", date);
        await get().logActivity("update", "system", undefined, `إعادة فتح يوم ${date}`);
        await get().refreshAll();
      }),
  };
};
