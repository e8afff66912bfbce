// The owner's way back in when she forgot her PIN: a request to the maker carrying this
// installation's code, and the signed recovery code the maker sends back.
import { useEffect, useRef, useState } from "react";
import { invoke } from "../../core/platform";
import { useAppStore } from "../appStore";
import { makerWebSite, supportEmail, supportHoursNote, supportWhatsAppNumber } from "../makerContacts";
import { copyText, getAppInfo, openExternalUrl } from "../runtime";
import { ModalShell } from "../widgets/ModalShell";
import {
  pinRecoveryRequestSubject,
  pinRecoveryRequestText,
  supportMailtoLink,
  whatsAppSupportLink,
} from "./recoveryRequest";

function useFlash(): [boolean, () => void] {
  const [on, setOn] = useState(false);
  const timer = useRef<ReturnType<typeof setTimeout> | null>(null);
  useEffect(() => () => {
    if (timer.current) clearTimeout(timer.current);
  }, []);
  return [
    on,
    () => {
      setOn(true);
      if (timer.current) clearTimeout(timer.current);
      timer.current = setTimeout(() => setOn(false), 2000);
    },
  ];
}

const sendButton =
  "flex-1 rounded-lg border border-slate-200 bg-white px-2 py-2 text-sm font-bold text-slate-700 hover:bg-slate-50";

export function PinRecoveryDialog({ onClose }: { onClose: () => void }) {
  const contact = useAppStore((s) => ({
    salonName: s.salonName,
    ownerName: s.ownerName,
    ownerMobile: s.ownerMobile,
    ownerWhatsapp: s.ownerWhatsapp,
  }));
  const [installationCode, setInstallationCode] = useState("...");
  const [code, setCode] = useState("");
  const [working, setWorking] = useState(false);
  const [error, setError] = useState("");
  const [done, setDone] = useState(false);
  const [codeCopied, flashCodeCopied] = useFlash();
  const [requestCopied, flashRequestCopied] = useFlash();

  useEffect(() => {
    let live = true;
    invoke<unknown>("get_installation_code", {})
      .then((answer) => live && setInstallationCode(String(answer)))
      .catch(() => live && setInstallationCode("تعذّر جلب الرمز"));
    return () => {
      live = false;
    };
  }, []);

  const request = async () => {
    const app = await getAppInfo();
    return { app, text: pinRecoveryRequestText(app, installationCode, contact) };
  };

  const reset = async () => {
    const trimmed = code.trim();
    if (trimmed === "") {
      setError("يرجى إدخال كود الاستعادة");
      return;
    }
    setWorking(true);
    setError("");
    try {
      await invoke("reset_owner_pin", { code: trimmed });
      setDone(true);
      setCode("");
    } catch (failure) {
      const message = failure instanceof Error ? failure.message : "";
      setError(message || "تعذّرت إعادة التعيين");
    } finally {
      setWorking(false);
    }
  };

  return (
    <ModalShell title="استعادة رمز الدخول" onClose={onClose}>
      {done ? (
        <div className="flex flex-col items-center gap-4 py-2 text-center">
          <p className="rounded-xl border border-green-200 bg-green-50 px-4 py-3 font-bold text-green-700">
            ✓ تمت إعادة تعيين رمز الدخول بنجاح. يمكنك الآن الدخول بالرمز الجديد.
          </p>
          <button
            type="button"
            onClick={onClose}
            className="rounded-lg bg-primary px-5 py-2 font-bold text-white hover:bg-primary-dark"
          >
            العودة لتسجيل الدخول
          </button>
        </div>
      ) : (
        <div className="flex flex-col gap-4 text-sm text-slate-700">
          <p className="leading-relaxed">
            إن نسيت رمز الدخول، أرسل <b>رمز الجهاز</b> أدناه إلى أورفينتا ضمن طلب جاهز بنقرة واحدة (واتساب أو بريد أو
            نسخ النص)، وسنزوّدك بكود استعادة تُدخله هنا لإعادة تعيين رمزك.
          </p>

          <div>
            <div className="mb-1 font-bold">رمز الجهاز</div>
            <div className="flex items-center gap-2">
              <div
                dir="ltr"
                data-testid="installation-code"
                className="flex-1 select-all rounded-lg border border-slate-200 bg-slate-50 px-3 py-2 text-center font-mono tracking-[0.2em]"
              >
                {installationCode}
              </div>
              <button
                type="button"
                className="rounded-lg border border-slate-300 bg-white px-3 py-2 font-bold hover:bg-slate-50"
                onClick={() => void copyText(installationCode).then((ok) => ok && flashCodeCopied())}
              >
                {codeCopied ? "✓ نُسخ" : "نسخ"}
              </button>
            </div>
          </div>

          <div className="rounded-xl border border-slate-200 bg-slate-50 p-3">
            <div className="mb-2 font-bold">أرسل طلب الاستعادة جاهزاً بنقرة واحدة:</div>
            <div className="flex gap-2">
              <button
                type="button"
                className={sendButton}
                title="يفتح واتساب برسالة طلب الاستعادة كاملة البيانات"
                onClick={() => void request().then(({ text }) => openExternalUrl(whatsAppSupportLink(text)))}
              >
                💬 واتساب
              </button>
              <button
                type="button"
                className={sendButton}
                title={`يفتح بريدك الافتراضي برسالة جاهزة إلى ${supportEmail}`}
                onClick={() =>
                  void request().then(({ app, text }) =>
                    openExternalUrl(supportMailtoLink(pinRecoveryRequestSubject(app), text)),
                  )
                }
              >
                📧 بريد إلكتروني
              </button>
              <button
                type="button"
                className={sendButton}
                title="ينسخ نص الطلب كاملاً لتلصقه في واتساب هاتفك أو أي مكان آخر"
                onClick={() => void request().then(({ text }) => copyText(text)).then((ok) => ok && flashRequestCopied())}
              >
                {requestCopied ? "✓ نُسخ الطلب" : "📋 نسخ النص"}
              </button>
            </div>
            <p className="mt-2 text-xs text-slate-500">⏰ {supportHoursNote}</p>
            <p className="mt-1 text-xs text-slate-500">
              إن لم يفتح البريد تلقائياً: انسخ النص وأرسله إلى <span dir="ltr">{supportEmail}</span>
            </p>
          </div>

          <label className="flex flex-col gap-1">
            <span className="font-bold">كود الاستعادة</span>
            <textarea
              dir="ltr"
              rows={3}
              value={code}
              onChange={(e) => setCode(e.target.value)}
              placeholder="الصق كود الاستعادة هنا..."
              className="resize-none rounded-lg border border-slate-300 bg-white px-3 py-2 font-mono text-xs focus:outline-none focus:ring-2 focus:ring-primary-light"
            />
          </label>

          {error !== "" && (
            <div role="alert" className="rounded-lg border border-red-200 bg-red-50 px-3 py-2 text-red-700">
              {error}
            </div>
          )}

          <button
            type="button"
            disabled={working}
            onClick={() => void reset()}
            className="rounded-lg bg-primary px-4 py-2.5 font-bold text-white hover:bg-primary-dark disabled:opacity-60"
          >
            {working ? "جارٍ التحقق..." : "🔓 إعادة تعيين رمز الدخول"}
          </button>

          <p className="text-center text-xs text-slate-400">
            واتساب: <span dir="ltr">+{supportWhatsAppNumber}</span> · البريد: <span dir="ltr">{supportEmail}</span> ·{" "}
            <span dir="ltr">{makerWebSite}</span>
          </p>
        </div>
      )}
    </ModalShell>
  );
}
