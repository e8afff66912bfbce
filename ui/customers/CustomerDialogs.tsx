// The customers page's dialogs that archive or delete: one customer, all unlinked ones, or a chosen set.
import { useMemo, useState } from "react";
import { matchesNameOrPhone } from "../core/phones";
import type { CustomerRow } from "../core/records";
import { BusinessRefusal } from "../core/store/refusals";
import { useAppStore } from "../frame/appStore";
import { customerDeletionReasons, DialogActions, fieldClass, keepsEnter, refusalLine, typedWordMatches, useSave } from "../frame/kit";
import { ModalShell } from "../frame/widgets/ModalShell";
import { errorMessageText } from "./importRules";
import { PhoneText, searchFieldClass } from "../frame/widgets/PhoneText";
import { SelectAllBox } from "./SelectAllBox";

const deleteWord = "حذف";

function unexpectedDeleteText(error: unknown): string {
  return `تعذّر تنفيذ الحذف لخطأ غير متوقع: ${errorMessageText(error)}`;
}

/** A refusal of the store is its reason (or the general one); anything else is an unexpected error. */
function deletionAnswer(error: unknown): string {
  if (!(error instanceof BusinessRefusal)) return unexpectedDeleteText(error);
  return refusalLine(error, customerDeletionReasons) ?? "لا يمكن حذف هذه الزبونة.";
}

export function ArchiveDialog({ customer, onClose }: { customer: CustomerRow; onClose: () => void }) {
  const archiveCustomer = useAppStore((s) => s.archiveCustomer);
  const [reason, setReason] = useState("");
  const save = useSave();
  return (
    <ModalShell title="🗄️ أرشفة زبونة" onClose={() => !save.saving && onClose()}>
      <div className="flex flex-col gap-3 text-sm">
        <p>
          ستؤرشف الزبونة «<b>{customer.name}</b>».
        </p>
        <div className="rounded-lg border border-sky-100 bg-sky-50 p-3 text-xs leading-relaxed text-slate-700">
          الأرشفة <b>آمنة وقابلة للتراجع</b>: يختفي الزبونة من قوائم الحجز واختيار الزبونات، لكن كل مواعيده وديونه وسجله تبقى محفوظة كما هي. يمكنك إخراجه من تبويب «الأرشيف» في أي وقت.
        </div>
        <label>
          <span className="mb-1 block font-bold text-slate-700">سبب الأرشفة (اختياري)</span>
          <textarea
            rows={2}
            className={fieldClass}
            placeholder="مثال: سافر، انقطع عن الحضور، طلب عدم التواصل..."
            value={reason}
            onChange={(e) => setReason(e.target.value)}
          />
        </label>
        {save.failure !== null && (
          <div role="alert" className="rounded-lg border border-red-200 bg-red-50 px-3 py-2 text-red-700">
            تعذّر الحفظ — حاولي مجدداً
          </div>
        )}
        <DialogActions
          tone="dark"
          confirmLabel="نعم، أرشف الزبونة"
          busyLabel="جارٍ الأرشفة..."
          busy={save.saving}
          onConfirm={() => void save.run(() => archiveCustomer(customer.id, reason)).then((ok) => ok && onClose())}
          onCancel={onClose}
        />
      </div>
    </ModalShell>
  );
}

export function DeleteCustomerDialog({ customer, onClose }: { customer: CustomerRow; onClose: () => void }) {
  const deleteCustomer = useAppStore((s) => s.deleteCustomer);
  const [answer, setAnswer] = useState<string | null>(null);
  const save = useSave();
  const run = () =>
    void save
      .run(async () => {
        try {
          await deleteCustomer(customer.id);
          onClose();
        } catch (e) {
          setAnswer(deletionAnswer(e));
        }
      });
  return (
    <ModalShell title="🗑️ حذف زبونة" onClose={() => !save.saving && onClose()}>
      {answer !== null ? (
        <div className="flex flex-col gap-3 text-sm">
          <div role="alert" className="rounded-lg border border-amber-200 bg-amber-50 p-3 font-bold text-amber-800">
            {answer}
          </div>
          <button type="button" className="self-start rounded-lg bg-primary px-5 py-2 font-bold text-white" onClick={onClose}>
            فهمت
          </button>
        </div>
      ) : (
        <div className="flex flex-col gap-3 text-sm">
          <p>
            هل أنت متأكد من حذف الزبونة «<b>{customer.name}</b>»؟ هذه العملية لا يمكن التراجع عنها.
          </p>
          <p className="text-xs text-slate-500">يمنع النظام تلقائياً حذف أي زبونة مرتبطة بمواعيد أو ديون مسجلة.</p>
          <DialogActions confirmLabel="نعم، احذف الزبونة" busyLabel="جارٍ الحذف..." busy={save.saving} onConfirm={run} onCancel={onClose} />
        </div>
      )}
    </ModalShell>
  );
}

/** The field for the fixed word and the final button, shared by both bulk deletions. */
function TypedWordStep({
  prompt,
  confirmLabel,
  backLabel,
  onConfirm,
  onBack,
  save,
}: {
  prompt: string;
  confirmLabel: string;
  backLabel: string;
  onConfirm: () => void;
  onBack: () => void;
  save: ReturnType<typeof useSave>;
}) {
  const [typed, setTyped] = useState("");
  return (
    <div className="flex flex-col gap-3 text-sm">
      <p className="leading-relaxed">
        {prompt} «<b className="text-red-700">{deleteWord}</b>» في الحقل أدناه:
      </p>
      <input
        className={`${fieldClass} text-center`}
        placeholder={`اكتب: ${deleteWord}`}
        aria-label={`اكتب: ${deleteWord}`}
        autoFocus
        value={typed}
        disabled={save.saving}
        onChange={(e) => setTyped(e.target.value)}
      />
      {save.failure !== null && (
        <div role="alert" className="rounded-lg border border-red-200 bg-red-50 px-3 py-2 text-red-700">
          ⚠️ {save.failure}
        </div>
      )}
      <DialogActions
        confirmLabel={confirmLabel}
        busyLabel="جارٍ الحذف..."
        busy={save.saving}
        confirmDisabled={!typedWordMatches(typed, deleteWord)}
        onConfirm={onConfirm}
        onCancel={onBack}
        cancelLabel={backLabel}
      />
    </div>
  );
}

/** A save step whose failure reads as the deletion's unexpected-error line. */
function deletion(step: () => Promise<void>): () => Promise<void> {
  return async () => {
    try {
      await step();
    } catch (e) {
      throw new Error(unexpectedDeleteText(e));
    }
  };
}

export function BulkDeleteDialog({ freeCount, onClose }: { freeCount: number; onClose: () => void }) {
  const deleteAllFreeCustomers = useAppStore((s) => s.deleteAllFreeCustomers);
  const [step, setStep] = useState<1 | 2 | 3>(1);
  const [outcome, setOutcome] = useState({ deleted: 0, kept: 0 });
  const save = useSave();
  const title =
    step === 1 ? "⚠️ حذف جماعي للزبونات" : step === 2 ? "🔴 التأكيد النهائي على الحذف الجماعي" : "✅ اكتمل الحذف الجماعي";
  return (
    <ModalShell title={title} onClose={() => !save.saving && onClose()}>
      {step === 1 && (
        <div className="flex flex-col gap-3 text-sm">
          <p className="font-bold text-red-700">هذه العملية لا يمكن التراجع عنها. اقرأ جيداً قبل المتابعة:</p>
          <div className="rounded-lg border border-red-100 bg-red-50 p-3">
            <div className="font-bold">سيتم حذف:</div>
            <p>
              كل الزبونات غير المرتبطات بأي عملية محاسبية (لا مواعيد لديهن ولا ديون) — وعددهم حالياً {freeCount} زبونة. مفيد لتنظيف الإدخالات التجريبية بعد تجربة الاستيراد.
            </p>
          </div>
          <div className="rounded-lg border border-green-100 bg-green-50 p-3">
            <div className="font-bold">سيبقى دون تغيير:</div>
            <p>الزبونات المرتبطات بمواعيد أو ديون مسجلة، والزبونة غير الدائمة (سجل نظامي). لن تُمسّ المواعيد ولا الديون ولا أي بيانات أخرى.</p>
          </div>
          <DialogActions confirmLabel="فهمت المخاطر — متابعة" confirmDisabled={freeCount === 0} onConfirm={() => setStep(2)} onCancel={onClose} />
        </div>
      )}
      {step === 2 && (
        <TypedWordStep
          prompt="للتأكد من أنك تقصد هذه العملية فعلاً، اكتب كلمة"
          confirmLabel="حذف كل الزبونات غير المرتبطات"
          backLabel="تراجع — لا أريد الحذف"
          save={save}
          onBack={onClose}
          onConfirm={() =>
            void save
              .run(
                deletion(async () => {
                  setOutcome(await deleteAllFreeCustomers());
                }),
              )
              .then((ok) => ok && setStep(3))
          }
        />
      )}
      {step === 3 && (
        <div className="flex flex-col items-center gap-2 py-2 text-center text-sm">
          <div className="text-4xl">🗑️</div>
          <p className="font-bold">تم حذف {outcome.deleted} زبونة بنجاح</p>
          <p className="text-slate-600">وبقى {outcome.kept} زبونة (الزبونة غير الدائمة والمرتبطة بعمليات محاسبية).</p>
          <button type="button" className="rounded-lg bg-primary px-5 py-2 font-bold text-white" onClick={onClose}>
            إغلاق
          </button>
        </div>
      )}
    </ModalShell>
  );
}

export function CustomDeleteDialog({
  free,
  registeredCount,
  onClose,
}: {
  free: CustomerRow[];
  registeredCount: number;
  onClose: () => void;
}) {
  const deleteCustomersByIds = useAppStore((s) => s.deleteCustomersByIds);
  const [step, setStep] = useState<1 | 2 | 3>(1);
  const [chosen, setChosen] = useState<ReadonlySet<string>>(new Set());
  const [search, setSearch] = useState("");
  const [outcome, setOutcome] = useState({ deleted: 0, skipped: 0 });
  const save = useSave();
  const shown = useMemo(() => free.filter((c) => matchesNameOrPhone(c, search)), [free, search]);
  const shownChosen = shown.filter((c) => chosen.has(c.id)).length;
  const allShown = shown.length > 0 && shownChosen === shown.length;

  const toggleShown = () =>
    setChosen((set) => {
      const next = new Set(set);
      for (const c of shown) {
        if (allShown) next.delete(c.id);
        else next.add(c.id);
      }
      return next;
    });
  const toggle = (id: string) =>
    setChosen((set) => {
      const next = new Set(set);
      if (next.has(id)) next.delete(id);
      else next.add(id);
      return next;
    });

  if (step === 2) {
    return (
      <ModalShell title="🔴 التأكيد النهائي على الحذف المخصص" onClose={() => !save.saving && setStep(1)}>
        <TypedWordStep
          prompt={`سيتم حذف ${chosen.size} زبونة ممن اخترت — لا يمكن التراجع عن هذه العملية. للتأكيد، اكتب كلمة`}
          confirmLabel={`حذف ${chosen.size} زبونة الآن`}
          backLabel="تراجع — العودة إلى الاختيار"
          save={save}
          onBack={() => setStep(1)}
          onConfirm={() =>
            void save
              .run(
                deletion(async () => {
                  setOutcome(await deleteCustomersByIds([...chosen]));
                }),
              )
              .then((ok) => ok && setStep(3))
          }
        />
      </ModalShell>
    );
  }
  if (step === 3) {
    return (
      <ModalShell title="✅ اكتمل الحذف المخصص" onClose={onClose}>
        <div className="flex flex-col items-center gap-2 py-2 text-center text-sm">
          <p className="font-bold">تم حذف {outcome.deleted} زبونة بنجاح</p>
          {outcome.skipped > 0 && (
            <p className="text-slate-600">وتم تخطي {outcome.skipped} (ارتبطوا بعمليات محاسبية منذ الاختيار — النظام يحميهم).</p>
          )}
          <button type="button" className="rounded-lg bg-primary px-5 py-2 font-bold text-white" onClick={onClose}>
            إغلاق
          </button>
        </div>
      </ModalShell>
    );
  }
  return (
    <ModalShell title="✂️ حذف مخصص — اختر الزبونات" wide onClose={onClose}>
      <div className="flex flex-col gap-3 text-sm">
        <p className="text-slate-600">
          يظهر هنا فقط الزبونات غير المرتبطات بأي مواعيد أو ديون ({free.length} من أصل {registeredCount} مسجّلين) — المرتبطون بعمليات محاسبية محميون تلقائياً ولا يظهرون في القائمة.
        </p>
        <input {...keepsEnter} className={`${fieldClass} ${searchFieldClass(search)}`} placeholder="بحث بالاسم أو رقم الهاتف..." value={search} onChange={(e) => setSearch(e.target.value)} />
        {shown.length > 0 ? (
          <div className="max-h-[45vh] overflow-y-auto rounded-lg border border-slate-200">
            <SelectAllBox all={allShown} some={shownChosen > 0} onToggle={toggleShown}>
              تحديد كل النتائج الظاهرة ({shown.length})
            </SelectAllBox>
            <ul aria-label="الزبونات غير المرتبطات">
              {shown.map((c) => (
                <li key={c.id} className="border-b border-slate-100 [content-visibility:auto]">
                  <label className="flex items-center gap-2 px-3 py-1.5">
                    <input type="checkbox" aria-label={c.name} checked={chosen.has(c.id)} onChange={() => toggle(c.id)} />
                    <span className="flex-1">{c.name}</span>
                    <PhoneText className="text-xs text-slate-500" phone={c.phone || "—"} />
                  </label>
                </li>
              ))}
            </ul>
          </div>
        ) : (
          <p className="rounded-lg bg-slate-50 p-4 text-center text-slate-500">
            {free.length === 0 ? "كل الزبونات مرتبطات بعمليات محاسبية — لا توجد من يمكن حذفها." : "لا نتائج مطابقة للبحث."}
          </p>
        )}
        <DialogActions
          confirmLabel={chosen.size === 0 ? "اختاري زبونة واحداً على الأقل" : `متابعة — حذف ${chosen.size} زبونة محدداً`}
          confirmDisabled={chosen.size === 0}
          onConfirm={() => setStep(2)}
          onCancel={onClose}
        />
      </div>
    </ModalShell>
  );
}
