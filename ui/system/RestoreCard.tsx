// Restoring a full backup: the file is checked and summed up, then two confirmations, then the
// store replaces every table with the file's rows.
import { useRef, useState } from "react";
import { invoke } from "../core/platform";
import type { BackupFile } from "../core/store/backupActions";
import { allowedCollections } from "../core/collections";
import { appStore } from "../frame/appStore";
import { useWorkProgress } from "../frame/exit/workProgress";
import { WorkProgressBar } from "../frame/exit/WorkProgressBar";
import { isDesktopRuntime } from "../frame/runtime";
import { HintNote } from "../frame/widgets/HintNote";
import { ReplaceConfirmation, WarningBoxes } from "./ReplaceConfirmation";
import { runReplacing } from "./replaceRun";
import { checkBackupLook, checkRestoreFile, restoreTexts, type BackupSummary, type PendingBackup } from "./restoreCheck";
import { buttonClass, SettingsCard } from "./SettingsCard";
import { failureText } from "./settingsRules";
import type { PageWork } from "./usePageWork";

/** What is restored: a file read where it lies (the program), or a file's text (a page without the program). */
type Source = { path: string } | { backup: PendingBackup };
type Pending = { source: Source; summary: BackupSummary; step: 1 | 2 };

function Summary({ summary }: { summary: BackupSummary }) {
  return (
    <div className="rounded-lg border border-slate-200 bg-slate-50 px-3 py-2" data-testid="restore-summary">
      <div className="mb-1 font-bold">محتوى النسخة:</div>
      {summary.salonName && (
        <div>
          الصالون: <b>{summary.salonName}</b>
        </div>
      )}
      <ul className="mt-1 grid grid-cols-2 gap-x-4 text-xs sm:grid-cols-3">
        {summary.counts.map((c) => (
          <li key={c.collection} data-collection={c.collection}>
            {c.label}: <b>{c.rows.toLocaleString("en-US")}</b>
          </li>
        ))}
      </ul>
    </div>
  );
}

export function RestoreCard({ work }: { work: PageWork }) {
  const [pending, setPending] = useState<Pending | null>(null);
  const chooser = useRef<HTMLInputElement>(null);
  const { progress, track } = useWorkProgress(allowedCollections.length);

  const accept = (text: string) => {
    const check = checkRestoreFile(text);
    if (!check.ok) return work.show("error", check.error);
    setPending({ source: { backup: check.backup }, summary: check.summary, step: 1 });
  };

  const choose = () => {
    if (!isDesktopRuntime()) {
      chooser.current?.click();
      return;
    }
    void work.run(async () => {
      try {
        const path = await invoke<string | null>("open_backup_dialog", {});
        if (!path) return;
        // Looked over where it lies: a backup of years never passes through the page.
        const check = checkBackupLook(await appStore.getState().inspectBackupFile(path));
        if (!check.ok) return work.show("error", check.error);
        setPending({ source: { path }, summary: check.summary, step: 1 });
      } catch (error) {
        work.show("error", `تعذر قراءة الملف: ${failureText(error)}`);
      }
    });
  };

  const fromChooser = async (input: HTMLInputElement) => {
    const file = input.files?.[0];
    input.value = "";
    if (!file) return;
    try {
      accept(await file.text());
    } catch {
      work.show("error", restoreTexts.notJson);
    }
  };

  const run = (backupFirst: boolean) => {
    if (!pending) return;
    void track(() =>
      runReplacing(work, backupFirst, {
      failurePrefix: "فشلت الاستعادة: ",
      run: () => {
        const { source } = pending;
        const store = appStore.getState();
        return "path" in source ? store.restoreBackupFile(source.path) : store.importAll(source.backup as unknown as BackupFile);
      },
      done: () => {
        setPending(null);
        work.show("ok", "تمت استعادة البيانات بنجاح");
      },
      }),
    );
  };

  return (
    <SettingsCard title="استعادة من نسخة احتياطية" testId="restore-card">
      <p className="leading-relaxed text-slate-600">
        استيراد البيانات من ملف نسخة احتياطية سابقة. <span className="font-bold text-red-700">سيتم استبدال جميع البيانات الحالية.</span>
      </p>
      <div>
        <button type="button" className={buttonClass.plain} disabled={work.busy} onClick={choose}>
          ⬆️ اختيار ملف للاستعادة
        </button>
        <input ref={chooser} type="file" accept="application/json,.json" hidden onChange={(e) => void fromChooser(e.currentTarget)} />
      </div>
      <HintNote>ننصح بحفظ نسخة احتياطية من بياناتك الحالية قبل الاستعادة، لتتمكن من العودة إليها إن لم تكن النسخة المستعادة كما توقعت.</HintNote>
      {pending && (
        <ReplaceConfirmation
          step={pending.step}
          work={work}
          warningTitle="⚠️ تحذير: استعادة نسخة احتياطية"
          warning={
            <>
              <WarningBoxes
                sentence="هذه العملية تستبدل بياناتك الحالية كلها. اقرأ جيداً قبل المتابعة:"
                goneHeading="سيتم استبدال:"
                gone={
                  <>
                    جميع بياناتك الحالية (المواعيد، الزبونات، الصانعات، الخدمات، المالية، السجلات...) بمحتويات النسخة الاحتياطية
                    المؤرخة في <b data-testid="restore-date">{pending.summary.date}</b>. كل ما أُضيف أو تغيّر بعد ذلك التاريخ سيضيع إن لم
                    يكن محفوظاً في النسخة.
                  </>
                }
                stays="💡 ننصح بحفظ نسخة احتياطية من بياناتك الحالية قبل الاستعادة (زر «حفظ نسخة احتياطية ثم استعادة» يفعل ذلك تلقائياً)، لتتمكن من العودة إليها إن لم تكن النسخة المستعادة كما توقعت."
              />
              <Summary summary={pending.summary} />
            </>
          }
          finalTitle="🔴 التأكيد النهائي على الاستعادة"
          word="استعادة"
          withBackupLabel="💾 حفظ نسخة احتياطية ثم استعادة (موصى به)"
          withoutBackupLabel="استعادة بدون حفظ نسخة"
          backLabel="تراجع — العودة للتحذير"
          onBack={() => setPending({ ...pending, step: 1 })}
          onContinue={() => setPending({ ...pending, step: 2 })}
          onClose={() => setPending(null)}
          onRun={run}
          progress={progress && <WorkProgressBar progress={progress} />}
        />
      )}
    </SettingsCard>
  );
}
