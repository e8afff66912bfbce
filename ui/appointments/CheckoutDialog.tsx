// Ending a visit and taking its money, or re-doing the checkout of a completed one (the owner's
// correction). The form (useCheckoutForm) previews every figure as the store will write it
// (checkoutPreview) and sends one checkout input to the store; its sections (CheckoutSections)
// draw it; after the write the dialog shows the printed receipt.
import { useState } from "react";
import type { AppointmentRow } from "../core/records";
import { ModalShell } from "../frame/widgets/ModalShell";
import {
  BarberStep,
  CheckoutActions,
  CommissionsSection,
  CorrectionNotes,
  CreditSection,
  DiscountSection,
  OrphanAlert,
  OverpaidSection,
  PaymentSection,
  RemainderSection,
  ServicesSection,
  TipQuestion,
} from "./CheckoutSections";
import { PaymentReceipt } from "./PaymentReceipt";
import { useCheckoutForm } from "./useCheckoutForm";

export interface CheckoutDialogProps {
  visit: AppointmentRow;
  onClose: () => void;
  correction?: boolean;
}

export function CheckoutDialog({ visit: opened, onClose, correction = false }: CheckoutDialogProps) {
  const form = useCheckoutForm(opened, correction);
  const { walkIn, customerName: name } = form;
  const title = form.done
    ? "إيصال قبض"
    : correction
      ? walkIn ? "تصحيح القبض" : `تصحيح القبض — الزبونة ${name}`
      : walkIn ? "إنهاء الخدمة والقبض" : `إنهاء الخدمة والقبض للزبونة ${name}`;

  if (form.done) {
    return (
      <ModalShell title={title} onClose={onClose} printable>
        <PaymentReceipt appointmentId={form.visit.id} onClose={onClose} />
      </ModalShell>
    );
  }

  return (
    <ModalShell title={title} onClose={() => !form.save.saving && onClose()} wide>
      <div className="flex flex-col gap-3 text-sm" data-testid="checkout-form">
        {correction && <CorrectionNotes form={form} />}
        <ServicesSection form={form} />
        <DiscountSection form={form} />
        <CreditSection form={form} />
        <PaymentSection form={form} />
        <OverpaidSection form={form} />
        <RemainderSection form={form} />
        <CommissionsSection form={form} />
        <OrphanAlert form={form} />
        <TipQuestion form={form} />
        <BarberStep form={form} />
        <CheckoutActions form={form} correction={correction} onClose={onClose} />
      </div>
    </ModalShell>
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
