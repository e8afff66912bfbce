// The button of every WhatsApp sender: disabled while any chat is being opened.
import { useStore } from "zustand";
import { whatsAppSendStore } from "./whatsAppSend";

export interface WhatsAppButtonProps {
  /** The sender's kind and record: "birthday-{customer id}", "reminder-{appointment id}"... */
  id: string;
  phone: string | null | undefined;
  text: string;
  label: string;
  title?: string;
  className?: string;
  invalid?: boolean;
}

export function WhatsAppButton({ id, phone, text, label, title, className = "", invalid = false }: WhatsAppButtonProps) {
  const busyId = useStore(whatsAppSendStore, (s) => s.busyId);
  const doneId = useStore(whatsAppSendStore, (s) => s.doneId);
  const mine = busyId === id;
  return (
    <button
      type="button"
      title={title}
      disabled={busyId !== null || invalid}
      aria-busy={mine}
      onClick={() => void whatsAppSendStore.getState().send(id, phone ?? "", text)}
      className={`rounded-lg bg-emerald-600 px-3 py-1.5 text-xs font-bold text-white hover:bg-emerald-700 disabled:cursor-not-allowed disabled:opacity-50 ${
        mine ? "animate-pulse" : ""
      } ${className}`}
    >
      {mine ? "⏳ جارٍ الفتح…" : doneId === id ? "✓ تم الفتح" : label}
    </button>
  );
}
