// The demo salon and the wipe of business data: each behind its warning and its typed word.
import { useState } from "react";
import { appStore } from "../frame/appStore";
import { HintNote } from "../frame/widgets/HintNote";
import { demoTexts } from "./demoFacts";
import { ReplaceConfirmation, WarningBoxes } from "./ReplaceConfirmation";
import { runReplacing } from "./replaceRun";
import { buttonClass, SettingsCard } from "./SettingsCard";
import type { PageWork } from "./usePageWork";

type Step = 0 | 1 | 2;

export function DemoCard({ work }: { work: PageWork }) {
  const [step, setStep] = useState<Step>(0);
  const run = (backupFirst: boolean) =>
    void runReplacing(work, backupFirst, {
      failurePrefix: "فشل تحميل السيناريو: ",
      run: () => appStore.getState().loadDemoScenario(),
      done: () => {
        setStep(0);
        work.show("ok", demoTexts.loaded);
      },
    });
  return (
    <SettingsCard title="🎭 تحميل سيناريو حلب التجريبي" testId="demo-card">
      <p className="leading-relaxed text-slate-600">
        {demoTexts.settingsCard}
        <span className="font-bold text-red-700">سيتم استبدال جميع البيانات الحالية.</span>
      </p>
      <p className="text-slate-600">مفيد لاختبار التطبيق، أخذ لقطات شاشة لنظام المساعدة، أو عرض التطبيق للعملاء المحتملين.</p>
      <div>
        <button type="button" className={buttonClass.primary} disabled={work.busy} onClick={() => setStep(1)}>
          🎬 تحميل السيناريو التجريبي
        </button>
      </div>
      <HintNote>ننصح بحفظ نسخة احتياطية قبل التحميل. البيانات المولّدة تستخدم الليرة السورية الجديدة (إصلاح 2026).</HintNote>
      {step !== 0 && (
        <ReplaceConfirmation
          step={step}
          work={work}
          warningTitle="⚠️ تحذير: تحميل السيناريو التجريبي"
          warning={
            <WarningBoxes
              sentence="هذه العملية تستبدل بياناتك الحالية كلها. اقرأ جيداً قبل المتابعة:"
              goneHeading="سيتم استبدال:"
              gone={demoTexts.warning}
              stays="💡 ننصح بحفظ نسخة احتياطية من بياناتك الحقيقية قبل التحميل (زر «حفظ نسخة احتياطية ثم تحميل» يفعل ذلك تلقائياً)، فتستعيدها متى شئت العودة إلى بياناتك."
            />
          }
          finalTitle="🔴 التأكيد النهائي على تحميل السيناريو"
          word="سيناريو"
          withBackupLabel="💾 حفظ نسخة احتياطية ثم تحميل (موصى به)"
          withoutBackupLabel="تحميل بدون حفظ نسخة"
          backLabel="تراجع — لا أريد التحميل"
          onBack={() => setStep(0)}
          onContinue={() => setStep(2)}
          onClose={() => setStep(0)}
          onRun={run}
        />
      )}
    </SettingsCard>
  );
}

export function WipeCard({ work }: { work: PageWork }) {
  const [step, setStep] = useState<Step>(0);
  const run = (backupFirst: boolean) =>
    void runReplacing(work, backupFirst, {
      failurePrefix: "فشل التصفير: ",
      run: () => appStore.getState().wipeBusinessData(),
      done: () => {
        setStep(0);
        work.show("ok", "تم تصفير بيانات العمل بنجاح.\nبقيت المستخدمات وأرقامهن السرية والإعدادات والعملات دون تغيير.");
      },
    });
  return (
    <SettingsCard title="🚨 منطقة الخطر — تصفير قاعدة البيانات" testId="wipe-card" tone="danger">
      <p className="leading-relaxed text-slate-600">
        حذف جميع بيانات العمل (المواعيد، الزبونات، الصانعات، الخدمات، المالية، السجلات...) والبدء من صفحة بيضاء.
        <b> لا يمكن التراجع عن هذه العملية.</b>
      </p>
      <div>
        <button type="button" className={buttonClass.danger} disabled={work.busy} onClick={() => setStep(1)}>
          🗑️ تصفير قاعدة البيانات
        </button>
      </div>
      {step !== 0 && (
        <ReplaceConfirmation
          step={step}
          work={work}
          warningTitle="⚠️ تحذير: تصفير قاعدة البيانات"
          warning={
            <WarningBoxes
              sentence="هذه العملية لا يمكن التراجع عنها نهائياً. اقرأ جيداً قبل المتابعة:"
              goneHeading="سيتم حذف:"
              gone="جميع المواعيد والزبونات والصانعات والخدمات والباقات، وجميع البيانات المالية: الدفعات، مصروفات الصالون، سلف الصانعات، ديون الزبونات، التزامات الصالون، إغلاق الأيام، الحضور والانصراف، وسجل العمليات."
              stays={
                <>
                  <b>سيبقى دون تغيير:</b> المستخدمات وأرقامهن السرية، وإعدادات التطبيق، والعملات مع أسعار صرفها.
                </>
              }
            />
          }
          finalTitle="🔴 التأكيد النهائي على التصفير"
          word="تصفير"
          withBackupLabel="💾 حفظ نسخة احتياطية ثم تصفير (موصى به)"
          withoutBackupLabel="تصفير بدون حفظ نسخة"
          backLabel="تراجع — لا أريد التصفير"
          onBack={() => setStep(0)}
          onContinue={() => setStep(2)}
          onClose={() => setStep(0)}
          onRun={run}
        />
      )}
    </SettingsCard>
  );
}
