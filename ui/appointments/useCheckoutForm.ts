// The checkout dialog's form: the visit as the store holds it, the typed fields, the customer's
// credit and the visit's debts, the preview of every figure (checkoutPreview), and the steps that
// may come between the button and the write: the tip larger than the bill, the visit with no barber.
import { useEffect, useRef, useState } from "react";
import { hasFinanceAccess } from "../core/access";
import { availableCredit, buildCreditLedger, checkCreditOrphan } from "../core/creditLedger";
import { hasRepayments } from "../core/debtFigures";
import { walkInCustomerId, type PaymentMethod } from "../core/domain";
import { baseCurrency } from "../core/money";
import type { AppointmentRow } from "../core/records";
import { appStore, useAppStore } from "../frame/appStore";
import { missingRateText, numberText, parseTypedNumber, readNumbers, refusalLinesAt, useKeyedRead, useSave } from "../frame/kit";
import { failureReason } from "../frame/kit/save";
import { checkoutPreview, checkoutRate, tipAboveBill } from "./checkoutPreview";
import { checkoutFailureText, creditUseLabel, discountLabel, keepLabel } from "./checkoutTexts";

/** A field's value for the preview: what it reads as, 0 when empty or not a number. */
function typed(text: string): number {
  return parseTypedNumber(text) ?? 0;
}

/** The step that assigns the barber who did a visit booked with none. */
export interface BarberStepState {
  open: boolean;
  pick: string;
  busy: boolean;
  error: string | null;
}

const closedStep: BarberStepState = { open: false, pick: "", busy: false, error: null };

/** The form of a checkout (or, with `correction`, of re-doing a completed visit's checkout). */
export function useCheckoutForm(opened: AppointmentRow, correction: boolean) {
  const { appointments, customers, barbers, exchangeRates, dayServices, dayPayments, currentUser, selectRows } = useAppStore((s) => ({
    appointments: s.appointments,
    customers: s.customers,
    barbers: s.barbers,
    exchangeRates: s.exchangeRates,
    dayServices: s.dayServices,
    dayPayments: s.dayPayments,
    currentUser: s.currentUser,
    selectRows: s.selectRows,
  }));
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
  const [step, setStep] = useState<BarberStepState>(closedStep);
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
  const assigned = !!visit.barber_id || !!visit.actual_barber_id || lines.some((l) => !!l.barber_id);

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

  const barberStep = {
    state: step,
    pick: (id: string) => setStep((s) => ({ ...s, pick: id })),
    /** Assigns the picked barber, then goes on with the checkout. */
    assign: async () => {
      if (!step.pick || step.busy) return;
      setStep((s) => ({ ...s, busy: true, error: null }));
      try {
        // The visit is being completed: the barber who did it is credited whatever else she has booked.
        await appStore.getState().assignBarber(visit.id, step.pick, { atCheckout: true });
      } catch (error) {
        setStep((s) => ({ ...s, busy: false, error: `تعذّر إسناد الصانعة: ${failureReason(error, refusalLinesAt.booking)}` }));
        return;
      }
      setStep(closedStep);
      confirm({ withoutBarber: true });
    },
    /** Goes on with the checkout with nobody credited. */
    skip: () => {
      setStep(closedStep);
      confirm({ withoutBarber: true });
    },
    back: () => setStep(closedStep),
  };

  const tip = {
    asked: tipQuestion,
    backButton: tipBack,
    /** The tip is meant: it is kept and the checkout goes on. */
    accept: () => {
      setTipAsk({ open: false, accepted: preview.tip });
      confirm({ tipAnswered: true });
    },
    /** Back to the amount to type it again. */
    back: () => {
      setTipAsk({ open: false, accepted: null });
      amountField.current?.focus();
    },
  };

  return {
    visit,
    walkIn,
    customerName: customer?.name ?? "",
    lines,
    barbers,
    finance: hasFinanceAccess(currentUser),
    fields: { discountText, setDiscountText, creditUseText, setCreditUseText, keepText, setKeepText, currency, setCurrency, method, setMethod, amountText, setAmountText, forgive, setForgive },
    amountField,
    balance,
    repaid,
    rate,
    preview,
    orphan,
    save,
    done,
    confirm,
    barberStep,
    tip,
    blocked: step.open || tipQuestion || save.saving || repaid || !orphan.ok,
  };
}

export type CheckoutForm = ReturnType<typeof useCheckoutForm>;
