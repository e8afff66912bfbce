// The manual full backup and the count of rotating backups that every exit writes.
import { useEffect, useState } from "react";
import { allowedCollections } from "../core/collections";
import { settingKeys } from "../core/store";
import { appStore } from "../frame/appStore";
import { exportFullBackup } from "../frame/exit/backupExport";
import { useWorkProgress } from "../frame/exit/workProgress";
import { WorkProgressBar } from "../frame/exit/WorkProgressBar";
import { NumberField, useKeyedRead } from "../frame/kit";
import { buttonClass, SettingsCard } from "./SettingsCard";
import { backupKeepFieldText, failureText, parseBackupKeepField } from "./settingsRules";
import { useSettingWrite, type PageWork } from "./usePageWork";

export function BackupCard({ work }: { work: PageWork }) {
  const [keep, setKeep] = useState("7");
  const [savingKeep, writeKeep] = useSettingWrite(work);
  const { progress, track } = useWorkProgress(allowedCollections.length);

  // The stored count fills the field once it is read; a failed read leaves the default.
  const stored = useKeyedRead(() => appStore.getState().adapter.getSetting(settingKeys.autoBackupCount), "").data;
  useEffect(() => {
    if (stored !== null && stored !== undefined) setKeep(backupKeepFieldText(stored));
  }, [stored]);

  const backup = () =>
    work.run(() =>
      track(async () => {
        try {
          const path = await exportFullBackup();
          if (path !== null) work.show("ok", `تم حفظ النسخة الاحتياطية في:\n${path}`);
        } catch (error) {
          work.show("error", `فشل التصدير: ${failureText(error)}`);
        }
      }),
    );

  const saveKeep = () =>
    writeKeep(async () => {
      const n = parseBackupKeepField(keep);
      setKeep(String(n));
      await appStore.getState().setAutoBackupCount(n);
      work.show("ok", `تمّ الحفظ: سيحتفظ التطبيق بآخر ${n} نسخ احتياطية تلقائية عند الخروج.`);
    });

  return (
    <SettingsCard title="النسخ الاحتياطي" testId="backup-card">
      <p className="leading-relaxed text-slate-600">
        احفظ نسخة كاملة من بيانات الصالون (المواعيد، الزبونات، الصانعات، المالية...) في ملف واحد. ستظهر لك نافذة لاختيار مكان
        الحفظ.
      </p>
      <div>
        <button type="button" className={buttonClass.primary} disabled={work.busy} onClick={() => void backup()}>
          {work.busy ? "جارٍ المعالجة..." : "💾 حفظ نسخة احتياطية"}
        </button>
      </div>
      {work.busy && progress && <WorkProgressBar progress={progress} />}
      <h3 className="mt-2 font-bold text-primary-dark">النسخ الاحتياطي التلقائي عند الخروج</h3>
      <p className="leading-relaxed text-slate-600">
        عند إغلاق التطبيق تُحفظ تلقائياً نسخة احتياطية في مجلد النسخ الاحتياطي (الافتراضي: مجلد Backups الخاص بالتطبيق —
        يمكن تغييره من بطاقة «أماكن حفظ البيانات» أدناه)، ويحتفظ التطبيق بآخر عدد محدد من النسخ فقط (النسخ الأقدم تُحذف
        تلقائياً).
      </p>
      <div className="flex flex-wrap items-end gap-2">
        <NumberField label="عدد النسخ المحتفظ بها (3–30):" whole value={keep} onChange={setKeep} className="w-24 text-center" />
        <button type="button" className={buttonClass.primary} disabled={savingKeep} onClick={() => void saveKeep()}>
          حفظ
        </button>
      </div>
    </SettingsCard>
  );
}
