// The parts of the update dialog, each drawn from its installation (useUpdateInstall): the versions,
// the release notes and the first choice, then one part for each phase of the installation.
import { productPageUrl, type UpdateInfo } from "../core/updates";
import { ProgressBar } from "../frame/widgets/ProgressBar";
import { openProductLink } from "./content/openLinks";
import { buttonClass } from "./SettingsCard";
import { downloadFigures } from "./updateRules";
import type { UpdateInstall } from "./useUpdateInstall";

type Props = { flow: UpdateInstall };

/** The found version and the one installed now. */
export function UpdateVersions({ update, appVersion }: { update: UpdateInfo; appVersion: string }) {
  return (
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
  );
}

export function ReleaseNotes({ notes }: { notes: string }) {
  if (notes === "") return null;
  return (
    <div>
      <div className="mb-1 font-bold text-slate-800">جديد هذا الإصدار:</div>
      <div dir="auto" data-testid="update-notes" className="max-h-48 overflow-y-auto whitespace-pre-line rounded-lg border border-slate-200 bg-slate-50 px-3 py-2 leading-relaxed">
        {notes}
      </div>
    </div>
  );
}

/** Before anything runs: what the update touches, and the installation or the download page, or later. */
export function InfoStep({ flow: { route, install, later } }: Props) {
  return (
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
          <button type="button" className={buttonClass.primary} onClick={() => install(false)}>
            ⬇️ تنزيل وتثبيت
          </button>
        ) : (
          <button type="button" className={buttonClass.primary} onClick={() => void openProductLink(productPageUrl())}>
            🌐 فتح صفحة التنزيل
          </button>
        )}
        <button type="button" className={buttonClass.plain} onClick={later}>
          لاحقاً
        </button>
      </div>
    </>
  );
}

export function BackupStep() {
  return (
    <div role="status" className="flex flex-col gap-1">
      <p className="font-bold text-slate-800">🛟 جارٍ حفظ نسخة احتياطية من بياناتك قبل التحديث...</p>
      <p className="text-xs text-slate-500">لحظات ثم يبدأ تنزيل الإصدار الجديد تلقائياً.</p>
    </div>
  );
}

export function DownloadStep({ flow: { download } }: Props) {
  return (
    <div role="status" className="flex flex-col gap-2">
      <div className="flex items-center justify-between gap-2">
        <span className="font-bold text-slate-800">جارٍ تنزيل التحديث...</span>
        <span dir="ltr" data-testid="update-progress" className="text-xs text-slate-600">
          <DownloadFigures downloaded={download.downloaded} total={download.total} />
        </span>
      </div>
      <ProgressBar percent={download.percent} label="جارٍ تنزيل التحديث..." />
      <p className="text-xs text-slate-500">اترك النافذة مفتوحة — عند اكتمال التنزيل يبدأ التثبيت ويُعاد تشغيل التطبيق تلقائياً.</p>
    </div>
  );
}

export function InstallingStep() {
  return (
    <p role="status" className="font-bold text-slate-800">
      اكتمل التنزيل — يبدأ التثبيت الآن ويُعاد تشغيل التطبيق...
    </p>
  );
}

/** Installed, but the program did not restart itself: the person restarts it. */
export function RestartByHandStep({ flow: { close } }: Props) {
  return (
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
  );
}

/** What failed and at which stage, what to do about it, and a retry. */
export function ErrorStep({ flow: { failure, install, close } }: Props) {
  return (
    <>
      <div role="alert" className="rounded-lg border border-red-200 bg-red-50 px-3 py-2 text-red-700">
        <p className="font-bold">
          {failure.stage === "backup" ? "تعذر حفظ النسخة الاحتياطية، فأوقفنا التحديث حمايةً لبياناتك:" : "تعذر تنزيل التحديث أو تثبيته:"}
        </p>
        <p dir="auto" data-testid="update-error" className="mt-1 break-words text-start">
          {failure.text}
        </p>
      </div>
      <p data-testid="update-advice" className="leading-relaxed text-slate-600">
        {failure.advice}
      </p>
      <div className="flex flex-wrap gap-2">
        <button type="button" className={buttonClass.primary} onClick={() => install(true)}>
          إعادة المحاولة
        </button>
        <button type="button" className={buttonClass.plain} onClick={close}>
          إغلاق
        </button>
      </div>
    </>
  );
}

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
