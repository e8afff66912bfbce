// The HR page's lines for the store's refusals it can meet.
import type { RefusalLines } from "../frame/kit";
import { isoToDisplayDate } from "../frame/widgets/dateText";

export const hrRefusalLines: RefusalLines = {
  NOT_FOUND: "لم تعد هذه الصانعة أو هذا السجل موجوداً — حدّثي الصفحة.",
  INVALID_DATES: "التاريخ غير صالح، أو آخر يوم يسبق أول يوم.",
  INVALID_DAYS: "عدد الأيام يجب أن يكون عدداً صحيحاً من ١ فما فوق.",
  INVALID_CHOICE: "اختيار غير معروف.",
  INVALID_AMOUNT: "المبلغ يجب أن يكون أكبر من صفر.",
  DERIVED_ADJUSTMENT_PROTECTED: "هذه المكافأة من سداد دين ولا تُحذف من هنا.",
};

/** Why a leave was refused: it shares days with one she already has, named by its days. */
export function leaveOverlapLine(taken: { from_date: string; to_date: string }): string {
  return `تتداخل هذه الإجازة مع إجازة مسجّلة للصانعة من ${isoToDisplayDate(taken.from_date)} إلى ${isoToDisplayDate(taken.to_date)} — اختاري أياماً غير محجوزة.`;
}
