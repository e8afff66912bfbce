// The update dialog's installation: the phase it is in, an automatic backup first (after finding
// the update again when it was remembered from an earlier run, or on a retry), then the download
// with its progress, the installation and the restart; a failure's stage, line and advice.
import { useEffect, useRef, useState } from "react";
import { invoke } from "../core/platform";
import { downloadAndInstallUpdate, downloadPercent, shellUpdater, updateFailureText, withTimeout } from "../core/updates";
import { appStore, useAppStore } from "../frame/appStore";
import { backupBeforeUpdate } from "../frame/exit/backupExport";
import { isDesktopRuntime } from "../frame/runtime";
import { checkFailureAdvice, installErrorText, installFailureText, installRoute } from "./updateRules";

export type UpdatePhase = "info" | "backup" | "downloading" | "installing" | "restart-by-hand" | "error";
export type FailedStage = "check" | "backup" | "download" | null;

/** How long the page waits for the restart to take it away before it says to restart by hand. */
export const restartWaitMs = 10_000;

export const withdrawnUpdateText = "لم يعد هذا التحديث متاحاً الآن — أعِد الفحص من الإعدادات.";

const backupAdvice = "لم يُثبَّت أي شيء وبياناتك كما هي. أعِد المحاولة، أو احفظ نسخة احتياطية يدوياً من صفحة الإعدادات ثم حدّث.";
const checkAdvice = "تحقق من اتصال الإنترنت ثم أعد المحاولة — بياناتك لم تتأثر بشيء.";

const delay = (ms: number) => new Promise<void>((resolve) => setTimeout(resolve, ms));

export function useUpdateInstall() {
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

  return {
    update,
    appVersion,
    route,
    phase,
    download: { downloaded, total, percent: downloadPercent(downloaded, total) },
    failure: { stage: failedStage, text: errorText, advice: errorAdvice },
    close,
    later: () => void later(),
    install: (again: boolean) => void install(again),
  };
}

export type UpdateInstall = ReturnType<typeof useUpdateInstall>;
