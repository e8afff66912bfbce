// Moving the salon's database to a folder the user chooses: a backup first (required), the folder
// and the checked copy, then a restart. Until the restart the native side refuses every write.
import { useRef, useState } from "react";
import { invoke } from "../core/platform";
import { exportFullBackup } from "../frame/exit/backupExport";
import { ModalShell } from "../frame/widgets/ModalShell";
import { buttonClass } from "./SettingsCard";
import { failureText } from "./settingsRules";

type Step = "intro" | "choose" | "done";

export const laterWarning = "⚠️ إن اخترت «لاحقاً» فلن يُحفظ أي تعديل حتى إعادة تشغيل التطبيق: يمكنك الاطلاع على البيانات فقط، وكل حفظ يُرفض إلى أن تعيد التشغيل.";

export function MoveDatabaseWizard({ dbPath, onClose }: { dbPath: string; onClose: () => void }) {
  const [step, setStep] = useState<Step>("intro");
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState("");
  const [backupPath, setBackupPath] = useState<string | null>(null);
  const [folder, setFolder] = useState<string | null>(null);
  const [newPath, setNewPath] = useState("");

  const running = useRef(false);

  /** One step at a time: a second click while one runs does nothing. */
  const work = async (task: () => Promise<void>) => {
    if (running.current) return;
    running.current = true;
    setError("");
    setBusy(true);
    try {
      await task();
    } finally {
      running.current = false;
      setBusy(false);
    }
  };

  const backup = () =>
    work(async () => {
      try {
        const path = await exportFullBackup();
        if (path === null) setError("أُلغي حفظ النسخة الاحتياطية — حفظها قبل النقل إلزامي حفاظاً على بياناتك.");
        else setBackupPath(path);
      } catch (e) {
        setError(`فشل حفظ النسخة الاحتياطية: ${failureText(e)}`);
      }
    });
  const chooseFolder = () =>
    work(async () => {
      try {
        const dir = await invoke<string | null>("choose_folder", { title: "اختر المجلد الجديد لقاعدة البيانات" });
        if (dir) setFolder(dir);
      } catch (e) {
        setError(`تعذر فتح نافذة اختيار المجلد: ${failureText(e)}`);
      }
    });
  const move = () =>
    work(async () => {
      try {
        setNewPath(String(await invoke("move_database", { newDir: folder })));
        setStep("done");
      } catch (e) {
        setError(`فشل النقل: ${failureText(e)}`);
      }
    });
  const restart = async () => {
    try {
      await invoke("restart_app", {});
    } catch {
      // The wizard stays; the new place is taken at the next start anyway.
    }
  };

  return (
    <ModalShell title="📦 نقل قاعدة البيانات إلى مكان جديد" onClose={onClose} wide>
      <div className="flex flex-col gap-3 text-sm text-slate-700" data-step={step}>
        {error !== "" && (
          <div role="alert" className="whitespace-pre-line rounded-lg border border-red-200 bg-red-50 px-3 py-2 text-red-700">
            {error}
          </div>
        )}
        {step === "intro" && (
          <>
            <p className="leading-relaxed">
              ينقل هذا المعالج قاعدة بيانات الصالون إلى مجلد تختاره أنت. تُنسخ القاعدة إلى المكان الجديد ويُفحص سلامتها قبل
              الاعتماد، ويبقى الملف القديم نسخةَ أمان إضافية.
            </p>
            <div className="rounded-lg border border-amber-300 bg-amber-50 px-3 py-2 text-amber-800">
              <div className="mb-1 font-bold">⚠️ قبل أن تختار المجلد الجديد:</div>
              <ul className="list-disc ps-5 leading-relaxed">
                <li>
                  اختر مجلداً محلياً على قرص الجهاز نفسه، مثل <bdi dir="ltr">~/SalonData</bdi> أو <bdi dir="ltr">/srv/SalonData</bdi>.
                  يمكنك كتابة مسار المجلد في نافذة الاختيار بعد الضغط على <bdi dir="ltr">Ctrl+L</bdi>.
                </li>
                <li>تجنّب المجلدات التي تزامنها برامج مثل Nextcloud أو Dropbox أو Syncthing — قد تعارض عمل القاعدة.</li>
                <li>تجنّب الأقراص الشبكية والفلاشات — اتصالها غير مضمون وقد تبطئ العمل.</li>
              </ul>
            </div>
            <div className="rounded-lg border border-slate-200 bg-slate-50 px-3 py-2">
              <div className="font-bold">الموقع الحالي للقاعدة:</div>
              <div dir="ltr" className="break-all text-left font-mono text-xs">
                {dbPath}
              </div>
            </div>
            {backupPath === null ? (
              <div>
                <button type="button" className={buttonClass.primary} disabled={busy} onClick={() => void backup()}>
                  {busy ? "جارٍ الحفظ..." : "💾 احفظ نسخة احتياطية الآن (خطوة إلزامية)"}
                </button>
              </div>
            ) : (
              <div className="rounded-lg border border-green-200 bg-green-50 px-3 py-2 text-green-800" data-testid="wizard-backup">
                <div className="font-bold">✓ حُفظت النسخة الاحتياطية في:</div>
                <div dir="ltr" className="break-all text-left font-mono text-xs">
                  {backupPath}
                </div>
              </div>
            )}
            <div className="flex gap-2">
              <button type="button" className={buttonClass.primary} disabled={backupPath === null || busy} onClick={() => setStep("choose")}>
                متابعة ← اختيار المجلد الجديد
              </button>
              <button type="button" className={buttonClass.plain} disabled={busy} onClick={onClose}>
                إلغاء
              </button>
            </div>
          </>
        )}
        {step === "choose" && (
          <>
            <p className="leading-relaxed">اختر المجلد الجديد الذي تريد حفظ قاعدة البيانات فيه. يُفضَّل مجلد فارغ مخصص للقاعدة على قرص محلي.</p>
            <div className="rounded-lg border border-slate-200 bg-slate-50 px-3 py-2">
              <div className="font-bold">المجلد المختار:</div>
              <div dir={folder ? "ltr" : undefined} className="my-1 break-all font-mono text-xs" data-testid="wizard-folder">
                {folder ?? "لم يُختر مجلد بعد"}
              </div>
              <button type="button" className={buttonClass.plain} disabled={busy} onClick={() => void chooseFolder()}>
                📂 {folder ? "تغيير المجلد" : "اختيار مجلد جديد"}
              </button>
            </div>
            <div>
              <button type="button" className={buttonClass.primary} disabled={folder === null || busy} onClick={() => void move()}>
                {busy ? "جارٍ النسخ وفحص السلامة..." : "📦 انقل قاعدة البيانات الآن"}
              </button>
            </div>
            <div className="flex gap-2">
              <button
                type="button"
                className={buttonClass.plain}
                disabled={busy}
                onClick={() => {
                  setError("");
                  setStep("intro");
                }}
              >
                → رجوع
              </button>
              <button type="button" className={buttonClass.plain} disabled={busy} onClick={onClose}>
                إلغاء
              </button>
            </div>
          </>
        )}
        {step === "done" && (
          <>
            <div className="rounded-lg border border-green-200 bg-green-50 px-3 py-3 text-center text-green-800">
              <div className="text-2xl">✅</div>
              <div className="font-bold">تم نقل قاعدة البيانات بنجاح</div>
              <div dir="ltr" className="mt-1 break-all font-mono text-xs" data-testid="wizard-new-path">
                {newPath}
              </div>
            </div>
            <p className="leading-relaxed">
              أُبقيَ على الملف القديم في مكانه السابق نسخةَ أمان إضافية. أعد تشغيل التطبيق الآن ليعتمد الموقع الجديد، وإن أغلقت
              النافذة فسيُعتمد تلقائياً عند الفتح القادم.
            </p>
            <div className="rounded-lg border border-amber-300 bg-amber-50 px-3 py-2 text-amber-800">{laterWarning}</div>
            <div className="flex gap-2">
              <button type="button" className={buttonClass.green} onClick={() => void restart()}>
                🔄 إعادة تشغيل التطبيق الآن
              </button>
              <button type="button" className={buttonClass.plain} onClick={onClose}>
                لاحقاً
              </button>
            </div>
          </>
        )}
      </div>
    </ModalShell>
  );
}
