// The salon's partners and the distribution of a period's net profit among them. A partner is
// paid once per period: a second run for the same period writes nothing for her, and a period that
// overlaps one she was paid for is refused. The net profit is computed here from the period's rows,
// with the period report's own reads and rule, never taken from the caller.
import type { DataAdapter } from "../adapter";
import { readPeriodSums, type DateRange, type Reads, type WorkReads } from "../periodRows";
import { computePeriodProfit } from "../profit";
import type { CashTransactionRow } from "../records";
import { commitWrites, stampNow } from "./commit";
import { requirePage } from "./guards";
import { isCalendarDay } from "./plans/hrPlan";
import {
  distributionBlock,
  planAddPartner,
  planDeletePartner,
  planDistribution,
  planUpdatePartner,
  type PartnerForm,
  type PartnerPatch,
  type ProfitDistribution,
} from "./plans/partnerPlan";
import { found, refuse } from "./refusals";
import type { SliceCreator } from "./slice";

export type { PartnerForm, PartnerPatch, ProfitDistribution };

export interface DistributionResult {
  count: number;
  total: number;
  /** The net profit the shares were taken of. */
  netProfit: number;
}

export interface PartnerActions {
  addPartner(form: PartnerForm): Promise<void>;
  updatePartner(id: string, patch: PartnerPatch): Promise<void>;
  deletePartner(id: string): Promise<void>;
  /**
   * One payout per active partner not yet paid for the period, of the period's net profit as the
   * store computes it; answers how many, their sum and that net profit. Refused while the active
   * shares add up to more than 100 % (SHARES_OVER_100) or when a partner it would pay was paid for
   * an overlapping period (PERIOD_OVERLAPS).
   */
  distributeProfits(input: ProfitDistribution): Promise<DistributionResult>;
}

/** The partners' payouts of every period that overlaps the range (a few rows a month). */
export function readOverlappingPayouts(reads: Pick<Reads, "selectRows">, range: DateRange): Promise<CashTransactionRow[]> {
  return reads.selectRows("cash_transactions", {
    where: [
      ["type", "=", "partner_distribution"],
      ["period_from", "<=", range.to],
      ["period_to", ">=", range.from],
    ],
  });
}

/** The range's net profit, as the period report computes it. */
export async function readNetProfit(reads: WorkReads, barbers: Parameters<typeof readPeriodSums>[1], range: DateRange): Promise<number> {
  return computePeriodProfit(await readPeriodSums(reads, barbers, range)).netProfit;
}

function requirePeriod(input: ProfitDistribution): void {
  const days = [input.period_from, input.period_to, input.date];
  if (!days.every((d) => typeof d === "string" && isCalendarDay(d)) || input.period_from > input.period_to) refuse("INVALID_DATES");
}

export const createPartnerActions: SliceCreator<PartnerActions> = (ctx) => (set, get) => {
  const { queue } = ctx;
  const adapter: DataAdapter = ctx.adapter;
  const commit = async (writes: Parameters<typeof commitWrites>[3]) => {
    await commitWrites(ctx, set, get, writes);
  };
  const stored = async (id: string) => found(await adapter.getById("partners", id));
  const guarded = <T>(work: () => Promise<T>) =>
    queue.run(async () => {
      requirePage(get(), "partners");
      return work();
    });
  return {
    addPartner: (form) => guarded(() => commit(planAddPartner(form, stampNow(ctx, get())))),

    updatePartner: (id, patch) => guarded(async () => commit(planUpdatePartner(await stored(id), patch, stampNow(ctx, get())))),

    deletePartner: (id) => guarded(async () => commit(planDeletePartner(await stored(id), stampNow(ctx, get())))),

    distributeProfits: (input) =>
      guarded(async () => {
        requirePeriod(input);
        const range = { from: input.period_from, to: input.period_to };
        // The partners, the payouts and the period's rows as stored: a payout written since the last reload counts too.
        const [partners, payouts, netProfit] = await Promise.all([
          adapter.getAll("partners"),
          readOverlappingPayouts(adapter, range),
          readNetProfit(adapter, get().barbers, range),
        ]);
        const period = { period_from: input.period_from, period_to: input.period_to, date: input.date };
        const block = distributionBlock(partners, payouts, period, netProfit);
        if (block?.code === "SHARES_OVER_100") refuse(block.code, { sum: block.sum });
        if (block?.code === "PERIOD_OVERLAPS") refuse(block.code, { partner_name: block.partner_name, period_from: block.period_from, period_to: block.period_to });
        const { writes, count, total } = planDistribution(partners, payouts, { ...period, netProfit }, stampNow(ctx, get()));
        await commit(writes);
        return { count, total, netProfit };
      }),
  };
};
