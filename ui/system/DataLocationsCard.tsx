// Where the database and the automatic backups live, with the folder change and the move wizard.
import { useCallback, useEffect, useState } from "react";
import { invoke } from "../core/platform";
import { isDesktopRuntime, openExternalUrl } from "../frame/runtime";
import { HintNote } from "../frame/widgets/HintNote";
import { readDataPaths, type DataPathsReport } from "./dataPaths";
import { MoveDatabaseWizard } from "./MoveDatabaseWizard";
import { buttonClass, SettingsCard } from "./SettingsCard";
import { failureText } from "./settingsRules";
import type { PageWork } from "./usePageWork";

function PathBox({ title, path, children }: { title: string; path: string; children: React.ReactNode }) {
  return (
    <div className="rounded-lg border border-slate-200 bg-slate-50 px-3 py-2">
      <div className="font-bold">{title}</div>
      <div dir="ltr" className="my-1 break-all text-left font-mono text-xs text-slate-600">
        {path}
      </div>
      <div className="flex flex-wrap gap-2">{children}</div>
    </div>
  );
}

export function DataLocationsCard({ work }: { work: PageWork }) {
  const [report, setReport] = useState<DataPathsReport | null>(null);
  const [wizardOpen, setWizardOpen] = useState(false);
  const reload = useCallback(async () => {
    if (isDesktopRuntime()) setReport(await readDataPaths());
  }, []);
  useEffect(() => {
    void reload();
  }, [reload]);
  if (!report) return null;

  const changeBackupDir = () =>
    work.run(async () => {
      try {
        const dir = await invoke<string | null>("choose_folder", { title: "اختر مجلد النسخ الاحتياطي التلقائي" });
        if (!dir) return;
        await invoke("set_backup_dir", { dir });
        await reload();
        work.show("ok", `تم تغيير مجلد النسخ الاحتياطي التلقائي إلى:\n${dir}`);
      } catch (error) {
        work.show("error", `تعذر تغيير مجلد النسخ: ${failureText(error)}`);
      }
    });

  return (
    <SettingsCard title="أماكن حفظ البيانات" testId="data-locations-card">
      {report.pointer_broken && (
        <div role="alert" className="rounded-lg border border-red-200 bg-red-50 px-3 py-2 text-red-700">
          ⚠️ تعذر الوصول إلى آخر مكان مخصص لقاعدة البيانات، فعاد التطبيق إلى المكان الافتراضي. إن كنت نقلت الملفات يدوياً فتحقق من
          المجلد السابق، أو أعد تحديد المكان عبر معالج النقل أدناه.
        </div>
      )}
      {report.is_portable && (
        <div className="rounded-lg border border-amber-300 bg-amber-50 px-3 py-2 text-amber-800">
          🧳 تعمل الآن بالنسخة المحمولة: البيانات محفوظة داخل مجلد Data بجوار ملف التشغيل، ولا تُغيَّر أماكنها من هنا — وهذا ما
          يجعل كل نسخة محمولة مستقلة ببياناتها.
        </div>
      )}
      <PathBox title="🗄️ قاعدة بيانات الصالون" path={report.db_path}>
        <button type="button" className={buttonClass.plain} onClick={() => void openExternalUrl(report.data_root)}>
          📂 فتح المجلد
        </button>
        {!report.is_portable && (
          <button type="button" className={buttonClass.primary} disabled={work.busy} onClick={() => setWizardOpen(true)}>
            📦 نقل قاعدة البيانات...
          </button>
        )}
      </PathBox>
      <PathBox title="💾 مجلد النسخ الاحتياطي التلقائي" path={report.backup_dir}>
        <button type="button" className={buttonClass.plain} onClick={() => void openExternalUrl(report.backup_dir)}>
          📂 فتح المجلد
        </button>
        {!report.is_portable && (
          <button type="button" className={buttonClass.plain} disabled={work.busy} onClick={() => void changeBackupDir()}>
            🔀 تغيير المجلد
          </button>
        )}
      </PathBox>
      {!report.is_portable && (
        <HintNote>
          نقل قاعدة البيانات يتم عبر معالج آمن: نسخة احتياطية إلزامية، ثم نسخ وفحص سلامة، ثم إعادة تشغيل — ويبقى الملف القديم
          نسخةَ أمان. اختر دائماً مجلداً محلياً بعيداً عن خدمات المزامنة السحابية والأقراص الشبكية.
        </HintNote>
      )}
      {wizardOpen && (
        <MoveDatabaseWizard
          dbPath={report.db_path}
          onClose={() => {
            setWizardOpen(false);
            void reload();
          }}
        />
      )}
    </SettingsCard>
  );
}
