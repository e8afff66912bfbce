// Ending a visit and taking its money, or re-doing the checkout of a completed one (the owner's
// correction). Every figure is previewed as the store will write it (checkoutPreview); one checkout
// input goes to the store, and after it the dialog shows the printed receipt.
import { cloneElement, useEffect, useId, useRef, useState, type ReactElement } from "react";
import { hasFinanceAccess } from "../core/access";
import { availableCredit, buildCreditLedger, checkCreditOrphan } from "../core/creditLedger";
import { hasRepayments } from "../core/debtFigures";
import { paymentMethodLabels, paymentMethods, walkInCustomerId, type PaymentMethod } from "../core/domain";
import { baseCurrency } from "../core/money";
import type { AppointmentRow } from "../core/records";
import { appStore, useAppStore } from "../frame/appStore";
import { CancelButton, fieldClass, missingRateText, NumberField, numberText, parseTypedNumber, readNumbers, refusalLinesAt, useKeyedRead, useSave } from "../frame/kit";
import { failureReason } from "../frame/kit/save";
import { currencySymbol, formatMoney, formatMoneyWithOriginal, formatRate } from "../frame/widgets/formatMoney";
import { HintNote } from "../frame/widgets/HintNote";
import { ModalShell } from "../frame/widgets/ModalShell";
import { useDayNames } from "./appointmentReads";
import { checkoutPreview, checkoutRate, tipAboveBill } from "./checkoutPreview";
import { checkoutFailureText, discountLabel, creditUseLabel, keepLabel, repaidDebtText, tipQuestionBack, tipQuestionText, tipQuestionTitle, tipQuestionYes } from "./checkoutTexts";
import { PaymentReceipt } from "./PaymentReceipt";

export interface CheckoutDialogProps {
  visit: AppointmentRow;
  onClose: () => void;
  correction?: boolean;
}

/** A field's value for the preview: what it reads as, 0 when empty or not a number. */
function typed(text: string): number {
  return parseTypedNumber(text) ?? 0;
}

export function CheckoutDialog({ visit: opened, onClose, correction = false }: CheckoutDialogProps) {
  const { appointments, customers, barbers, currencies, exchangeRates, dayServices, dayPayments, currentUser, selectRows } = useAppStore((s) => ({
    appointments: s.appointments,
    customers: s.customers,
    barbers: s.barbers,
    currencies: s.currencies,
    exchangeRates: s.exchangeRates,
    dayServices: s.dayServices,
    dayPayments: s.dayPayments,
    currentUser: s.currentUser,
    selectRows: s.selectRows,
  }));
  const names = useDayNames();
  // The visit as the store holds it now (an assignment in the missing-barber step changes it).
  const visit = appointments.find((a) => a.id === opened.id) ?? opened;
  const walkIn = visit.customer_id === walkInCustomerId;
  const customer = customers.find((c) => c.id === visit.customer_id);
  const lines = dayServices.filter((r) => r.appointment_id === visit.id);
  const [stored] = useState(() => (correction ? dayPayments.find((p) => p.appointment_id === visit.id) ?? null : null));

  const [discountText, setDiscountText] = useState(correction ? numberText(visit.discount ?? 0) : "0");
  const [creditUseText, setCreditUseText] = useState(correction ? numberText(visit.credit_used_syp ?? 0) : "0");
  const [keepText, setKeepText] = useState(correction ? numberText(visit.credit_granted_syp ?? 0) : "0");
  const [currency, setCurrency] = useState(stored?.currency ?? baseCurrency);
  const [method, setMethod] = useState<PaymentMethod>((stored?.method as PaymentMethod | undefined) ?? "cash");
  const [amountText, setAmountText] = useState(stored && stored.amount > 0 ? numberText(stored.amount) : "");
  const [forgive, setForgive] = useState(correction && (visit.forgiven_amount_syp ?? 0) > 0);
  const [done, setDone] = useState(false);
  const [step, setStep] = useState<{ open: boolean; pick: string; busy: boolean; error: string | null }>({ open: false, pick: "", busy: false, error: null });
  // A tip larger than the bill is asked about first; the tip that was answered yes is kept.
  const [tipAsk, setTipAsk] = useState<{ open: boolean; accepted: number | null }>({ open: false, accepted: null });
  const amountField = useRef<HTMLInputElement>(null);
  const tipBack = useRef<HTMLButtonElement>(null);
  const save = useSave(undefined, [discountText, creditUseText, keepText, currency, method, amountText, forgive, exchangeRates]);

  // The customer's completed visits hold her store credit; the walk-in customer has none.
  const history = useKeyedRead(
    () => (walkIn ? Promise.resolve([]) : selectRows("appointments", { where: [["customer_id", "=", visit.customer_id], ["status", "=", "completed"]] })),
    `${visit.customer_id}|${visit.id}`,
  );
  const debts = useKeyedRead(() => (correction ? selectRows("debts", { where: [["appointment_id", "=", visit.id]] }) : Promise.resolve([])), visit.id);
  const customerVisits = history.failed ? [] : (history.value ?? []);
  const balance = availableCredit(customerVisits, visit.customer_id, correction ? visit.id : undefined);
  const repaid = (debts.value ?? []).some(hasRepayments);

  const rate = checkoutRate(currency, exchangeRates, stored);
  const preview = checkoutPreview(
    visit.id,
    lines,
    balance,
    // Credit kept for the walk-in customer would be lost: she stands for anyone.
    { discount: typed(discountText), creditUse: typed(creditUseText), creditKeep: walkIn ? 0 : typed(keepText), amount: typed(amountText), currency, rate, method, forgive },
    barbers.map((b) => b.id),
  );
  const orphan =
    correction && !walkIn
      ? checkCreditOrphan(buildCreditLedger(customerVisits), visit.id, visit.customer_id, { granted: preview.grant, used: preview.used })
      : ({ ok: true } as const);
  const tipToAsk = preview.input !== null && tipAboveBill(preview) && tipAsk.accepted !== preview.tip;
  const tipQuestion = tipAsk.open && tipToAsk;
  useEffect(() => {
    if (tipQuestion) tipBack.current?.focus();
  }, [tipQuestion]);
  const finance = hasFinanceAccess(currentUser);
  const assigned = !!visit.barber_id || !!visit.actual_barber_id || lines.some((l) => !!l.barber_id);
  const code = currency === baseCurrency ? "ل.س" : currency;
  const name = customer?.name ?? "";

  const title = done
    ? "إيصال قبض"
    : correction
      ? walkIn ? "تصحيح القبض" : `تصحيح القبض — الزبونة ${name}`
      : walkIn ? "إنهاء الخدمة والقبض" : `إنهاء الخدمة والقبض للزبونة ${name}`;

  /** Reads the fields; answers a line to stop with, or null. */
  const check = (): string | null => {
    const read = readNumbers([
      ["discount", discountText, { label: discountLabel, min: 0, whole: true }],
      ["credit", creditUseText, { label: creditUseLabel, min: 0 }],
      ["amount", amountText, { label: "المبلغ المدفوع الآن", min: 0 }],
      ["keep", walkIn ? "" : keepText, { label: keepLabel, min: 0 }],
    ]);
    if (!read.ok) return read.message;
    if (preview.input === null) return missingRateText;
    return null;
  };

  const confirm = ({ withoutBarber = false, tipAnswered = false } = {}) =>
    void save.run(async () => {
      const stop = check();
      if (stop) return stop;
      if (tipToAsk && !tipAnswered) {
        setTipAsk({ open: true, accepted: null });
        return;
      }
      if (!withoutBarber && !assigned) {
        setStep((s) => ({ ...s, open: true }));
        return;
      }
      const input = preview.input;
      if (!input) return missingRateText;
      try {
        if (correction) {
          const { appointment_id: _id, ...rest } = input;
          await appStore.getState().correctAppointmentCompletion(visit.id, rest);
        } else {
          await appStore.getState().completeAppointment(input);
        }
      } catch (error) {
        return checkoutFailureText(error);
      }
      setDone(true);
    });

  const assign = async () => {
    if (!step.pick || step.busy) return;
    setStep((s) => ({ ...s, busy: true, error: null }));
    try {
      // The visit is being completed: the barber who did it is credited whatever else she has booked.
      await appStore.getState().assignBarber(visit.id, step.pick, { atCheckout: true });
    } catch (error) {
      setStep((s) => ({ ...s, busy: false, error: `تعذّر إسناد الصانعة: ${failureReason(error, refusalLinesAt.booking)}` }));
      return;
    }
    setStep({ open: false, pick: "", busy: false, error: null });
    confirm({ withoutBarber: true });
  };

  if (done) {
    return (
      <ModalShell title={title} onClose={onClose} printable>
        <PaymentReceipt appointmentId={visit.id} onClose={onClose} />
      </ModalShell>
    );
  }

  const blocked = step.open || tipQuestion || save.saving || repaid || !orphan.ok;
  const money = (n: number) => formatMoney(n);
  return (
    <ModalShell title={title} onClose={() => !save.saving && onClose()} wide>
      <div className="flex flex-col gap-3 text-sm" data-testid="checkout-form">
        {correction && (
          <div className="rounded-lg border border-amber-300 bg-amber-50 px-3 py-2 text-amber-900">
            ✏️ وضع التصحيح: عند الحفظ يُعكس القبض القديم بالكامل (الدفعات، الدين غير المسدد، العمولات، إحصائيات الزبونة) ثم يُعاد التطبيق بالقيم الجديدة. العملات الأجنبية تُحتسب بسعر الصرف الحالي.
          </div>
        )}
        {correction && repaid && (
          <div role="alert" className="rounded-lg border border-red-300 bg-red-50 px-3 py-2 font-bold text-red-700" data-testid="repaid-debt">
            {`⛔ ${repaidDebtText}`}
          </div>
        )}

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

        <div>
          <NumberField label={discountLabel} value={discountText} onChange={setDiscountText} whole />
          <HintNote>الخصم يُنقص المبلغ المطلوب قبضه ويُوثَّق في إيراد اليوم — اتركه صفراً إن لم يكن هناك خصم.</HintNote>
        </div>
        <div className="flex justify-between rounded-lg bg-primary/10 px-3 py-2 font-bold text-primary-dark">
          <span>المبلغ المطلوب</span>
          <span data-testid="checkout-due">{money(preview.due)}</span>
        </div>

        {!walkIn && (balance > 0 || preview.used > 0) && (
          <section className="rounded-lg border border-emerald-200 bg-emerald-50 p-3" data-testid="credit-block">
            <div className="mb-1 flex justify-between font-bold text-emerald-800">
              <span>الرصيد الدائن للزبونة</span>
              <span>{money(balance)}</span>
            </div>
            <NumberField label={creditUseLabel} value={creditUseText} onChange={setCreditUseText} />
            <HintNote>
              الرصيد الدائن مالٌ دفعته الزبونة سابقاً وحُفظ لها كأمانة؛ استهلاكه هنا يُحتسب إيراداً لهذه الزيارة (لأنه لم يُحتسب وقت قبضه) وتُنسب عليه عمولة الصانعات.
            </HintNote>
            {preview.used > 0 && (
              <p className="mt-1 font-bold text-emerald-800" data-testid="credit-used">
                يُستهلك الآن: {money(preview.used)} · يتطلّب نقداً: {money(preview.rest)}
              </p>
            )}
          </section>
        )}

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
              : `سعر الصرف: 1 ${currency} = ${formatRate(rate)} ${currencySymbol(baseCurrency)} · المطلوب نقداً: ${formatMoneyWithOriginal(preview.rest, preview.restInCurrency, currency)}`}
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

        {preview.overpaid > 0 && (
          <section className="rounded-lg border border-emerald-200 bg-emerald-50 p-3" data-testid="overpaid-block">
            <p className="mb-1 font-bold text-emerald-800">الزائد عن المستحق: {money(preview.overpaid)}{walkIn ? "" : " — اختاري كيف يُحفظ:"}</p>
            {!walkIn && <NumberField label={keepLabel} value={keepText} onChange={setKeepText} />}
            <p className="mt-1 font-bold text-emerald-800" data-testid="tip-line">
              💚 إكرامية (تدخل الصندوق وتُنسب عليها عمولة الصانعات): {money(preview.tip)}
            </p>
            {preview.grant > 0 && (
              <p className="text-emerald-800" data-testid="grant-line">
                يُحفظ كرصيد دائن — أمانة للزبونة، لا يدخل إيراد اليوم ولا تُنسب عليه عمولة الآن: {money(preview.grant)}
              </p>
            )}
          </section>
        )}

        {preview.remainder > 0 && (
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
        )}

        {finance && (
          <section className="text-slate-600" data-testid="commissions">
            <span className="font-bold">عمولات الصانعات (على المقبوض): </span>
            {preview.commissions
              .map((c) => `${barbers.find((b) => b.id === c.barber_id)?.name ?? ""}: ${money(c.amount)}`)
              .join(" · ")}
            {preview.remainder > 0 && !forgive && (
              <p className="text-xs">حصة الصانعات من الباقي المرحَّل ديناً تُضاف تلقائياً عند سداد الزبونة.</p>
            )}
          </section>
        )}

        {!orphan.ok && (
          <div role="alert" className="rounded-lg border border-red-300 bg-red-50 px-3 py-2 font-bold text-red-700" data-testid="orphan">
            {`⛔ ${orphan.reason}`}
          </div>
        )}

        {tipQuestion && (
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
                onClick={() => {
                  setTipAsk({ open: false, accepted: preview.tip });
                  confirm({ tipAnswered: true });
                }}
                className="rounded-lg bg-amber-600 px-4 py-1.5 font-bold text-white hover:bg-amber-700"
              >
                {tipQuestionYes}
              </button>
              <button
                ref={tipBack}
                type="button"
                onClick={() => {
                  setTipAsk({ open: false, accepted: null });
                  amountField.current?.focus();
                }}
                className="rounded-lg border border-slate-300 bg-white px-4 py-1.5 font-bold text-slate-700 hover:bg-slate-50"
              >
                {tipQuestionBack}
              </button>
            </div>
          </section>
        )}

        {step.open && (
          <section className="rounded-lg border border-amber-300 bg-amber-50 p-3" data-testid="barber-step">
            <p className="font-bold text-amber-900">⚠️ لا يوجد صانعة مسند لهذه العملية</p>
            <p className="mb-2 text-amber-900">يمكنك إسناد الصانعة المنفّذة الآن لتُحتسب عمولتها تلقائياً، أو المتابعة بدونها (سيرحَّل المبلغ للصندوق دون نسب لأي صانعة).</p>
            <Choice label="إسناد الصانعة المنفّذة">
              <select className={fieldClass} value={step.pick} onChange={(e) => setStep((s) => ({ ...s, pick: e.target.value }))}>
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
                <button type="button" disabled={step.busy} onClick={() => void assign()} className="rounded-lg bg-primary px-4 py-1.5 font-bold text-white disabled:opacity-60">
                  {step.busy ? "جارٍ الإسناد..." : "✓ إسناد الصانعة ومتابعة القبض"}
                </button>
              )}
              <button
                type="button"
                disabled={step.busy}
                onClick={() => {
                  setStep({ open: false, pick: "", busy: false, error: null });
                  confirm({ withoutBarber: true });
                }}
                className="rounded-lg border border-slate-300 bg-white px-4 py-1.5 font-bold text-slate-700"
              >
                متابعة بدون صانعة
              </button>
              <CancelButton label="عودة" disabled={step.busy} onClick={() => setStep({ open: false, pick: "", busy: false, error: null })} />
            </div>
          </section>
        )}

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
      </div>
    </ModalShell>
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

type Open = { visit: AppointmentRow; correction: boolean } | null;

/** The page's checkout and correction dialog: which visit it is open for, and the dialog itself. */
export function useCheckoutDialog() {
  const [open, setOpen] = useState<Open>(null);
  return {
    checkout: (visit: AppointmentRow) => setOpen({ visit, correction: false }),
    correct: (visit: AppointmentRow) => setOpen({ visit, correction: true }),
    dialog: open && <CheckoutDialog key={open.visit.id} visit={open.visit} correction={open.correction} onClose={() => setOpen(null)} />,
  };
}
