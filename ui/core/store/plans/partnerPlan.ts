// The writes of the partners' actions: adding, editing and deleting a partner, and a period's
// profit distribution (one payout per active partner not yet paid for that period), each with its
// activity row, for one batch. The rules of the distribution (who is pending, her share, what
// blocks it) are here too, so the partners page shows exactly what the store will do.
import type { Write } from "../../adapter";
import { percentOf, sumAmounts } from "../../money";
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

/** What the page asks: the period and the payout date. The net profit is the store's own figure. */
export interface ProfitDistribution {
  period_from: string;
  period_to: string;
  /** The payout date. */
  date: string;
}

export interface PeriodPayouts {
  period_from: string;
  period_to: string;
}

export const isActivePartner = (partner: Pick<PartnerRow, "is_active">): boolean => !!partner.is_active;

/** The sum of the active partners' shares, in percent (exact: halves of a percent add up). */
export function activeShareSum(partners: readonly PartnerRow[]): number {
  return sumAmounts(partners.filter(isActivePartner).map((p) => p.share_percent));
}

/** A payout of a partner for a period. */
type Payout = Pick<CashTransactionRow, "ref_id" | "period_from" | "period_to"> & Partial<Pick<CashTransactionRow, "amount_syp" | "party_name" | "notes">>;

const paidExactly = (row: Payout, period: PeriodPayouts) => row.period_from === period.period_from && row.period_to === period.period_to;
const overlaps = (row: Payout, period: PeriodPayouts) =>
  !!row.period_from && !!row.period_to && row.period_from <= period.period_to && row.period_to >= period.period_from;

export interface PartnerShare {
  partner: PartnerRow;
  /** round(net profit x share / 100), halves up. */
  share: number;
  /** Already paid for exactly this period. */
  paid: boolean;
  /** What her payouts for exactly this period hold, from the cash rows (0 when unpaid). */
  paidAmount: number;
  /**
   * Paid: her share of the period's profit as it stands now (nothing of a loss) less what she was
   * paid, which is not 0 once the period's rows changed after the distribution. Unpaid: 0.
   */
  difference: number;
}

/** The share a payout was paid at, as the distribution writes it at the end of its notes ("… (40%)"); null when they do not say. */
function notedShare(notes: string | null | undefined): number | null {
  const noted = /\((\d+(?:\.\d+)?)%\)$/.exec(notes ?? "");
  return noted ? Number(noted[1]) : null;
}

/** What each partner was paid for exactly the period, by partner id, with the share her payout notes name. */
function paidFor(payouts: readonly Payout[], period: PeriodPayouts): Map<string, { amount: number; name: string | null; noted: number | null }> {
  const paid = new Map<string, { amount: number; name: string | null; noted: number | null }>();
  for (const row of payouts) {
    if (!paidExactly(row, period) || !row.ref_id) continue;
    const sofar = paid.get(row.ref_id);
    paid.set(row.ref_id, {
      amount: sumAmounts([sofar?.amount ?? 0, row.amount_syp ?? 0]),
      name: sofar?.name ?? row.party_name ?? null,
      noted: sofar ? sofar.noted : notedShare(row.notes),
    });
  }
  return paid;
}

/** A partner's share of the net profit beside what she was paid for the period (none: unpaid). */
function shareOf(partner: PartnerRow, payout: { amount: number } | undefined, netProfit: number): PartnerShare {
  const share = percentOf(netProfit, partner.share_percent);
  const paidAmount = payout?.amount ?? 0;
  return { partner, share, paid: payout !== undefined, paidAmount, difference: payout ? sumAmounts([Math.max(share, 0), -paidAmount]) : 0 };
}

/** Each active partner in the store's order, her share of the net profit and what she was paid for the period. */
export function partnerShares(partners: readonly PartnerRow[], payouts: readonly Payout[], period: PeriodPayouts, netProfit: number): PartnerShare[] {
  const paid = paidFor(payouts, period);
  return partners.filter(isActivePartner).map((partner) => shareOf(partner, paid.get(partner.id), netProfit));
}

/**
 * The stopped partners paid for exactly the period, in the store's order, each with her share of
 * the net profit as it stands now and what she owes back or is still owed, as for an active one:
 * stopping her ends her part in later distributions, not in what this one paid.
 */
export function stoppedShares(partners: readonly PartnerRow[], payouts: readonly Payout[], period: PeriodPayouts, netProfit: number): PartnerShare[] {
  const paid = paidFor(payouts, period);
  return partners.filter((p) => !isActivePartner(p) && paid.has(p.id)).map((partner) => shareOf(partner, paid.get(partner.id), netProfit));
}

/** A partner deleted since she was paid for the period: what she was paid and, where her payout names her share, her share now. */
export interface DeletedShare {
  id: string;
  name: string;
  paid: true;
  paidAmount: number;
  /** Her share of the net profit by the share her payout was made at; null when it does not say. */
  share: number | null;
  /** As a partner's (0 when her share is not known). */
  difference: number;
}

/**
 * Partners paid for exactly the period who were deleted since: what they were paid, and by the
 * share their payouts were made at (their notes name it), their share of the net profit now and
 * what they owe back or are still owed.
 */
export function paidDeleted(partners: readonly PartnerRow[], payouts: readonly Payout[], period: PeriodPayouts, netProfit: number): DeletedShare[] {
  const stored = new Set(partners.map((p) => p.id));
  return [...paidFor(payouts, period)]
    .filter(([id]) => !stored.has(id))
    .map(([id, payout]) => {
      const share = payout.noted === null ? null : percentOf(netProfit, payout.noted);
      const difference = share === null ? 0 : sumAmounts([Math.max(share, 0), -payout.amount]);
      return { id, name: payout.name ?? "", paid: true, paidAmount: payout.amount, share, difference };
    });
}

/**
 * What was paid for the period to the partners given (active, stopped, deleted) against their
 * shares now: the sums and the difference. A deleted partner whose share is not known is left out.
 */
export function paidAgainstShares(shares: readonly (Pick<PartnerShare, "paid" | "paidAmount" | "difference"> & { share: number | null })[]): { paid: number; sharesNow: number; difference: number } {
  const paid = shares.filter((s): s is typeof s & { share: number } => s.paid && s.share !== null);
  return {
    paid: sumAmounts(paid.map((s) => s.paidAmount)),
    sharesNow: sumAmounts(paid.map((s) => Math.max(s.share, 0))),
    difference: sumAmounts(paid.map((s) => s.difference)),
  };
}

/** The partners the distribution pays: not paid for the period yet, with a share above 0. */
export function pendingShares(shares: readonly PartnerShare[]): PartnerShare[] {
  return shares.filter((s) => !s.paid && s.share > 0);
}

export type DistributionBlock =
  | { code: "SHARES_OVER_100"; sum: number }
  | { code: "PERIOD_OVERLAPS"; partner_name: string; period_from: string; period_to: string };

/**
 * Why the period may not be distributed: the active shares add up to more than 100 % (the salon
 * would pay out more than its profit), or a partner it would pay already received a payout for a
 * period that overlaps this one with other dates (those days would be paid twice). `payouts` holds
 * at least the payouts that overlap the period.
 */
export function distributionBlock(
  partners: readonly PartnerRow[],
  payouts: readonly Payout[],
  period: PeriodPayouts,
  netProfit: number,
): DistributionBlock | null {
  const sum = activeShareSum(partners);
  if (sum > 100) return { code: "SHARES_OVER_100", sum };
  for (const { partner } of pendingShares(partnerShares(partners, payouts, period, netProfit))) {
    const earlier = payouts.find((row) => row.ref_id === partner.id && overlaps(row, period) && !paidExactly(row, period));
    if (earlier?.period_from && earlier.period_to) {
      return { code: "PERIOD_OVERLAPS", partner_name: partner.name, period_from: earlier.period_from, period_to: earlier.period_to };
    }
  }
  return null;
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
 * One payout per pending partner at the store's own net profit of the period (`payouts`: the
 * period's payouts as stored), and one activity row when anything is paid.
 */
export function planDistribution(
  partners: readonly PartnerRow[],
  payouts: readonly Payout[],
  input: ProfitDistribution & { netProfit: number },
  stamp: Stamp,
): { writes: Write[]; count: number; total: number } {
  const writes: Write[] = [];
  let total = 0;
  for (const { partner, share } of pendingShares(partnerShares(partners, payouts, input, input.netProfit))) {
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
