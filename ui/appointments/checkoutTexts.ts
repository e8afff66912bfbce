// The checkout dialog's field labels and the lines of the store's refusals it can meet.
import { commonRefusalLines } from "../frame/kit/save";
import { formatMoney } from "../frame/widgets/formatMoney";

export const discountLabel = "الخصم (ل.س)";
export const creditUseLabel = "الدفع من الرصيد (ل.س) — يُنقص المطلوب نقداً بلا عمولة إضافية الآن";
export const keepLabel = "احفظي منه كرصيد دائن للزيارة القادمة (ل.س)";

export const repaidDebtText =
  "دين هذا الموعد سُدد جزء منه، وحصص الصانعات دخلت الكشوف فعلاً — لا يمكن التصحيح أو التراجع هنا. راجع سجل العمليات لتفاصيل السداد.";

function amountOf(message: string): number {
  const n = Number(message.split(":")[1]);
  return Number.isFinite(n) ? n : 0;
}

const fixedLines: Readonly<Record<string, string>> = {
  ...commonRefusalLines,
  DEBT_HAS_REPAYMENTS: repaidDebtText,
  APPOINTMENT_NOT_OPEN: "هذا الموعد لم يعد مفتوحاً للقبض — ربما قُبض للتو من شاشة أخرى.",
  APPOINTMENT_NOT_COMPLETED: "هذا الموعد لم يعد مكتملاً — لا يوجد قبض لتصحيحه.",
  NOT_FOUND: "لم يعد هذا الموعد موجوداً في اليوم المختار.",
};

/** The line shown behind "⚠️" when the checkout or the correction fails. */
export function checkoutFailureText(error: unknown): string {
  const message = error instanceof Error ? error.message : String(error);
  const code = message.split(":", 1)[0] ?? "";
  if (code === "CREDIT_WOULD_ORPHAN") {
    return `لا يمكن تنفيذ هذا التعديل: استُهلك من الرصيد الدائن للزبونة في زيارة لاحقة مبلغ ${formatMoney(amountOf(message))}، وتقليصُ رصيد هذا الموعد سيترك ذلك الاستهلاك بلا غطاء. تراجعي أولاً عن أحدث زيارة استهلكت الرصيد (الترتيب من الأحدث إلى الأقدم)، ثم أعيدي المحاولة.`;
  }
  if (code === "CREDIT_BEYOND_BALANCE") {
    return `الرصيد الدائن للزبونة لا يكفي: المتاح لها ${formatMoney(amountOf(message))} فقط — خفّضي الدفع من الرصيد ثم أعيدي المحاولة.`;
  }
  if (error instanceof Error && Object.hasOwn(fixedLines, code)) return fixedLines[code] ?? message;
  return `تعذّر تنفيذ العملية لخطأ غير متوقع: ${message}`;
}
