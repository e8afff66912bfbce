// What the partners page shows and checks, as pure functions: the partner form's check, the
// header's sum line, the distribution panel's lines and the lines of the refusals it can meet.
import type { PartnerRow } from "../core/records";
import type { PartnerForm } from "../core/store/plans/partnerPlan";
import type { DistributionBlock, PartnerShare } from "../core/store/plans/partnerPlan";
import { parseTypedNumber, refusalLinesAt } from "../frame/kit";
import { formatMoney } from "../frame/widgets/formatMoney";
import { signedMoney, type Checked } from "./moneyRules";

export interface PartnerValues {
  name: string;
  share: string;
  phone: string;
  notes: string;
}

export function partnerValues(partner?: PartnerRow): PartnerValues {
  return {
    name: partner?.name ?? "",
    share: String(partner?.share_percent ?? 0),
    phone: partner?.phone ?? "",
    notes: partner?.notes ?? "",
  };
}

const orNull = (text: string) => (text.trim() === "" ? null : text.trim());

/** The partner the form saves, or the line that stops it (the name first, then the share). */
export function checkPartner(v: PartnerValues): Checked<PartnerForm> {
  const name = v.name.trim();
  if (name === "") return { ok: false, message: "أدخلي اسم الشريك" };
  const share = v.share.trim() === "" ? 0 : parseTypedNumber(v.share);
  if (share === null || share < 0 || share > 100) return { ok: false, message: "النسبة يجب أن تكون بين ٠ و ١٠٠" };
  return { ok: true, value: { name, share_percent: share, phone: orNull(v.phone), notes: orNull(v.notes) } };
}

/** The header's sum of the active shares, and whether it is above 100. */
export function shareSumLine(sum: number): { text: string; over: boolean } {
  const over = sum > 100;
  return { text: `مجموع حصص الشركاء النشطين: ${sum}%${over ? " — تجاوز ١٠٠٪، راجعي النسب" : ""}`, over };
}

export function netProfitLine(net: number): string {
  return `صافي ${net >= 0 ? "الربح" : "الخسارة"} للفترة: ${formatMoney(net)}`;
}

/** Why the period cannot be distributed, as the panel says it (and as a refusal of the store is shown). */
export function distributionBlockLine(block: DistributionBlock): string {
  return block.code === "SHARES_OVER_100" ? refusalLinesAt.distribution.SHARES_OVER_100(block) : refusalLinesAt.distribution.PERIOD_OVERLAPS(block);
}

/** The line after a distribution; one that paid nobody says so instead of reporting it done. */
export function distributionResultLine(result: { count: number; total: number }): { text: string; done: boolean } {
  if (result.count === 0) return { text: "لم يُوزَّع شيء: لا يوجد شريك مستحق لهذه الفترة بعد إعادة حساب الأرقام.", done: false };
  return { text: `تم توزيع ${formatMoney(result.total)} على ${result.count} شريك وتسجيلها في الصندوق.`, done: true };
}

/** Under a paid partner whose share of the period's profit is no longer what she was paid. */
export function paidShareNote(share: Pick<PartnerShare, "paid" | "difference"> & { share: number | null }): string | null {
  if (!share.paid || share.difference === 0 || share.share === null) return null;
  return `حصتها من صافي الربح الآن ${formatMoney(Math.max(share.share, 0))} — الفرق ${signedMoney(share.difference)}`;
}

/** The panel's line when the period's profit changed after it was distributed. */
export function paidChangedLine(against: { paid: number; sharesNow: number; difference: number }): string | null {
  if (against.difference === 0) return null;
  return `تغيّر صافي ربح الفترة بعد التوزيع: دُفع ${formatMoney(against.paid)}، وحصص الصافي الحالي ${formatMoney(against.sharesNow)} — الفرق ${signedMoney(against.difference)}.`;
}
