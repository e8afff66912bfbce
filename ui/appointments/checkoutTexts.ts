// The checkout dialog's field labels and its line for a refusal of the store.
import { refusalLine, refusalLinesAt } from "../frame/kit/refusalLines";

export const discountLabel = "الخصم (ل.س)";
export const creditUseLabel = "الدفع من الرصيد (ل.س) — يُنقص المطلوب نقداً بلا عمولة إضافية الآن";
export const keepLabel = "احفظي منه كرصيد دائن للزيارة القادمة (ل.س)";

/** A correction changes the money only: the way to add or remove a service, in one line. */
export const serviceChangeHint = "لإضافة خدمة أو حذفها: «↩️ تراجع عن الإكمال» من بطاقة الموعد، ثم «✏️ تعديل»، ثم «✓ إنهاء وقبض» من جديد.";

export const tipQuestionTitle = "⚠️ الإكرامية أكبر من الفاتورة نفسها";
export const tipQuestionYes = "نعم، سجّلي الإكرامية";
export const tipQuestionBack = "↩ عودة إلى المبلغ";

/** The question's line: what was paid on what was due, and the tip that leaves. */
export function tipQuestionText(paid: string, due: string, tip: string): string {
  return `المدفوع ${paid} على مطلوب ${due}، فتُسجَّل إكرامية ${tip} تُنسب عليها عمولة الصانعات. هل المبلغ صحيح؟`;
}

export const repaidDebtText = refusalLinesAt.checkout.DEBT_HAS_REPAYMENTS;

/** The line shown behind "⚠️" when the checkout or the correction fails. */
export function checkoutFailureText(error: unknown): string {
  const line = error instanceof Error ? refusalLine(error, refusalLinesAt.checkout) : null;
  return line ?? `تعذّر تنفيذ العملية لخطأ غير متوقع: ${error instanceof Error ? error.message : String(error)}`;
}
