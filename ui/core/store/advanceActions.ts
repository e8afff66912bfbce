// Money advanced to barbers and its repayment, in full or in weekly installments. An advance paid
// out of the drawer in cash owns one advance_payment cash row (one by card or transfer none); what
// is not yet repaid (`remaining`, SYP) comes off the barber's dues, and what comes back is written
// as it came: a row into the drawer, or a line kept back from her pay. Each action is planned from
// the rows as the database holds them and applied in one batch with its activity row.
import type { AdvanceRow } from "../records";
import { commitWrites, stampNow } from "./commit";
import { requirePage } from "./guards";
import {
  planAddAdvance,
  planDeleteAdvance,
  planPayInstallment,
  planSettleAdvance,
  planUpdateAdvance,
  advanceReturnRef,
  type AdvanceForm,
  type AdvanceReturn,
  type StoredAdvance,
} from "./plans/advancePlan";
import { found } from "./refusals";
import type { SliceCreator } from "./slice";

export type { AdvanceForm, AdvanceReturn } from "./plans/advancePlan";

export interface AdvanceActions {
  /** Refuses INVALID_AMOUNT for an amount below 0 or a rate of 0 or below. */
  addAdvance(form: AdvanceForm): Promise<void>;
  /**
   * Marks an unpaid installment paid today, written as it came back (`way`: a row into the drawer,
   * or a line kept back from her pay; the advances page always says which, and a caller that does
   * not only marks it repaid); refuses ALREADY_PAID for a paid one.
   */
  payInstallment(id: string, way?: AdvanceReturn): Promise<void>;
  /** Collects the whole remaining at once, written as it came back (`way`, as above); refuses ALREADY_PAID when nothing remains. */
  settleAdvance(id: string, way?: AdvanceReturn): Promise<void>;
  /**
   * Keeps what was repaid and the stored rate for the same sum, and plans the rest again; refuses
   * AMOUNT_BELOW_PAID for an amount below what was repaid. Its method adds or removes its drawer row.
   */
  updateAdvance(id: string, form: AdvanceForm): Promise<void>;
  deleteAdvance(id: string): Promise<void>;
}

export const createAdvanceActions: SliceCreator<AdvanceActions> = (ctx) => (set, get) => {
  const { adapter, queue } = ctx;
  const barberName = (id: string) => get().barbers.find((b) => b.id === id)?.name;

  async function stored(id: string): Promise<StoredAdvance> {
    const [advance, installments, cash, returned, deducted] = await Promise.all([
      adapter.getById("advances", id),
      adapter.query("advance_installments", { advance_id: id }),
      adapter.query("cash_transactions", { type: "advance_payment", ref_type: "advance", ref_id: id }),
      adapter.query("cash_transactions", { type: "advance_payment", ref_type: advanceReturnRef, ref_id: id }),
      adapter.query("pay_adjustments", { ref_type: "advance", ref_id: id }),
    ]);
    return { advance: found<AdvanceRow | null>(advance) as AdvanceRow, installments, cash, returned, deducted };
  }

  return {
    addAdvance: (form) =>
      queue.run(async () => {
        requirePage(get(), "advances");
        await commitWrites(ctx, set, get, planAddAdvance(form, barberName(form.barber_id), stampNow(ctx, get())));
      }),

    payInstallment: (id, way) =>
      queue.run(async () => {
        requirePage(get(), "advances");
        const installment = found(await adapter.getById("advance_installments", id));
        const advance = await adapter.getById("advances", installment.advance_id);
        const name = advance ? barberName(advance.barber_id) : undefined;
        await commitWrites(ctx, set, get, planPayInstallment(installment, advance, stampNow(ctx, get()), way, name));
      }),

    settleAdvance: (id, way) =>
      queue.run(async () => {
        requirePage(get(), "advances");
        const rows = await stored(id);
        await commitWrites(ctx, set, get, planSettleAdvance(rows, barberName(rows.advance.barber_id), stampNow(ctx, get()), way));
      }),

    updateAdvance: (id, form) =>
      queue.run(async () => {
        requirePage(get(), "advances");
        const rows = await stored(id);
        await commitWrites(ctx, set, get, planUpdateAdvance(rows, form, barberName(form.barber_id), stampNow(ctx, get())));
      }),

    deleteAdvance: (id) =>
      queue.run(async () => {
        requirePage(get(), "advances");
        await commitWrites(ctx, set, get, planDeleteAdvance(await stored(id), stampNow(ctx, get())));
      }),
  };
};
