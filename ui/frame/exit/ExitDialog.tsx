// Shown when the window's close was requested: offers a manual backup before leaving.
import { useState } from "react";
import { ModalShell } from "../widgets/ModalShell";
import { exportFullBackup } from "./backupExport";

export function ExitDialog({ onExit, onCancel }: { onExit: () => void; onCancel: () => void }) {
  const [saving, setSaving] = useState(false);
  const [error, setError] = useState("");

  const backupThenExit = async () => {
    setSaving(true);
    setError("");
    try {
      const path = await exportFullBackup();
      if (path === null) {
        setSaving(false);
        return;
      }
      onExit();
    } catch (failure) {
      setSaving(false);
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
