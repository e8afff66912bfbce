// The salon's partners and the distribution of a period's net profit among them. A partner is
// paid once per period: a second run for the same period writes nothing for her.
import { percentOf } from "../money";
import type { RecordOf } from "../records";
import { newId, nowIso } from "../time";
import type { SliceCreator } from "./slice";

export interface PartnerForm {
  name: string;
  share_percent: number;
  phone?: string | null;
  notes?: string | null;
}

export interface PartnerPatch {
  name?: string;
  share_percent?: number;
  phone?: string | null;
  is_active?: number | boolean;
  notes?: string | null;
}

export interface ProfitDistribution {
  netProfit: number;
  period_from: string;
  period_to: string;
  /** The payout date. */
  date: string;
}

export interface PartnerActions {
  addPartner(form: PartnerForm): Promise<void>;
  updatePartner(id: string, patch: PartnerPatch): Promise<void>;
  deletePartner(id: string): Promise<void>;
  /** One payout per active partner not yet paid for the period; answers how many and their sum. */
  distributeProfits(input: ProfitDistribution): Promise<{ count: number; total: number }>;
}

export const createPartnerActions: SliceCreator<PartnerActions> = (ctx) => (_set, get) => {
  const { adapter, clock, queue } = ctx;
  return {
    addPartner: (form) =>
      queue.run(async () => {
        const id = newId();
        await adapter.insert("partners", {
          id,
          name: form.name,
          share_percent: form.share_percent,
          phone: form.phone,
          is_active: true,
          notes: form.notes,
          created_at: nowIso(clock),
        });
        await get().logActivity("create", "partner", id, `${form.name} — ${form.share_percent}%`);
        await get().refreshAll();
      }),

    updatePartner: (id, patch) =>
      queue.run(async () => {
        const write: RecordOf<"partners"> = {};
        for (const key of ["name", "share_percent", "phone", "is_active", "notes"] as const) {
          if (key in patch) (write as Record<string, unknown>)[key] = patch[key];
        }
        await adapter.update("partners", id, write);
        await get().logActivity("update", "partner", id, patch.name);
        await get().refreshAll();
      }),

    deletePartner: (id) =>
      queue.run(async () => {
        const name = get().partners.find((p) => p.id === id)?.name;
        await adapter.delete("partners", id);
        await get().logActivity("delete", "partner", id, name);
        await get().refreshAll();
      }),

    distributeProfits: (input) =>
      queue.run(async () => {
        const user = get().currentUser?.id;
        let count = 0;
        let total = 0;
        for (const partner of get().partners.filter((p) => p.is_active)) {
          // Read from the database: a payout written since the last reload counts too.
          const paid = await adapter.query("cash_transactions", { type: "partner_distribution", ref_id: partner.id });
          if (paid.some((row) => row.period_from === input.period_from && row.period_to === input.period_to)) continue;
          const share = percentOf(input.netProfit, partner.share_percent);
          if (share <= 0) continue;
          await adapter.insert("cash_transactions", {
            id: newId(),
            type: "partner_distribution",
            direction: "out",
            amount: share,
            currency: "SYP",
            exchange_rate: 1,
            amount_syp: share,
            party_name: partner.name,
            ref_type: "partner",
            ref_id: partner.id,
            period_from: input.period_from,
            period_to: input.period_to,
            date: input.date,
            notes: `توزيع أرباح عن الفترة ${input.period_from} ← ${input.period_to} (${partner.share_percent}%)`,
            ...(user ? { created_by: user } : {}),
            created_at: nowIso(clock),
          });
          count += 1;
          total += share;
        }
        if (count > 0) {
          await get().logActivity("create", "partner_distribution", undefined, `توزيع أرباح على ${count} شريك — إجمالي ${total} ل.س`);
          await get().refreshAll();
        }
        return { count, total };
      }),
  };
};
