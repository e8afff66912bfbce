// Logging in with a four-digit PIN on an on-screen keypad; on the very first start the same keypad
// lets the salon's owner choose her PIN, typed twice.
import { useEffect, useRef, useState } from "react";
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

  const press = (key: string) => {
    // Four digits are on their way to the check: the entry stays as it is until it answers.
    if (entry.length >= pinLength) return;
    if (key === "⌫") {
      setEntry((e) => e.slice(0, -1));
      return;
    }
    const next = entry + key;
    setEntry(next);
    setFailed(false);
    setNotice("");
    if (next.length === pinLength) {
      setTimeout(() => void submit(next), submitDelayMs);
    }
  };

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
