// The WhatsApp number, the chat's addresses, the way a chat is opened and the one-at-a-time guard.
import { describe, expect, it } from "vitest";
import { createWhatsAppSendStore, doneShownMs, whatsAppFailureText } from "../../../ui/customers/whatsAppSend";
import {
  normalizeWhatsAppNumber,
  openWhatsAppChat,
  whatsAppLinks,
  whatsAppWebHost,
  type ChatOpeners,
} from "../../../ui/customers/whatsapp";

describe("WhatsApp number", () => {
  it.each<[unknown, string]>([
    ["0944123456", "963944123456"],
    ["٠٩٤٤١٢٣٤٥٦", "963944123456"],
    ["۰۹۴۴ ۱۲۳ ۴۵۶", "963944123456"],
    ["+963 944-123-456", "963944123456"],
    ["00963 (944) 123 456", "963944123456"],
    ["944123456", "963944123456"],
    ["963944123456", "963944123456"],
    ["0963944123456", "963944123456"],
    ["0112223344", ""],
    ["+90 532 123 45 67", ""],
    ["844123456", ""],
    ["09441234567", ""],
    ["094412345", ""],
    ["لا يوجد", ""],
    ["", ""],
    [null, ""],
    [undefined, ""],
  ])("%j gives %j", (phone, number) => {
    expect(normalizeWhatsAppNumber(phone)).toBe(number);
  });
});

describe("chat addresses", () => {
  it.each<[string, string | null]>([
    ["كل عام وأنتِ بخير ريم & أهلاً؟ 100%", "&text=%D9%83%D9%84%20%D8%B9%D8%A7%D9%85%20%D9%88%D8%A3%D9%86%D8%AA%D9%90%20%D8%A8%D8%AE%D9%8A%D8%B1%20%D8%B1%D9%8A%D9%85%20%26%20%D8%A3%D9%87%D9%84%D8%A7%D9%8B%D8%9F%20100%25"],
    ["a\nb#c", "&text=a%0Ab%23c"],
    ["", ""],
    ["  \n ", ""],
  ])("text %j", (text, part) => {
    expect(whatsAppLinks("0944 123 456", text)).toEqual({
      deep: `whatsapp://send?phone=963944123456${part}`,
      web: `${whatsAppWebHost}/send?phone=963944123456${part}`,
    });
  });

  it("a number that is no mobile gives no addresses, whatever else it holds", () => {
    expect(whatsAppLinks("0944&text=x", "")).toBeNull();
    expect(whatsAppLinks("0112223344", "x")).toBeNull();
  });
});

/** Openers that record what was asked; `fail` lists the addresses (or "window:" ones) that fail. */
function recordingOpeners(hasScheme: boolean | "throws", fail: string[] = []) {
  const calls: string[] = [];
  const openers: ChatOpeners = {
    hasScheme: async () => {
      if (hasScheme === "throws") throw new Error("no answer");
      return hasScheme;
    },
    openExternal: async (url) => {
      calls.push(url);
      if (fail.includes(url)) throw new Error("refused");
    },
    openWindow: (url) => {
      calls.push(`window:${url}`);
      return !fail.includes(`window:${url}`);
    },
  };
  return { openers, calls };
}

describe("opening a chat", () => {
  const deep = "whatsapp://send?phone=963944123456";
  const web = `${whatsAppWebHost}/send?phone=963944123456`;

  it.each<[string, boolean | "throws", string[], string[], boolean]>([
    ["the app's link when the scheme has a handler", true, [], [deep], true],
    ["the web address directly without a handler", false, [], [web], true],
    ["a failed question counts as no handler", "throws", [], [web], true],
    ["a refused deep link is tried in a window, then the web address", true, [deep, `window:${deep}`], [deep, `window:${deep}`, web], true],
    ["the web address in a window when the system refuses it", false, [web], [web, `window:${web}`], true],
    ["nothing opens anywhere", true, [deep, `window:${deep}`, web, `window:${web}`], [deep, `window:${deep}`, web, `window:${web}`], false],
  ])("%s", async (_, scheme, fail, expected, result) => {
    const { openers, calls } = recordingOpeners(scheme, fail);
    expect(await openWhatsAppChat("0944123456", "", openers)).toBe(result);
    expect(calls).toEqual(expected);
  });

  it("an invalid number opens nothing", async () => {
    const { openers, calls } = recordingOpeners(true);
    expect(await openWhatsAppChat("0112223344", "x", openers)).toBe(false);
    expect(calls).toEqual([]);
  });
});

describe("the send guard", () => {
  function guardedStore(openers: ChatOpeners) {
    const failures: string[] = [];
    const timers: (() => void)[] = [];
    const store = createWhatsAppSendStore({
      openers,
      showFailure: (text) => failures.push(text),
      later: (run, ms) => {
        expect(ms).toBe(doneShownMs);
        timers.push(run);
      },
    });
    return { store, failures, timers };
  }

  it("refuses a second opening while one runs, then marks the button done for a while", async () => {
    let release = () => {};
    const { openers, calls } = recordingOpeners(false);
    const answer = new Promise<boolean>((resolve) => (release = () => resolve(false)));
    const slow: ChatOpeners = { ...openers, hasScheme: () => answer };
    const { store, timers } = guardedStore(slow);
    const first = store.getState().send("birthday-a", "0944123456", "");
    expect(store.getState().busyId).toBe("birthday-a");
    expect(await store.getState().send("birthday-b", "0933111222", "")).toBe(false);
    release();
    expect(await first).toBe(true);
    expect(calls).toHaveLength(1);
    expect(store.getState()).toMatchObject({ busyId: null, doneId: "birthday-a" });

    // A later opening's mark is not cleared by the earlier one's timer.
    expect(await store.getState().send("birthday-b", "0933111222", "")).toBe(true);
    timers[0]?.();
    expect(store.getState().doneId).toBe("birthday-b");
    timers[1]?.();
    expect(store.getState().doneId).toBeNull();
  });

  it("a failure shows the message box and leaves no button busy or done", async () => {
    const { store, failures } = guardedStore(recordingOpeners(false).openers);
    expect(await store.getState().send("reminder-x", "0112223344", "x")).toBe(false);
    expect(failures).toEqual([whatsAppFailureText]);
    expect(store.getState()).toMatchObject({ busyId: null, doneId: null });
  });

  it("a throwing opener still frees the guard", async () => {
    const { openers } = recordingOpeners(false);
    const throwing: ChatOpeners = {
      ...openers,
      openWindow: () => {
        throw new Error("x");
      },
      openExternal: async () => {
        throw new Error("y");
      },
    };
    const { store } = guardedStore(throwing);
    expect(await store.getState().send("reminder-x", "0944123456", "")).toBe(false);
    expect(store.getState().busyId).toBeNull();
  });
});
