// The sections of the checkout dialog, each drawn from the form (useCheckoutForm): the notes of a
// correction, the services, the discount, the customer's credit, the payment, what is paid beyond
// or short of the bill, the barbers' commissions, and the two questions asked before the write.
import { cloneElement, useId, type ReactElement } from "react";
import { paymentMethodLabels, paymentMethods, type PaymentMethod } from "../core/domain";
import { baseCurrency } from "../core/money";
import { useAppStore } from "../frame/appStore";
import { CancelButton, fieldClass, missingRateText, NumberField } from "../frame/kit";
import { currencySymbol, formatMoney, formatMoneyWithOriginal, formatRate } from "../frame/widgets/formatMoney";
import { HintNote } from "../frame/widgets/HintNote";
import { useDayClosed, useDayNames } from "./appointmentReads";
import { correctionClosedDayText } from "./pageRules";
import { creditUseLabel, discountLabel, keepLabel, repaidDebtText, serviceChangeHint, tipQuestionBack, tipQuestionText, tipQuestionTitle, tipQuestionYes } from "./checkoutTexts";
import type { CheckoutForm } from "./useCheckoutForm";

const money = (n: number) => formatMoney(n);

/**
 * The correction's warning, that the visit's day is closed, the way to change the services (the
 * correction changes the money only), and its refusal when the visit's debt has been partly repaid.
 */
export function CorrectionNotes({ form: { repaid, visit } }: { form: CheckoutForm }) {
  const dayClosed = useDayClosed(visit.date);
  return (
    <>
      <div className="rounded-lg border border-amber-300 bg-amber-50 px-3 py-2 text-amber-900">
        ✏️ وضع التصحيح: عند الحفظ يُعكس القبض القديم بالكامل (الدفعات، الدين غير المسدد، العمولات، إحصائيات الزبونة) ثم يُعاد التطبيق بالقيم الجديدة. العملات الأجنبية تُحتسب بسعر الصرف الحالي.
      </div>
      {dayClosed === true && (
        <div role="note" className="rounded-lg border border-amber-300 bg-amber-50 px-3 py-2 text-amber-900" data-testid="correction-closed-day">
          {correctionClosedDayText}
        </div>
      )}
      <p className="text-sm text-slate-600" data-testid="service-change-hint">
        {serviceChangeHint}
      </p>
      {repaid && (
        <div role="alert" className="rounded-lg border border-red-300 bg-red-50 px-3 py-2 font-bold text-red-700" data-testid="repaid-debt">
          {`⛔ ${repaidDebtText}`}
        </div>
      )}
    </>
  );
}

/** The services done, each with its barber, and their total. */
export function ServicesSection({ form: { lines, preview } }: { form: CheckoutForm }) {
  const names = useDayNames();
  return (
    <section className="rounded-lg border border-slate-200 bg-slate-50 p-3">
      <h3 className="mb-1 font-bold text-slate-700">الخدمات المنفذة</h3>
      {lines.map((line) => {
        const barber = names.barberName(line.barber_id);
        return (
          <div key={line.id} className="flex justify-between gap-2">
            <span>
              {names.serviceName(line.service_id) ?? ""}
              {barber ? ` (${barber})` : ""}
            </span>
            <span className="whitespace-nowrap">{money(line.price_at_time)}</span>
          </div>
        );
      })}
      <div className="mt-1 flex justify-between border-t border-slate-200 pt-1 font-bold">
        <span>الإجمالي</span>
        <span data-testid="checkout-total">{money(preview.total)}</span>
      </div>
    </section>
  );
}

/** The discount and the amount due after it. */
export function DiscountSection({ form: { fields, preview } }: { form: CheckoutForm }) {
  return (
    <>
      <div>
        <NumberField label={discountLabel} value={fields.discountText} onChange={fields.setDiscountText} whole />
        <HintNote>الخصم يُنقص المبلغ المطلوب قبضه ويُوثَّق في إيراد اليوم — اتركه صفراً إن لم يكن هناك خصم.</HintNote>
      </div>
      <div className="flex justify-between rounded-lg bg-primary/10 px-3 py-2 font-bold text-primary-dark">
        <span>المبلغ المطلوب</span>
        <span data-testid="checkout-due">{money(preview.due)}</span>
      </div>
    </>
  );
}

/** The customer's credit and what of it this visit uses; the walk-in customer has none. */
export function CreditSection({ form: { walkIn, balance, preview, fields } }: { form: CheckoutForm }) {
  if (walkIn || !(balance > 0 || preview.used > 0)) return null;
  return (
    <section className="rounded-lg border border-emerald-200 bg-emerald-50 p-3" data-testid="credit-block">
      <div className="mb-1 flex justify-between font-bold text-emerald-800">
        <span>الرصيد الدائن للزبونة</span>
        <span>{money(balance)}</span>
      </div>
      <NumberField label={creditUseLabel} value={fields.creditUseText} onChange={fields.setCreditUseText} />
      <HintNote>
        الرصيد الدائن مالٌ دفعته الزبونة سابقاً وحُفظ لها كأمانة؛ استهلاكه هنا يُحتسب إيراداً لهذه الزيارة (لأنه لم يُحتسب وقت قبضه) وتُنسب عليه عمولة الصانعات.
      </HintNote>
      {preview.used > 0 && (
        <p className="mt-1 font-bold text-emerald-800" data-testid="credit-used">
          يُستهلك الآن: {money(preview.used)} · يتطلّب نقداً: {money(preview.rest)}
        </p>
      )}
    </section>
  );
}

/** The currency, the way of paying and the amount paid now. */
export function PaymentSection({ form }: { form: CheckoutForm }) {
  const currencies = useAppStore((s) => s.currencies);
  const { fields, rate, preview, blocked, confirm, amountField } = form;
  const { currency, setCurrency, method, setMethod, amountText, setAmountText } = fields;
  const code = currency === baseCurrency ? "ل.س" : currency;
  return (
    <>
      <div className="grid gap-3 sm:grid-cols-2">
        <Choice label="العملة">
          <select className={fieldClass} value={currency} onChange={(e) => setCurrency(e.target.value)}>
            {!currencies.some((c) => c.code === currency) && <option value={currency}>{currency}</option>}
            {currencies.map((c) => (
              <option key={c.code} value={c.code}>
                {c.name}
              </option>
            ))}
          </select>
        </Choice>
        <Choice label="طريقة الدفع">
          <select className={fieldClass} value={method} onChange={(e) => setMethod(e.target.value as PaymentMethod)}>
            {paymentMethods.map((m) => (
              <option key={m} value={m}>
                {paymentMethodLabels[m]}
              </option>
            ))}
          </select>
        </Choice>
      </div>
      {currency !== baseCurrency && (
        <p className="rounded-lg bg-slate-100 px-3 py-2" data-testid="rate-line">
          {rate === null || preview.restInCurrency === null
            ? `⚠️ ${missingRateText}`
            : `سعر الصرف: ${formatRate(1)} ${currency} = ${formatRate(rate)} ${currencySymbol(baseCurrency)} · المطلوب نقداً: ${formatMoneyWithOriginal(preview.rest, preview.restInCurrency, currency)}`}
        </p>
      )}
      <NumberField
        label={`المبلغ المدفوع الآن (${code}) — ${method === "credit" ? "اترك 0 ليسجَّل الباقي ديناً" : "اترك 0 لقبض المطلوب نقداً"}`}
        value={amountText}
        onChange={setAmountText}
        inputRef={amountField}
        onEnter={() => !blocked && confirm()}
        placeholder={preview.restInCurrency === null ? "" : String(preview.restInCurrency)}
      />
    </>
  );
}

/** What is paid beyond the bill: the credit kept for the customer and the tip. */
export function OverpaidSection({ form: { walkIn, preview, fields } }: { form: CheckoutForm }) {
  if (!(preview.overpaid > 0)) return null;
  return (
    <section className="rounded-lg border border-emerald-200 bg-emerald-50 p-3" data-testid="overpaid-block">
      <p className="mb-1 font-bold text-emerald-800">الزائد عن المستحق: {money(preview.overpaid)}{walkIn ? "" : " — اختاري كيف يُحفظ:"}</p>
      {!walkIn && <NumberField label={keepLabel} value={fields.keepText} onChange={fields.setKeepText} />}
      <p className="mt-1 font-bold text-emerald-800" data-testid="tip-line">
        💚 إكرامية (تدخل الصندوق وتُنسب عليها عمولة الصانعات): {money(preview.tip)}
      </p>
      {preview.grant > 0 && (
        <p className="text-emerald-800" data-testid="grant-line">
          يُحفظ كرصيد دائن — أمانة للزبونة، لا يدخل إيراد اليوم ولا تُنسب عليه عمولة الآن: {money(preview.grant)}
        </p>
      )}
    </section>
  );
}

/** What is left unpaid: carried to the customer's debts or forgiven. */
export function RemainderSection({ form: { visit, preview, fields } }: { form: CheckoutForm }) {
  const { forgive, setForgive } = fields;
  if (!(preview.remainder > 0)) return null;
  return (
    <section className="rounded-lg border border-amber-200 bg-amber-50 p-3" data-testid="remainder-block">
      <p className="mb-1 font-bold text-amber-900">الباقي غير المقبوض: {money(preview.remainder)}</p>
      <label className="flex items-start gap-2">
        <input type="radio" name={`rest-${visit.id}`} checked={!forgive} onChange={() => setForgive(false)} />
        <span>ترحيله إلى ديون الزبونة — تبقى حصة الصانعة المنفّذ محفوظة فيه ويستردّها عند السداد</span>
      </label>
      <label className="flex items-start gap-2">
        <input type="radio" name={`rest-${visit.id}`} checked={forgive} onChange={() => setForgive(true)} />
        <span>إعفاؤه بالكامل — لا يدخل الصندوق وينقص من الإيراد ومن عمولة الصانعات</span>
      </label>
    </section>
  );
}

/** Each barber's commission on what is received (for those who see the money). */
export function CommissionsSection({ form: { finance, preview, barbers, fields } }: { form: CheckoutForm }) {
  if (!finance) return null;
  const { forgive } = fields;
  return (
    <section className="text-slate-600" data-testid="commissions">
      <span className="font-bold">عمولات الصانعات (على المقبوض): </span>
      {preview.commissions
        .map((c) => `${barbers.find((b) => b.id === c.barber_id)?.name ?? ""}: ${money(c.amount)}`)
        .join(" · ")}
      {preview.remainder > 0 && !forgive && (
        <p className="text-xs">حصة الصانعات من الباقي المرحَّل ديناً تُضاف تلقائياً عند سداد الزبونة.</p>
      )}
    </section>
  );
}

/** A correction that would leave credit the customer has used since without the credit that covered it. */
export function OrphanAlert({ form: { orphan } }: { form: CheckoutForm }) {
  if (orphan.ok) return null;
  return (
    <div role="alert" className="rounded-lg border border-red-300 bg-red-50 px-3 py-2 font-bold text-red-700" data-testid="orphan">
      {`⛔ ${orphan.reason}`}
    </div>
  );
}

/** The question asked when the amount paid leaves a tip larger than the bill. */
export function TipQuestion({ form: { tip, preview, fields } }: { form: CheckoutForm }) {
  if (!tip.asked) return null;
  const { currency } = fields;
  return (
    <section role="alertdialog" aria-label={tipQuestionTitle} className="rounded-lg border border-amber-300 bg-amber-50 p-3" data-testid="tip-question">
      <p className="font-bold text-amber-900">{tipQuestionTitle}</p>
      <p className="mb-2 text-amber-900">
        {tipQuestionText(
          formatMoneyWithOriginal(preview.paid, preview.input?.payments[0]?.amount, currency),
          money(preview.due),
          money(preview.tip),
        )}
      </p>
      <div className="flex flex-wrap gap-2">
        <button
          type="button"
          onClick={tip.accept}
          className="rounded-lg bg-amber-600 px-4 py-1.5 font-bold text-white hover:bg-amber-700"
        >
          {tipQuestionYes}
        </button>
        <button
          ref={tip.backButton}
          type="button"
          onClick={tip.back}
          className="rounded-lg border border-slate-300 bg-white px-4 py-1.5 font-bold text-slate-700 hover:bg-slate-50"
        >
          {tipQuestionBack}
        </button>
      </div>
    </section>
  );
}

/** The step shown when the visit has no barber: assign the one who did it, or go on without. */
export function BarberStep({ form: { barberStep, barbers } }: { form: CheckoutForm }) {
  const step = barberStep.state;
  if (!step.open) return null;
  return (
    <section className="rounded-lg border border-amber-300 bg-amber-50 p-3" data-testid="barber-step">
      <p className="font-bold text-amber-900">⚠️ لا يوجد صانعة مسند لهذه العملية</p>
      <p className="mb-2 text-amber-900">يمكنك إسناد الصانعة المنفّذة الآن لتُحتسب عمولتها تلقائياً، أو المتابعة بدونها (سيرحَّل المبلغ للصندوق دون نسب لأي صانعة).</p>
      <Choice label="إسناد الصانعة المنفّذة">
        <select className={fieldClass} value={step.pick} onChange={(e) => barberStep.pick(e.target.value)}>
          <option value="">— اختاري الصانعة —</option>
          {barbers.filter((b) => b.is_active).map((b) => (
            <option key={b.id} value={b.id}>
              {b.name}
            </option>
          ))}
        </select>
      </Choice>
      {step.error && <p role="alert" className="mt-1 text-red-700">{`⚠️ ${step.error}`}</p>}
      <div className="mt-2 flex flex-wrap gap-2">
        {step.pick && (
          <button type="button" disabled={step.busy} onClick={() => void barberStep.assign()} className="rounded-lg bg-primary px-4 py-1.5 font-bold text-white disabled:opacity-60">
            {step.busy ? "جارٍ الإسناد..." : "✓ إسناد الصانعة ومتابعة القبض"}
          </button>
        )}
        <button
          type="button"
          disabled={step.busy}
          onClick={barberStep.skip}
          className="rounded-lg border border-slate-300 bg-white px-4 py-1.5 font-bold text-slate-700"
        >
          متابعة بدون صانعة
        </button>
        <CancelButton label="عودة" disabled={step.busy} onClick={barberStep.back} />
      </div>
    </section>
  );
}

/** The check's or the store's line, the confirm button and "إلغاء". */
export function CheckoutActions({ form: { save, blocked, confirm }, correction, onClose }: { form: CheckoutForm; correction: boolean; onClose: () => void }) {
  return (
    <>
      {save.check && (
        <div role="alert" className="rounded-lg border border-red-200 bg-red-50 px-3 py-2 text-red-700" data-testid="checkout-failure">
          {`⚠️ ${save.check}`}
        </div>
      )}

      <div className="flex flex-wrap gap-2">
        <button
          type="button"
          disabled={blocked}
          aria-busy={save.saving}
          onClick={() => confirm()}
          className="rounded-lg bg-emerald-600 px-5 py-2 font-bold text-white hover:bg-emerald-700 disabled:cursor-not-allowed disabled:opacity-50"
        >
          {save.saving ? "جارٍ التنفيذ..." : correction ? "تأكيد التصحيح وإعادة الاحتساب" : "تأكيد القبض وإصدار إيصال"}
        </button>
        <CancelButton onClick={onClose} disabled={save.saving} />
      </div>
    </>
  );
}

/** A choice with its label above it; the label names the select alone. */
function Choice({ label, children }: { label: string; children: ReactElement<{ id?: string }> }) {
  const id = useId();
  return (
    <div className="flex flex-col gap-1">
      <label htmlFor={id} className="font-bold text-slate-700">
        {label}
      </label>
      {cloneElement(children, { id })}
    </div>
  );
}
