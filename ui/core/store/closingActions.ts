// The end of a working day: the exchange rates the closing page sets, closing a day with its
// figures and the counted cash (the difference is booked in the cash box), and reopening it.
import type { RecordOf } from "../records";
import { readClosingCash, readDayDrawer } from "../drawerReads";
import { requireFinance, requirePage } from "./guards";
import { refuse } from "./refusals";
import { readDay } from "./residency";
import { commitWrites, stampNow } from "./commit";
import { planCarryOver, planCloseDay, planReopenDay } from "./plans/closingPlan";
import { openAppointmentStatuses } from "../domain";
import type { SliceCreator } from "./slice";

export interface CloseDayInput {
  /** Default: the selected day. */
  date?: string;
  /** The counted cash. */
  cash_actual: number;
  notes?: string | null;
}

export interface ClosingActions {
  /** Appends a rate (SYP per unit); earlier rows stay as history. Open to users who see the money. */
  setExchangeRate(currencyCode: string, rate: number): Promise<void>;
  /** Closes the day again when it was closed: one closing row per date. */
  closeDay(input: CloseDayInput): Promise<void>;
  reopenDay(date: string): Promise<void>;
  /**
   * Moves the open visits among `ids` to `date`; one whose barber is busy then moves without a
   * barber. Answers how many moved and the ids of those left unassigned.
   */
  carryOverVisits(ids: string[], date: string): Promise<{ moved: number; unassigned: string[] }>;
}

export const createClosingActions: SliceCreator<ClosingActions> = (ctx) => (set, get) => {
  const { adapter, queue } = ctx;

  return {
    setExchangeRate: (currencyCode, rate) =>
      queue.run(async () => {
        requireFinance(get());
        if (typeof rate !== "number" || !Number.isFinite(rate) || rate <= 0) refuse("INVALID_AMOUNT");
        const stamp = stampNow(ctx, get());
        const record: RecordOf<"exchange_rates"> = { id: stamp.newId(), currency_code: currencyCode, rate, created_at: stamp.now };
        if (stamp.actor) record.set_by = stamp.actor.id;
        await commitWrites(ctx, set, get, [{ op: "insert", collection: "exchange_rates", record }]);
      }),

    closeDay: (input) =>
      queue.run(async () => {
        const state = get();
        requirePage(state, "closing");
        const date = input.date ? input.date : state.selectedDate;
        // The day's rows as stored now, whichever day is selected.
        const [day, closings, drawer] = await Promise.all([readDay(adapter, date), adapter.query("daily_closings", { date }), readDayDrawer(adapter, date)]);
        const rows = {
          date,
          visits: day.appointments,
          payments: day.dayPayments,
          services: day.dayServices,
          expenses: drawer.expenses,
          closings,
          closingCash: drawer.ownClosing,
          drawer: drawer.upToDay,
        };
        await commitWrites(ctx, set, get, planCloseDay(rows, input, stampNow(ctx, state)));
      }),

    carryOverVisits: (ids, date) =>
      queue.run(async () => {
        requirePage(get(), "closing");
        if (ids.length === 0) return { moved: 0, unassigned: [] };
        const stored = await adapter.selectRows("appointments", { where: [["id", "in", ids]] });
        const visits = stored.filter((v) => openAppointmentStatuses.has(v.status));
        const [lines, targetVisits] = await Promise.all([
          visits.length === 0 ? [] : adapter.selectRows("appointment_services", { where: [["appointment_id", "in", visits.map((v) => v.id)]] }),
          adapter.query("appointments", { date }),
        ]);
        const targetLines = targetVisits.length === 0 ? [] : await adapter.selectRows("appointment_services", { where: [["appointment_id", "in", targetVisits.map((v) => v.id)]] });
        const plan = planCarryOver({ visits, lines, targetVisits, targetLines, barbers: get().barbers }, date, stampNow(ctx, get()));
        await commitWrites(ctx, set, get, plan.writes);
        return { moved: visits.length, unassigned: plan.unassigned };
      }),

    reopenDay: (date) =>
      queue.run(async () => {
        requirePage(get(), "closing");
        const [closings, closingCash] = await Promise.all([adapter.query("daily_closings", { date }), readClosingCash(adapter, date)]);
        await commitWrites(ctx, set, get, planReopenDay(date, closings, closingCash, stampNow(ctx, get())));
      }),
  };
};
