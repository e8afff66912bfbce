// Logging in with a four-digit PIN on an on-screen keypad, clicked or typed on the keyboard; on the
// very first start the same keypad lets the salon's owner choose her PIN, typed twice.
import { useEffect, useRef, useState } from "react";
import { foldArabicDigits } from "../../core/digits";
import { appStore, useAppStore } from "../appStore";
import { appTitle, productLogoAlt, productLogoUrl } from "../branding";
import { PinRecoveryDialog } from "./PinRecoveryDialog";

const pinLength = 4;
const submitDelayMs = 200;

export const loginTexts = {
  prompt: "أدخل رمز الدخول",
  wrongPin: "رمز غير صحيح",
  readFailed: "تعذّر التحقق من الرمز — حاولي مجدداً",
  firstPrompt: "أهلاً بكِ! اختاري رمز دخول صاحبة الصالون (4 أرقام)",
  repeatPrompt: "أعيدي إدخال الرمز نفسه للتأكيد",
  mismatch: "الرمزان غير متطابقين — اختاري الرمز من جديد",
  createFailed: "تعذّر إنشاء الحساب — حاولي مجدداً",
  recoveryLink: "نسيت رمز الدخول؟",
} as const;

const keys = ["1", "2", "3", "4", "5", "6", "7", "8", "9", "", "0", "⌫"] as const;

export function LoginScreen() {
  const firstStart = useAppStore((s) => s.users.length === 0);
  const [entry, setEntry] = useState("");
  const [failed, setFailed] = useState(false);
  const [notice, setNotice] = useState("");
  const [firstPin, setFirstPin] = useState<string | null>(null);
  const [recoveryOpen, setRecoveryOpen] = useState(false);
  const live = useRef(true);
  useEffect(() => {
    live.current = true;
    return () => {
      live.current = false;
    };
  }, []);

  const submit = async (pin: string) => {
    if (!firstStart) {
      try {
        const ok = await appStore.getState().login(pin);
        if (!live.current) return;
        if (!ok) setFailed(true);
      } catch {
        if (!live.current) return;
        setNotice(loginTexts.readFailed);
      }
      if (live.current) setEntry("");
      return;
    }
    if (firstPin === null) {
      setFirstPin(pin);
      setEntry("");
      return;
    }
    if (pin !== firstPin) {
      setFirstPin(null);
      setEntry("");
      setNotice(loginTexts.mismatch);
      return;
    }
    let created = false;
    try {
      created = await appStore.getState().createFirstOwner(pin);
    } catch {
      created = false;
    }
    if (!live.current || created) return;
    setFirstPin(null);
    setEntry("");
    setNotice(loginTexts.createFailed);
  };

  // The entry as the keys left it, read by the next key before the screen has drawn the last one
  // (keys typed quickly come one after another in the same moment).
  const typed = useRef("");
  typed.current = entry;
  // The check about to start once the fourth dot has been seen.
  const waiting = useRef<{ timer: ReturnType<typeof setTimeout>; pin: string } | null>(null);
  useEffect(() => () => clearTimeout(waiting.current?.timer), []);

  const check = (pin: string) => {
    waiting.current = null;
    void submit(pin);
  };

  const press = (key: string) => {
    // Four digits are on their way to the check: the entry stays as it is until it answers.
    const now = typed.current;
    if (now.length >= pinLength) return;
    if (key === "⌫") {
      typed.current = now.slice(0, -1);
      setEntry(typed.current);
      return;
    }
    const next = now + key;
    typed.current = next;
    setEntry(next);
    setFailed(false);
    setNotice("");
    if (next.length === pinLength) {
      waiting.current = { timer: setTimeout(() => check(next), submitDelayMs), pin: next };
    }
  };

  /** Enter: the four digits waiting for their check are checked at once; false when none wait. */
  const enter = (): boolean => {
    const pending = waiting.current;
    if (!pending) return false;
    clearTimeout(pending.timer);
    check(pending.pin);
    return true;
  };

  // The keyboard types on the keypad too: digits of either script, Backspace and Enter. A field or a
  // dialog over the screen (the recovery dialog) keeps its keys.
  const keyboard = useRef({ press, enter });
  keyboard.current = { press, enter };
  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      if (event.defaultPrevented || event.isComposing || event.altKey || event.ctrlKey || event.metaKey) return;
      const target = event.target instanceof Element ? event.target : null;
      if (target?.closest("input, textarea, select, [contenteditable='true'], [aria-modal='true']")) return;
      if (document.querySelector("[aria-modal='true']")) return;
      const digit = foldArabicDigits(event.key);
      if (/^[0-9]$/.test(digit)) keyboard.current.press(digit);
      else if (event.key === "Backspace") keyboard.current.press("⌫");
      // Without four digits waiting, Enter is left to a focused key or link.
      else if (event.key !== "Enter" || !keyboard.current.enter()) return;
      event.preventDefault();
    };
    document.addEventListener("keydown", onKey);
    return () => document.removeEventListener("keydown", onKey);
  }, []);

  const prompt = firstStart ? (firstPin === null ? loginTexts.firstPrompt : loginTexts.repeatPrompt) : loginTexts.prompt;

  return (
    <div
      data-testid="login-screen"
      className="flex h-screen flex-col items-center justify-center overflow-y-auto bg-gradient-to-br from-[#3B2330] via-[#2A1520] to-[#4D2F3F] px-4 py-6 text-white"
    >
      <div className="animate-fade-in flex w-full max-w-xs flex-col items-center">
        <img src={productLogoUrl} alt={productLogoAlt} className="h-20 w-20" />
        <h1 className="mt-2 text-2xl font-bold">{appTitle}</h1>
        <p className="mt-4 text-center text-sm text-white/85" data-testid="login-prompt">
          {prompt}
        </p>

        <div dir="ltr" className="mt-4 flex gap-3" data-testid="pin-dots" data-failed={failed || undefined}>
          {Array.from({ length: pinLength }, (_, i) => (
            <span
              key={i}
              data-filled={!failed && i < entry.length ? "" : undefined}
              className={`h-4 w-4 rounded-full border-2 ${
                failed
                  ? "border-red-400 bg-red-500"
                  : i < entry.length
                    ? "border-[#D4899F] bg-[#D4899F]"
                    : "border-white/50 bg-transparent"
              }`}
            />
          ))}
        </div>
        <div className="mt-2 h-5 text-center text-sm" role="status">
          {failed ? <span className="font-bold text-red-300">{loginTexts.wrongPin}</span> : null}
          {!failed && notice !== "" ? <span className="text-amber-200">{notice}</span> : null}
        </div>

        <div dir="ltr" className="mt-3 grid grid-cols-3 gap-3" data-testid="pin-keypad">
          {keys.map((key, i) =>
            key === "" ? (
              <span key={i} />
            ) : (
              <button
                key={i}
                type="button"
                aria-label={key === "⌫" ? "حذف" : key}
                onClick={() => press(key)}
                className="h-14 w-16 rounded-xl bg-[#4D2F3F] text-xl font-bold text-white shadow hover:bg-[#5A3A4A] active:bg-[#6B4A5A]"
              >
                {key}
              </button>
            ),
          )}
        </div>

        {!firstStart && (
          <button
            type="button"
            onClick={() => setRecoveryOpen(true)}
            className="mt-5 text-sm text-white/75 underline hover:text-white"
          >
            {loginTexts.recoveryLink}
          </button>
        )}
      </div>
      {recoveryOpen && <PinRecoveryDialog onClose={() => setRecoveryOpen(false)} />}
    </div>
  );
}
