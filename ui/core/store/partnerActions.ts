// The salon's partners and the distribution of a period's net profit among them. A partner is
// paid once per period: a second run for the same period writes nothing for her.
import { commitWrites, stampNow } from "./commit";
import {
  planAddPartner,
  planDeletePartner,
  planDistribution,
  planUpdatePartner,
  type PartnerForm,
  type PartnerPatch,
  type ProfitDistribution,
} from "./plans/partnerPlan";
import { found } from "./refusals";
import type { SliceCreator } from "./slice";

export type { PartnerForm, PartnerPatch, ProfitDistribution };

export interface PartnerActions {
  addPartner(form: PartnerForm): Promise<void>;
  updatePartner(id: string, patch: PartnerPatch): Promise<void>;
  deletePartner(id: string): Promise<void>;
  /** One payout per active partner not yet paid for the period; answers how many and their sum. */
  distributeProfits(input: ProfitDistribution): Promise<{ count: number; total: number }>;
}

export const createPartnerActions: SliceCreator<PartnerActions> = (ctx) => (set, get) => {
  const { adapter, queue } = ctx;
  const commit = async (writes: Parameters<typeof commitWrites>[3]) => {
    await commitWrites(ctx, set, get, writes);
  };
  const stored = async (id: string) => found(await adapter.getById("partners", id));
  return {
    addPartner: (form) => queue.run(() => commit(planAddPartner(form, stampNow(ctx, get())))),

    updatePartner: (id, patch) => queue.run(async () => commit(planUpdatePartner(await stored(id), patch, stampNow(ctx, get())))),

    deletePartner: (id) => queue.run(async () => commit(planDeletePartner(await stored(id), stampNow(ctx, get())))),

    distributeProfits: (input) =>
      queue.run(async () => {
        // The partners and the period's payouts as stored: a payout written since the last reload counts too.
        const [partners, paid] = await Promise.all([
          adapter.getAll("partners"),
          adapter.selectRows("cash_transactions", {
            where: [
              ["type", "=", "partner_distribution"],
              ["period_from", "=", input.period_from],
              ["period_to", "=", input.period_to],
            ],
          }),
        ]);
        const { writes, count, total } = planDistribution(partners, paid, input, stampNow(ctx, get()));
        await commit(writes);
        return { count, total };
      }),
  };
};
