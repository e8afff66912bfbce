// Shown when the window's close was requested: offers a manual backup before leaving.
import { useState } from "react";
import { allowedCollections } from "../../core/collections";
import { ModalShell } from "../widgets/ModalShell";
import { exportFullBackup, type BackupStage } from "./backupExport";
import { useWorkProgress } from "./workProgress";
import { WorkProgressBar } from "./WorkProgressBar";

/** What the exit's backup is doing, said under its button. */
export const backupStageText: Record<BackupStage, string> = {
  reading: "قراءة البيانات...",
  choosing: "اختاري مكان حفظ الملف في النافذة المفتوحة...",
  writing: "كتابة ملف النسخة الاحتياطية...",
};

export function ExitDialog({ onExit, onCancel }: { onExit: () => void; onCancel: () => void }) {
  const [saving, setSaving] = useState(false);
  const [stage, setStage] = useState<BackupStage | null>(null);
  const [error, setError] = useState("");
  const { progress, track } = useWorkProgress(allowedCollections.length);

  const backupThenExit = async () => {
    setSaving(true);
    setError("");
    try {
      const path = await track(() => exportFullBackup(setStage));
      setStage(null);
      if (path === null) {
        setSaving(false);
        return;
      }
      onExit();
    } catch (failure) {
      setSaving(false);
      setStage(null);
      const message = failure instanceof Error ? failure.message : String(failure);
      setError(`فشل حفظ النسخة الاحتياطية: ${message}`);
    }
  };

  return (
    <ModalShell title="إغلاق التطبيق" onClose={onCancel}>
      <div className="flex flex-col gap-3 text-sm text-slate-700">
        <div className="text-center text-3xl" aria-hidden="true">
          ⚠️
        </div>
        <p className="text-center font-bold">سيتمّ إغلاق تطبيق سورفان برو.</p>
        <p className="leading-relaxed">
          هذا التطبيق يتعامل مع <b>قاعدة بيانات</b> تحتوي على مواعيدك وحساباتك. ننصحك بشدة بأخذ <b>نسخة احتياطية</b> قبل
          الإغلاق حفاظاً على بياناتك.
        </p>
        <p className="text-green-700">
          ✓ على كل حال، تُحفظ تلقائياً نسخة احتياطية دوّارة في مجلد Backups عند الإغلاق (يمكن ضبط عدد النسخ من الإعدادات).
        </p>
        <p className="text-xs text-slate-500">
          مسؤولية الحفاظ على البيانات تقع على عاتق المستخدم — أورفينتا غير مسؤولة عن فقدان البيانات في حال عدم أخذ نسخ
          احتياطية دورية.
        </p>
        {error !== "" && (
          <div role="alert" className="rounded-lg border border-red-200 bg-red-50 px-3 py-2 text-red-700">
            {error}
          </div>
        )}
        {saving && stage !== null && (
          <div className="flex flex-col gap-1" role="status" data-testid="exit-backup-stage">
            <div className="text-slate-600">{backupStageText[stage]}</div>
            {stage !== "choosing" && progress && <WorkProgressBar progress={progress} />}
          </div>
        )}
        <div className="flex flex-col gap-2">
          <button
            type="button"
            disabled={saving}
            onClick={() => void backupThenExit()}
            className="rounded-lg bg-primary px-4 py-2 font-bold text-white hover:bg-primary-dark disabled:opacity-60"
          >
            {saving ? "جارٍ حفظ النسخة الاحتياطية..." : "💾 نسخ احتياطي ثم إغلاق"}
          </button>
          <button
            type="button"
            disabled={saving}
            onClick={onExit}
            className="rounded-lg border border-slate-300 bg-white px-4 py-2 font-bold text-slate-700 hover:bg-slate-50 disabled:opacity-60"
          >
            إغلاق بدون نسخ احتياطي
          </button>
          <button
            type="button"
            disabled={saving}
            onClick={onCancel}
            className="rounded-lg border border-slate-300 bg-white px-4 py-2 text-slate-600 hover:bg-slate-50 disabled:opacity-60"
          >
            إلغاء — البقاء في التطبيق
          </button>
        </div>
      </div>
    </ModalShell>
  );
}
