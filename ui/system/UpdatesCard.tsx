// The settings page's updates card: the running version, the manual check with its result line, or
// the download page for an installation that does not update itself.
import { useState } from "react";
import { productPageUrl, updateFailureText } from "../core/updates";
import { SaveGate } from "../frame/kit";
import { appStore, useAppStore } from "../frame/appStore";
import { isDesktopRuntime } from "../frame/runtime";
import { HintNote } from "../frame/widgets/HintNote";
import { openProductLink } from "./content/openLinks";
import { buttonClass, SettingsCard } from "./SettingsCard";
import { installRoute, type InstallRoute } from "./updateRules";

type CheckLine = { kind: "ok" | "info" | "error"; text: string };

const lineTone: Record<CheckLine["kind"], string> = {
  ok: "border-green-200 bg-green-50 text-green-800",
  info: "border-pink-300 bg-pink-50 text-pink-700",
  error: "border-red-200 bg-red-50 text-red-700",
};

const downloadNotes: Record<Exclude<InstallRoute, "self">, string> = {
  portable:
    "🧳 النسخة المحمولة لا تُحدَّث ذاتياً — عند صدور إصدار جديد نزّل الحزمة الكاملة من موقع الشركة واستبدل بها مجلد البرنامج، ومجلد Data الذي يحوي بياناتك يبقى كما هو.",
  preview: "🌐 هذه معاينة في المتصفح: نزّل الحزمة الكاملة من موقع الشركة وثبّتها يدوياً — بياناتك تبقى كما هي دون أي تغيير.",
  manual: "⬇️ هذه النسخة لا تُحدَّث ذاتياً — عند صدور إصدار جديد نزّله من موقع الشركة وثبّته يدوياً، وتبقى بياناتك وإعداداتك كما هي.",
};

async function manualCheck(): Promise<CheckLine> {
  const store = appStore.getState();
  const outcome = await store.checkForUpdates(true);
  const after = appStore.getState();
  if (outcome === "available") {
    after.openUpdate();
    return { kind: "info", text: `يتوفر إصدار جديد: ${after.updateAvailable?.version ?? ""}` };
  }
  if (outcome === "up-to-date") return { kind: "ok", text: "أنت على أحدث إصدار — لا جديد حالياً." };
  if (outcome === "skipped") return { kind: "ok", text: "فُحصت التحديثات قبل لحظات — لا جديد حالياً." };
  return { kind: "error", text: updateFailureText(after.updateFailureKind ?? "unknown") };
}

export function UpdatesCard() {
  const { appVersion, available, route } = useAppStore((s) => ({
    appVersion: s.appVersion,
    available: s.updateAvailable?.version ?? null,
    route: installRoute({ ...s, inDesktop: isDesktopRuntime() }),
  }));
  const [checking, setChecking] = useState(false);
  const [line, setLine] = useState<CheckLine | null>(null);
  const [gate] = useState(() => new SaveGate((state) => setChecking(state.saving)));

  const check = () =>
    void gate.run(async () => {
      setLine(await manualCheck());
    });

  return (
    <SettingsCard title="تحديثات التطبيق" testId="updates-card">
      <p>
        الإصدار المثبت حالياً: <span dir="ltr" className="font-bold">{appVersion}</span>
      </p>
      {route === "self" ? (
        <div className="flex flex-wrap gap-2">
          {available !== null && (
            <button type="button" className={buttonClass.green} onClick={() => appStore.getState().openUpdate()}>
              {`✨ يتوفر إصدار جديد: ${available} — عرض التفاصيل والتثبيت`}
            </button>
          )}
          <button type="button" className={buttonClass.plain} disabled={checking} onClick={check}>
            {checking ? "جارٍ التحقق..." : "🔄 التحقق من التحديثات الآن"}
          </button>
        </div>
      ) : (
        <>
          <p className="rounded-lg border border-amber-200 bg-amber-50 px-3 py-2 leading-relaxed text-amber-800">{downloadNotes[route]}</p>
          <div>
            <button type="button" className={buttonClass.plain} onClick={() => void openProductLink(productPageUrl())}>
              🌐 فتح صفحة تنزيل البرنامج
            </button>
          </div>
        </>
      )}
      {line && (
        <p role={line.kind === "error" ? "alert" : "status"} data-testid="update-check-line" className={`rounded-lg border px-3 py-2 font-bold ${lineTone[line.kind]}`}>
          {line.text}
        </p>
      )}
      <HintNote>
        يتحقق التطبيق تلقائياً من الإصدارات الجديدة كل 6 ساعات عند توفر الإنترنت، ويكتفي بإشعار هادئ دون أي مقاطعة. وتثبيت التحديث لا يمسّ بياناتك أبداً.
      </HintNote>
    </SettingsCard>
  );
}
