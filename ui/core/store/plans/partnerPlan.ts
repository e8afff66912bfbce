// The writes of the partners' actions: adding, editing and deleting a partner, and a period's
// profit distribution (one payout per active partner not yet paid for that period), each with its
// activity row, for one batch.
import type { Write } from "../../adapter";
import { percentOf } from "../../money";
import type { CashTransactionRow, PartnerRow, RecordOf } from "../../records";
import { activityWrite, type Stamp } from "./stamp";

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

export function planAddPartner(form: PartnerForm, stamp: Stamp): Write[] {
  const id = stamp.newId();
  return [
    {
      op: "insert",
      collection: "partners",
      record: { id, name: form.name, share_percent: form.share_percent, phone: form.phone, is_active: true, notes: form.notes, created_at: stamp.now },
    },
    activityWrite(stamp, "create", "partner", id, `${form.name} — ${form.share_percent}%`),
  ];
}

export function planUpdatePartner(partner: PartnerRow, patch: PartnerPatch, stamp: Stamp): Write[] {
  const write: RecordOf<"partners"> = {};
  for (const key of ["name", "share_percent", "phone", "is_active", "notes"] as const) {
    if (key in patch) (write as Record<string, unknown>)[key] = patch[key];
  }
  return [{ op: "update", collection: "partners", id: partner.id, record: write }, activityWrite(stamp, "update", "partner", partner.id, patch.name)];
}

export function planDeletePartner(partner: PartnerRow, stamp: Stamp): Write[] {
  return [{ op: "delete", collection: "partners", id: partner.id }, activityWrite(stamp, "delete", "partner", partner.id, partner.name)];
}

/**
 * One payout per active partner with a share above 0 who has none for the period yet (`paid`: the
 * period's payouts as stored), and one activity row when anything is paid.
 */
export function planDistribution(
  partners: readonly PartnerRow[],
  paid: readonly CashTransactionRow[],
  input: ProfitDistribution,
  stamp: Stamp,
): { writes: Write[]; count: number; total: number } {
  const paidAlready = new Set(
    paid.filter((row) => row.period_from === input.period_from && row.period_to === input.period_to).map((row) => row.ref_id),
  );
  const writes: Write[] = [];
  let total = 0;
  for (const partner of partners) {
    if (!partner.is_active || paidAlready.has(partner.id)) continue;
    const share = percentOf(input.netProfit, partner.share_percent);
    if (share <= 0) continue;
    writes.push({
      op: "insert",
      collection: "cash_transactions",
      record: {
        id: stamp.newId(),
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
        ...(stamp.actor ? { created_by: stamp.actor.id } : {}),
        created_at: stamp.now,
      },
    });
    total += share;
  }
  const count = writes.length;
  if (count > 0) writes.push(activityWrite(stamp, "create", "partner_distribution", undefined, `توزيع أرباح على ${count} شريك — إجمالي ${total} ل.س`));
  return { writes, count, total };
}
