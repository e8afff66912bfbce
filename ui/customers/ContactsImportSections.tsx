// The steps of the contact import, each drawn from its state (useContactsImport): where the names
// come from, the preview to tick, and what the insert added.
import type { ReactNode } from "react";
import { PhoneText } from "../frame/widgets/PhoneText";
import { SelectAllBox } from "./SelectAllBox";
import { droppedText, type ContactsImport } from "./useContactsImport";

const pastePlaceholder = "ريم الأحمد 0944123456\nهدى سالم +963 933 111 222\nأم سامر";

/** The four sources, the pasted list, how to export a phone's contacts, and the browser's picker. */
export function SourceStep({ flow: { busy, source } }: { flow: ContactsImport }) {
  return (
    <>
      <p className="leading-relaxed text-slate-600">
        أضيفي مئات الزبونات في ثوانٍ من جهات اتصال هاتفك أو من جدول أو بلصق قائمة جاهزة أو من ملف زبونات سورفان من جهازٍ آخر. تُعالج البيانات كلها على جهازك — لا يغادر شيء منه أبداً.
      </p>
      <div className="grid grid-cols-1 gap-2 sm:grid-cols-2">
        <SourceButton disabled={busy} onClick={() => source.chooseFile("vcard")} title="📇 ملف جهات اتصال (vCard)" text="التصدير من أندرويد أو آيفون أو حساب غوغل — الصيغة الموصى بها." />
        <SourceButton disabled={busy} onClick={() => source.chooseFile("csv")} title="📊 جدول CSV" text="من إكسل أو غوغل — عمود للاسم وعمود للرقم." />
        <SourceButton
          disabled={busy}
          onClick={() => source.chooseFile("customers")}
          title="💾 ملف زبونات سورفان (.json)"
          text="لنقل قائمة الزبونات من جهازٍ آخر يعمل بسورفان برو — يحمل الأسماء والأرقام والواتساب، بلا صور ولا أرصدة."
        />
        <SourceButton disabled={busy} onClick={source.togglePaste} title="📋 لصق قائمة نصية" text="قوائمك في الملاحظات أو واتساب: سطر لكل زبونة «الاسم الرقم»." />
      </div>
      {source.pasteOpen && (
        <div className="flex flex-col gap-2">
          <textarea
            rows={6}
            dir="auto"
            aria-label="القائمة النصية"
            className="w-full rounded-lg border border-slate-300 bg-white px-3 py-2 text-sm focus:outline-none focus:ring-2 focus:ring-primary-light"
            placeholder={pastePlaceholder}
            value={source.pasteText}
            onChange={(e) => source.setPasteText(e.target.value)}
          />
          <button
            type="button"
            disabled={busy}
            onClick={source.analysePaste}
            className="self-start rounded-lg bg-primary px-4 py-2 font-bold text-white hover:bg-primary-dark disabled:opacity-60"
          >
            {busy ? "جارٍ التحليل..." : "تحليل القائمة ومتابعة"}
          </button>
        </div>
      )}
      <div className="rounded-lg border border-sky-100 bg-sky-50 p-3 text-xs leading-relaxed text-slate-700">
        <div className="mb-1 font-bold text-sky-800">كيف تصدّر جهات الاتصال من هاتفك؟</div>
        <p>
          <b>أندرويد:</b> تطبيق جهات الاتصال → ⋮ أو «إدارة» → تصدير/Export → اختر الحساب → احفظ ملف .vcf، ثم انقله للحاسوب (واتساب «رسالة إلى نفسك» أو وصلة USB).
        </p>
        <p>
          <b>آيفون:</b> من الحاسوب افتح موقع iCloud.com → جهات الاتصال → حدد الكل → ⚙️ → تصدير vCard.
        </p>
        <p>
          <b>حساب غوغل:</b> موقع contacts.google.com → حدد الكل → تصدير → vCard.
        </p>
        <p>
          <b>إكسل:</b> جدول بعمودين (الاسم، الرقم) واحفظه «CSV UTF-8» من قائمة حفظ باسم.
        </p>
      </div>
      <p className="text-xs text-amber-700">
        إن ظهرت الأسماء العربية رموزاً غريبة في ملف CSV، أعد حفظه من إكسل بصيغة «CSV UTF-8». ملفات vCard من الهاتف لا تحتاج ذلك عادة.
      </p>
      <input
        ref={source.picker}
        type="file"
        hidden
        accept=".vcf,.vcard,.csv,.txt,.json"
        onChange={(e) => source.onPicked(e.target.files?.[0])}
      />
    </>
  );
}

/** The counts, the rows to tick (duplicates shown but never imported), and the insert's buttons. */
export function PreviewStep({ flow: { busy, preview }, onClose }: { flow: ContactsImport; onClose: () => void }) {
  const { counts, allTicked } = preview;
  return (
    <>
      <div className="flex flex-wrap gap-2 text-xs font-bold">
        {preview.fileName !== null && <Chip tone="slate">الملف: {preview.fileName}</Chip>}
        <Chip tone="green">{counts.ticked} محدد للاستيراد</Chip>
        <Chip tone="slate">{counts.duplicates} مكرر سيُتجاوز</Chip>
        <Chip tone="amber">{counts.newWithoutPhone} بلا رقم هاتف</Chip>
        {counts.newUnticked > 0 && <Chip tone="slate">{counts.newUnticked} غير محدد</Chip>}
      </div>
      {preview.dropped > 0 && <p className="text-xs text-amber-700">{droppedText(preview.dropped)}</p>}
      <div className="max-h-[45vh] overflow-y-auto rounded-lg border border-slate-200">
        <SelectAllBox all={allTicked} some={counts.ticked > 0} onToggle={preview.toggleAll}>
          تحديد الكل <span className="font-normal text-slate-500">({counts.newRows} جديد)</span>
        </SelectAllBox>
        <ul aria-label="المعاينة">
          {preview.rows.map((row, i) => {
            const duplicate = row.status === "duplicate";
            const ticked = preview.ticked[i] ?? false;
            return (
              <li
                key={i}
                className={`flex items-center gap-2 border-b border-slate-100 px-3 py-1.5 [content-visibility:auto] ${
                  duplicate ? "bg-slate-50 text-slate-400" : ticked ? "" : "opacity-50"
                }`}
              >
                {duplicate ? (
                  <span className="inline-block w-4" />
                ) : (
                  <input type="checkbox" aria-label={row.contact.name} checked={ticked} onChange={() => preview.toggleRow(i)} />
                )}
                <span className="min-w-0 flex-1 truncate">{row.contact.name}</span>
                {row.contact.phone && <PhoneText className="text-xs text-slate-500" phone={row.contact.phone} />}
                <span
                  className={`rounded-full px-2 py-0.5 text-xs font-bold ${
                    duplicate ? "bg-slate-200 text-slate-500" : row.contact.phone ? "bg-green-100 text-green-700" : "bg-amber-100 text-amber-700"
                  }`}
                >
                  {duplicate ? "مكرر — سيُتجاوز" : row.contact.phone ? "جديد ✓" : "بلا رقم"}
                </span>
              </li>
            );
          })}
        </ul>
      </div>
      <div className="flex flex-wrap gap-2">
        <button
          type="button"
          disabled={busy || counts.ticked === 0}
          aria-busy={busy}
          onClick={preview.runImport}
          className="rounded-lg bg-primary px-5 py-2 font-bold text-white hover:bg-primary-dark disabled:cursor-not-allowed disabled:opacity-60"
        >
          {busy ? "جارٍ الاستيراد..." : `استيراد ${counts.ticked} زبونة الآن`}
        </button>
        <button
          type="button"
          disabled={busy}
          onClick={preview.back}
          className="rounded-lg border border-slate-300 bg-white px-4 py-2 font-bold text-slate-700 hover:bg-slate-50"
        >
          → رجوع
        </button>
        <button
          type="button"
          disabled={busy}
          onClick={onClose}
          className="rounded-lg border border-slate-300 bg-white px-4 py-2 font-bold text-slate-700 hover:bg-slate-50"
        >
          إلغاء
        </button>
      </div>
    </>
  );
}

/** What the insert added, and the names it left out as duplicates or unticked. */
export function DoneStep({ result, onClose }: { result: NonNullable<ContactsImport["result"]>; onClose: () => void }) {
  return (
    <div className="flex flex-col items-center gap-2 py-4 text-center">
      <div className="text-5xl">✅</div>
      <p className="text-base font-bold text-slate-800">تمت إضافة {result.added} زبونة إلى قائمة الزبونات بنجاح</p>
      {result.skipped > 0 && <p className="text-slate-600">وتجاوزنا {result.skipped} اسماً مكرراً كان موجوداً من قبل.</p>}
      {result.unticked > 0 && <p className="text-slate-600">ولم تحدّد {result.unticked} اسماً للاستيراد فبقي خارج القائمة.</p>}
      <p className="text-xs text-slate-500">
        يمكنك الآن فتح قائمة الزبونات للتحقق، وتعديل بيانات أي زبونة (كإضافة رقم واتساب) بالنقر على «تعديل».
      </p>
      <button type="button" onClick={onClose} className="mt-2 rounded-lg bg-primary px-5 py-2 font-bold text-white hover:bg-primary-dark">
        إغلاق
      </button>
    </div>
  );
}

function SourceButton({ title, text, onClick, disabled }: { title: string; text: string; onClick: () => void; disabled: boolean }) {
  return (
    <button
      type="button"
      disabled={disabled}
      onClick={onClick}
      className="flex flex-col items-start gap-1 rounded-xl border border-slate-200 bg-white p-3 text-right hover:border-primary hover:bg-primary/5 disabled:cursor-not-allowed disabled:opacity-60"
    >
      <span className="font-bold text-slate-800">{title}</span>
      <span className="text-xs text-slate-500">{text}</span>
    </button>
  );
}

function Chip({ tone, children }: { tone: "slate" | "green" | "amber"; children: ReactNode }) {
  const tones = { slate: "bg-slate-100 text-slate-700", green: "bg-green-100 text-green-700", amber: "bg-amber-100 text-amber-700" };
  return <span className={`rounded-full px-3 py-1 ${tones[tone]}`}>{children}</span>;
}
