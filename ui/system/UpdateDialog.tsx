// The found update: its version and notes, and its installation: an automatic backup first, then
// the download with its progress, the installation and the restart. An installation that cannot
// update itself is sent to the product's download page instead.
import { useEffect, useRef, useState } from "react";
import { invoke } from "../core/platform";
import { downloadAndInstallUpdate, downloadPercent, productPageUrl, shellUpdater, updateFailureText, withTimeout } from "../core/updates";
import { appStore, useAppStore } from "../frame/appStore";
import { backupBeforeUpdate } from "../frame/exit/backupExport";
import { isDesktopRuntime } from "../frame/runtime";
import { ModalShell } from "../frame/widgets/ModalShell";
import { ProgressBar } from "../frame/widgets/ProgressBar";
import { openProductLink } from "./content/openLinks";
import { buttonClass } from "./SettingsCard";
import { checkFailureAdvice, downloadFigures, installErrorText, installFailureText, installRoute } from "./updateRules";

export type UpdatePhase = "info" | "backup" | "downloading" | "installing" | "restart-by-hand" | "error";
type FailedStage = "check" | "backup" | "download" | null;

/** How long the page waits for the restart to take it away before it says to restart by hand. */
export const restartWaitMs = 10_000;

export const withdrawnUpdateText = "لم يعد هذا التحديث متاحاً الآن — أعِد الفحص من الإعدادات.";

const backupAdvice = "لم يُثبَّت أي شيء وبياناتك كما هي. أعِد المحاولة، أو احفظ نسخة احتياطية يدوياً من صفحة الإعدادات ثم حدّث.";
const checkAdvice = "تحقق من اتصال الإنترنت ثم أعد المحاولة — بياناتك لم تتأثر بشيء.";

const delay = (ms: number) => new Promise<void>((resolve) => setTimeout(resolve, ms));

/** The figures read left to right; each size, an Arabic unit after its number, is set apart so the line keeps its order. */
function DownloadFigures({ downloaded, total }: { downloaded: number; total: number | null }) {
  const { percent, sizes } = downloadFigures(downloaded, total);
  const size = (text: string) => <bdi dir="rtl">{text}</bdi>;
  if (percent === null) return size(sizes[0] ?? "");
  return (
    <>
      {`${percent}% (`}
      {size(sizes[0] ?? "")}
      {" / "}
      {size(sizes[1] ?? "")}
      {")"}
    </>
  );
}

function DownloadPageNote({ portable }: { portable: boolean }) {
  return (
    <p className="rounded-lg border border-amber-200 bg-amber-50 px-3 py-2 leading-relaxed text-amber-800">
      {portable
        ? "🧳 النسخة المحمولة لا تُحدَّث ذاتياً: نزّل النسخة الجديدة من موقع الشركة واستبدل بها مجلد البرنامج القديم — مجلد Data الذي يحوي بياناتك يبقى كما هو."
        : "⬇️ نزّل الإصدار الجديد من موقع الشركة وثبّته يدوياً — بياناتك وإعداداتك تبقى كما هي، ويُستحسن حفظ نسخة احتياطية قبل استبدال البرنامج."}
    </p>
  );
}

export function UpdateDialog() {
  const { update, appVersion, route } = useAppStore((s) => ({
    update: s.updateAvailable,
    appVersion: s.appVersion,
    route: installRoute({ ...s, inDesktop: isDesktopRuntime() }),
  }));
  const [phase, setPhase] = useState<UpdatePhase>("info");
  const [downloaded, setDownloaded] = useState(0);
  const [total, setTotal] = useState<number | null>(null);
  const [errorText, setErrorText] = useState("");
  const [errorAdvice, setErrorAdvice] = useState("");
  const [failedStage, setFailedStage] = useState<FailedStage>(null);
  const installing = useRef(false);
  const mounted = useRef(true);
  useEffect(() => {
    mounted.current = true;
    return () => {
      mounted.current = false;
    };
  }, []);

  if (!update) return null;

  const close = () => {
    if (phase === "info" || phase === "error" || phase === "restart-by-hand") appStore.getState().closeUpdate();
  };
  const later = async () => {
    await appStore.getState().dismissUpdate();
    appStore.getState().closeUpdate();
  };

  async function restart() {
    try {
      await withTimeout(invoke("restart_app", {}), restartWaitMs, "restart");
      // It answered, yet this page still runs: the new program gets its moment to take over.
      await delay(restartWaitMs);
    } catch {
      // It failed, or never took the window away.
    }
    if (mounted.current) setPhase("restart-by-hand");
  }

  /** `again`: a retry, which fetches the manifest and its signature anew instead of the failed ones. */
  async function install(again: boolean) {
    if (installing.current) return;
    installing.current = true;
    let stage: FailedStage = null;
    setFailedStage(null);
    try {
      let raw = again ? null : appStore.getState().updateRaw;
      if (raw === null) {
        // Remembered from an earlier run, or a retry: the updater must find it again before installing.
        setPhase("backup");
        const outcome = await appStore.getState().checkForUpdates(true);
        raw = appStore.getState().updateRaw;
        if (outcome !== "available" || raw === null) {
          const kind = appStore.getState().updateFailureKind ?? "unknown";
          setFailedStage("check");
          setErrorText(outcome === "failed" ? updateFailureText(kind) : withdrawnUpdateText);
          // The advice of the check's own failure: a server's answer is no matter of the connection.
          setErrorAdvice(outcome === "failed" ? checkFailureAdvice(kind) : checkAdvice);
          setPhase("error");
          return;
        }
      }
      stage = "backup";
      setFailedStage(stage);
      setPhase("backup");
      await backupBeforeUpdate();
      stage = "download";
      setFailedStage(stage);
      setDownloaded(0);
      setTotal(null);
      setPhase("downloading");
      await downloadAndInstallUpdate(shellUpdater, (d, t) => {
        setDownloaded(d);
        setTotal(t);
      });
      setPhase("installing");
    } catch (error) {
      setFailedStage(stage);
      if (stage === "download") {
        // The updater's reason is English and technical: its kind's own line and advice are shown.
        console.error("update:", error);
        const { line, advice } = installFailureText(error);
        setErrorText(line);
        setErrorAdvice(advice);
      } else {
        setErrorText(installErrorText(error));
        setErrorAdvice(stage === "backup" ? backupAdvice : checkAdvice);
      }
      setPhase("error");
      return;
    } finally {
      installing.current = false;
    }
    await restart();
  }

  const percent = downloadPercent(downloaded, total);
  return (
    <ModalShell title="🔄 تحديث سورفان برو" onClose={close} wide>
      <div data-testid="update-dialog" data-phase={phase} className="flex flex-col gap-3 text-sm text-slate-700">
        <div className="flex items-start gap-3">
          <span className="text-3xl" aria-hidden="true">
            ✨
          </span>
          <div className="flex flex-col gap-1">
            <div className="font-bold text-slate-800">
              يتوفر إصدار جديد: <span dir="ltr">{update.version}</span>
            </div>
            <div className="text-slate-500">
              الإصدار المثبت حالياً: <span dir="ltr">{appVersion}</span>
            </div>
          </div>
        </div>

        {phase === "info" && update.notes !== "" && (
          <div>
            <div className="mb-1 font-bold text-slate-800">جديد هذا الإصدار:</div>
            <div dir="auto" data-testid="update-notes" className="max-h-48 overflow-y-auto whitespace-pre-line rounded-lg border border-slate-200 bg-slate-50 px-3 py-2 leading-relaxed">
              {update.notes}
            </div>
          </div>
        )}

        {phase === "info" && (
          <>
            {route === "self" ? (
              <p className="rounded-lg border border-green-200 bg-green-50 px-3 py-2 leading-relaxed text-green-800">
                ✅ التحديث لا يمسّ بياناتك ولا إعداداتك: تُستبدل ملفات البرنامج فقط، وتُحفظ نسخة احتياطية من بياناتك تلقائياً قبل التثبيت.
              </p>
            ) : (
              <DownloadPageNote portable={route === "portable"} />
            )}
            <div className="flex flex-wrap gap-2">
              {route === "self" ? (
                <button type="button" className={buttonClass.primary} onClick={() => void install(false)}>
                  ⬇️ تنزيل وتثبيت
                </button>
              ) : (
                <button type="button" className={buttonClass.primary} onClick={() => void openProductLink(productPageUrl())}>
                  🌐 فتح صفحة التنزيل
                </button>
              )}
              <button type="button" className={buttonClass.plain} onClick={() => void later()}>
                لاحقاً
              </button>
            </div>
          </>
        )}

        {phase === "backup" && (
          <div role="status" className="flex flex-col gap-1">
            <p className="font-bold text-slate-800">🛟 جارٍ حفظ نسخة احتياطية من بياناتك قبل التحديث...</p>
            <p className="text-xs text-slate-500">لحظات ثم يبدأ تنزيل الإصدار الجديد تلقائياً.</p>
          </div>
        )}

        {phase === "downloading" && (
          <div role="status" className="flex flex-col gap-2">
            <div className="flex items-center justify-between gap-2">
              <span className="font-bold text-slate-800">جارٍ تنزيل التحديث...</span>
              <span dir="ltr" data-testid="update-progress" className="text-xs text-slate-600">
                <DownloadFigures downloaded={downloaded} total={total} />
              </span>
            </div>
            <ProgressBar percent={percent} label="جارٍ تنزيل التحديث..." />
            <p className="text-xs text-slate-500">اترك النافذة مفتوحة — عند اكتمال التنزيل يبدأ التثبيت ويُعاد تشغيل التطبيق تلقائياً.</p>
          </div>
        )}

        {phase === "installing" && (
          <p role="status" className="font-bold text-slate-800">
            اكتمل التنزيل — يبدأ التثبيت الآن ويُعاد تشغيل التطبيق...
          </p>
        )}

        {phase === "restart-by-hand" && (
          <>
            <p role="status" className="rounded-lg border border-green-200 bg-green-50 px-3 py-2 leading-relaxed text-green-800">
              ✅ اكتمل تثبيت الإصدار الجديد، لكن تعذّرت إعادة تشغيل التطبيق تلقائياً. أغلق التطبيق ثم افتحه من جديد ليبدأ العمل بالإصدار الجديد.
            </p>
            <div>
              <button type="button" className={buttonClass.plain} onClick={close}>
                إغلاق
              </button>
            </div>
          </>
        )}

        {phase === "error" && (
          <>
            <div role="alert" className="rounded-lg border border-red-200 bg-red-50 px-3 py-2 text-red-700">
              <p className="font-bold">
                {failedStage === "backup" ? "تعذر حفظ النسخة الاحتياطية، فأوقفنا التحديث حمايةً لبياناتك:" : "تعذر تنزيل التحديث أو تثبيته:"}
              </p>
              <p dir="auto" data-testid="update-error" className="mt-1 break-words text-start">
                {errorText}
              </p>
            </div>
            <p data-testid="update-advice" className="leading-relaxed text-slate-600">
              {errorAdvice}
            </p>
            <div className="flex flex-wrap gap-2">
              <button type="button" className={buttonClass.primary} onClick={() => void install(true)}>
                إعادة المحاولة
              </button>
              <button type="button" className={buttonClass.plain} onClick={close}>
                إغلاق
              </button>
            </div>
          </>
        )}
      </div>
    </ModalShell>
  );
}
