// Adding many customers at once from a phone's address book, a spreadsheet, another installation's
// customer list or a pasted list: read, preview with duplicates marked, then one bulk insert.
import { useRef, useState, type ReactNode } from "react";
import { parseCustomersFile } from "../core/customersFile";
import { invoke } from "../core/platform";
import { walkInCustomerId } from "../core/domain";
import { useAppStore } from "../frame/appStore";
import { isDesktopRuntime } from "../frame/runtime";
import { ModalShell } from "../frame/widgets/ModalShell";
import { readContacts, type Contact } from "./contacts";
import {
  contactFromFileEntry,
  errorMessageText,
  fileNameOf,
  importPreview,
  importRecords,
  previewCounts,
  toggleAllNew,
  type ImportPreview,
} from "./importRules";
import { PhoneText } from "../frame/widgets/PhoneText";

type FileKind = "vcard" | "csv" | "customers";
type Step = "source" | "preview" | "done";

const noContactsText =
  "لم نجد جهات اتصال صالحة في الملف — تحقق أنه ملف جهات اتصال (vcf) أو جدول فيه عمودا الاسم والرقم.";
const pastePlaceholder = "ريم الأحمد 0944123456\nهدى سالم +963 933 111 222\nأم سامر";

function droppedText(n: number): string {
  return `تركنا ${n} سطراً طويلاً جداً لا يشبه جهة اتصال (اسم أو رقم أطول من المعقول).`;
}

interface Result {
  added: number;
  skipped: number;
  unticked: number;
}

export function ContactsImportDialog({ onClose }: { onClose: () => void }) {
  const { customers, importCustomers } = useAppStore((s) => ({ customers: s.customers, importCustomers: s.importCustomers }));
  const [step, setStep] = useState<Step>("source");
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState("");
  const [pasteOpen, setPasteOpen] = useState(false);
  const [pasteText, setPasteText] = useState("");
  const [preview, setPreview] = useState<ImportPreview>({ rows: [], ticked: [] });
  const [fileName, setFileName] = useState<string | null>(null);
  const [dropped, setDropped] = useState(0);
  const [result, setResult] = useState<Result | null>(null);
  const pickerKind = useRef<FileKind>("vcard");
  const picker = useRef<HTMLInputElement>(null);

  const goToPreview = (contacts: Contact[], name: string | null, droppedCount: number): void => {
    if (contacts.length === 0) {
      setError(droppedCount > 0 ? `${noContactsText}\n${droppedText(droppedCount)}` : noContactsText);
      return;
    }
    const existing = customers.filter((c) => c.id !== walkInCustomerId);
    setPreview(importPreview(contacts, existing));
    setFileName(name);
    setDropped(droppedCount);
    setError("");
    setStep("preview");
  };

  /** The text of a chosen file in the parser of the button pressed. */
  const readText = (kind: FileKind, text: string, name: string | null): void => {
    if (kind === "customers") {
      const reading = parseCustomersFile(text);
      if (!reading.ok) {
        setError(reading.reason);
        return;
      }
      goToPreview(reading.customers.map(contactFromFileEntry), name, 0);
      return;
    }
    const reading = readContacts(kind, text);
    if (!reading.ok) {
      setError(reading.reason);
      return;
    }
    goToPreview(reading.contacts, name, reading.dropped);
  };

  const chooseFile = async (kind: FileKind) => {
    setError("");
    if (!isDesktopRuntime()) {
      pickerKind.current = kind;
      picker.current?.click();
      return;
    }
    setBusy(true);
    try {
      const path = await invoke(kind === "customers" ? "open_customers_dialog" : "open_import_dialog", {});
      if (typeof path !== "string" || path === "") return;
      const text = await invoke("read_import_file", { filePath: path });
      readText(kind, typeof text === "string" ? text : "", fileNameOf(path));
    } catch (e) {
      setError(`تعذر قراءة الملف: ${errorMessageText(e)}`);
    } finally {
      setBusy(false);
    }
  };

  const onPicked = async (file: File | undefined) => {
    if (!file) return;
    setBusy(true);
    try {
      readText(pickerKind.current, await file.text(), file.name);
    } catch (e) {
      setError(`تعذر قراءة الملف: ${errorMessageText(e)}`);
    } finally {
      setBusy(false);
      if (picker.current) picker.current.value = "";
    }
  };

  const analysePaste = () => {
    setError("");
    if (pasteText.trim() === "") {
      setError("الصق القائمة أولاً في الصندوق أعلاه.");
      return;
    }
    setBusy(true);
    try {
      const reading = readContacts("text", pasteText);
      if (!reading.ok) setError(reading.reason);
      else goToPreview(reading.contacts, null, reading.dropped);
    } finally {
      setBusy(false);
    }
  };

  const counts = previewCounts(preview);

  const runImport = async () => {
    if (busy) return;
    setBusy(true);
    setError("");
    try {
      const added = await importCustomers(importRecords(preview));
      setResult({ added, skipped: counts.duplicates, unticked: counts.newRows - counts.ticked });
      setStep("done");
    } catch (e) {
      setError(`فشل الاستيراد: ${errorMessageText(e)}`);
    } finally {
      setBusy(false);
    }
  };

  const toggleRow = (i: number) =>
    setPreview((p) => ({ ...p, ticked: p.ticked.map((t, j) => (j === i && p.rows[i]?.status === "new" ? !t : t)) }));

  const allTicked = counts.newRows > 0 && counts.ticked === counts.newRows;

  return (
    <ModalShell title="📥 استيراد الزبونات دفعةً واحدةً" wide onClose={() => !busy && onClose()}>
      <div className="flex flex-col gap-3 text-sm">
        {error !== "" && (
          <div role="alert" className="whitespace-pre-line rounded-lg border border-red-200 bg-red-50 px-3 py-2 text-red-700">
            {error}
          </div>
        )}

        {step === "source" && (
          <>
            <p className="leading-relaxed text-slate-600">
              أضيفي مئات الزبونات في ثوانٍ من جهات اتصال هاتفك أو من جدول أو بلصق قائمة جاهزة أو من ملف زبونات سورفان من جهازٍ آخر. تُعالج البيانات كلها على جهازك — لا يغادر شيء منه أبداً.
            </p>
            <div className="grid grid-cols-1 gap-2 sm:grid-cols-2">
              <SourceButton disabled={busy} onClick={() => void chooseFile("vcard")} title="📇 ملف جهات اتصال (vCard)" text="التصدير من أندرويد أو آيفون أو حساب غوغل — الصيغة الموصى بها." />
              <SourceButton disabled={busy} onClick={() => void chooseFile("csv")} title="📊 جدول CSV" text="من إكسل أو غوغل — عمود للاسم وعمود للرقم." />
              <SourceButton
                disabled={busy}
                onClick={() => void chooseFile("customers")}
                title="💾 ملف زبونات سورفان (.json)"
                text="لنقل قائمة الزبونات من جهازٍ آخر يعمل بسورفان برو — يحمل الأسماء والأرقام والواتساب، بلا صور ولا أرصدة."
              />
              <SourceButton
                disabled={busy}
                onClick={() => setPasteOpen((open) => !open)}
                title="📋 لصق قائمة نصية"
                text="قوائمك في الملاحظات أو واتساب: سطر لكل زبونة «الاسم الرقم»."
              />
            </div>
            {pasteOpen && (
              <div className="flex flex-col gap-2">
                <textarea
                  rows={6}
                  dir="auto"
                  aria-label="القائمة النصية"
                  className="w-full rounded-lg border border-slate-300 bg-white px-3 py-2 text-sm focus:outline-none focus:ring-2 focus:ring-primary-light"
                  placeholder={pastePlaceholder}
                  value={pasteText}
                  onChange={(e) => setPasteText(e.target.value)}
                />
                <button
                  type="button"
                  disabled={busy}
                  onClick={analysePaste}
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
              ref={picker}
              type="file"
              hidden
              accept=".vcf,.vcard,.csv,.txt,.json"
              onChange={(e) => void onPicked(e.target.files?.[0])}
            />
          </>
        )}

        {step === "preview" && (
          <>
            <div className="flex flex-wrap gap-2 text-xs font-bold">
              {fileName !== null && <Chip tone="slate">الملف: {fileName}</Chip>}
              <Chip tone="green">{counts.ticked} محدد للاستيراد</Chip>
              <Chip tone="slate">{counts.duplicates} مكرر سيُتجاوز</Chip>
              <Chip tone="amber">{counts.newWithoutPhone} بلا رقم هاتف</Chip>
              {counts.newUnticked > 0 && <Chip tone="slate">{counts.newUnticked} غير محدد</Chip>}
            </div>
            {dropped > 0 && <p className="text-xs text-amber-700">{droppedText(dropped)}</p>}
            <div className="max-h-[45vh] overflow-y-auto rounded-lg border border-slate-200">
              <label className="sticky top-0 flex items-center gap-2 border-b border-slate-200 bg-slate-50 px-3 py-2 font-bold">
                <input
                  type="checkbox"
                  checked={allTicked}
                  ref={(el) => {
                    if (el) el.indeterminate = counts.ticked > 0 && !allTicked;
                  }}
                  onChange={() => setPreview((p) => ({ ...p, ticked: toggleAllNew(p) }))}
                />
                تحديد الكل <span className="font-normal text-slate-500">({counts.newRows} جديد)</span>
              </label>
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
                        <input type="checkbox" aria-label={row.contact.name} checked={ticked} onChange={() => toggleRow(i)} />
                      )}
                      <span className="min-w-0 flex-1 truncate">{row.contact.name}</span>
                      {row.contact.phone && (
                        <PhoneText className="text-xs text-slate-500" phone={row.contact.phone} />
                      )}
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
                onClick={() => void runImport()}
                className="rounded-lg bg-primary px-5 py-2 font-bold text-white hover:bg-primary-dark disabled:cursor-not-allowed disabled:opacity-60"
              >
                {busy ? "جارٍ الاستيراد..." : `استيراد ${counts.ticked} زبونة الآن`}
              </button>
              <button
                type="button"
                disabled={busy}
                onClick={() => {
                  setError("");
                  setStep("source");
                }}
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
        )}

        {step === "done" && result && (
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
        )}
      </div>
    </ModalShell>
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
