// One WhatsApp opening at a time across the whole interface: the small store every WhatsApp button
// reads, so that all of them are disabled while a chat is being opened.
import { createStore, type StoreApi } from "zustand/vanilla";
import { invoke } from "../core/platform";
import { showMessage } from "../frame/runtime";
import { openWhatsAppChat, type ChatOpeners } from "./whatsapp";

export interface WhatsAppSendState {
  /** The button whose opening runs. */
  busyId: string | null;
  /** The button whose last opening succeeded, for a short while. */
  doneId: string | null;
  /** Opens the chat; false (doing nothing) while another opening runs, or when it failed. */
  send(id: string, phone: unknown, text: string): Promise<boolean>;
}

export type WhatsAppSendStore = StoreApi<WhatsAppSendState>;

export const whatsAppFailureText =
  "تعذّر فتح واتساب: تحقّقي من صحة الرقم المحفوظ، أو من تثبيت واتساب على هذا الجهاز.";

/** How long "✓ تم الفتح" stays on the button. */
export const doneShownMs = 5500;

export interface WhatsAppSendOptions {
  openers: ChatOpeners;
  showFailure(text: string): void;
  later(run: () => void, ms: number): void;
}

export function createWhatsAppSendStore({ openers, showFailure, later }: WhatsAppSendOptions): WhatsAppSendStore {
  return createStore<WhatsAppSendState>()((set, get) => ({
    busyId: null,
    doneId: null,
    send: async (id, phone, text) => {
      if (get().busyId !== null) return false;
      set({ busyId: id });
      try {
        const opened = await openWhatsAppChat(phone, text, openers);
        if (opened) {
          set({ doneId: id });
          later(() => {
            if (get().doneId === id) set({ doneId: null });
          }, doneShownMs);
        } else {
          showFailure(whatsAppFailureText);
        }
        return opened;
      } finally {
        set({ busyId: null });
      }
    },
  }));
}

/** The program's openers: the native side first, then a new window of the web view. */
export const programOpeners: ChatOpeners = {
  hasScheme: async (scheme) => (await invoke("is_protocol_registered", { scheme })) === true,
  openExternal: async (url) => {
    await invoke("open_external", { url });
  },
  openWindow: (url) => {
    // Without "noopener" in the features: with it, open() answers null even when it opened.
    const opened = window.open(url, "_blank");
    if (opened === null) return false;
    opened.opener = null;
    return true;
  },
};

export const whatsAppSendStore: WhatsAppSendStore = createWhatsAppSendStore({
  openers: programOpeners,
  showFailure: showMessage,
  later: (run, ms) => window.setTimeout(run, ms),
});
