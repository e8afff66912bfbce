// The appointments page's own dialogs: undoing a checkout, closing the day's open tasks in cash,
// and deleting a visit that is not completed. None closes while it writes; a failure keeps the
// typed reason and shows its own line above the buttons.
import { useState } from "react";
import { appointmentPaidValue } from "../core/domain";
import type { AppointmentRow } from "../core/records";
import { useAppStore } from "../frame/appStore";
import { DialogActions, fieldClass, useKeyedRead, useSave, type DialogActionsProps, type SaveHandle } from "../frame/kit";
import { formatMoney } from "../frame/widgets/formatMoney";
import { ModalShell } from "../frame/widgets/ModalShell";
import {
  bulkCloseFailureText,
  customerLabel,
  deleteFailureText,
  deleteText,
  undoBlocked,
  undoFailureText,
  undoWarning,
} from "./pageRules";

function FailureLine({ save }: { save: SaveHandle }) {
  if (!save.check) return null;
  return (
    <div role="alert" data-testid="dialog-failure" className="rounded-lg border border-red-200 bg-red-50 px-3 py-2 text-sm text-red-700">
      ⚠️ {save.check}
    </div>
  );
}

/** Runs the action; a failure becomes the dialog's line (the save's check), so its input stays. */
function runOrSay<T>(save: SaveHandle, action: () => Promise<T>, say: (error: unknown) => string, done: (answer: T) => void): void {
  let answer: T;
  void save
    .run(async () => {
      try {
        answer = await action();
        return null;
      } catch (error) {
        return say(error);
      }
    })
    .then((ok) => ok && done(answer));
}

/**
 * The reason field, the failure line and the buttons of a dialog whose action takes an optional
 * reason (sent trimmed, absent when empty); success clears the reason and closes.
 */
function ReasonedActions({
  save,
  label,
  placeholder,
  act,
  say,
  onClose,
  ...actions
}: {
  save: SaveHandle;
  label: string;
  placeholder: string;
  act: (reason: string | undefined) => Promise<void>;
  say: (error: unknown) => string;
  onClose: () => void;
} & Pick<DialogActionsProps, "confirmLabel" | "busyLabel" | "tone" | "confirmDisabled">) {
  const [reason, setReason] = useState("");
  return (
    <>
      <label>
        <span className="mb-1 block font-bold text-slate-700">{label}</span>
        <input className={fieldClass} placeholder={placeholder} value={reason} onChange={(e) => setReason(e.target.value)} />
      </label>
      <FailureLine save={save} />
      <DialogActions
        {...actions}
        busy={save.saving}
        onConfirm={() =>
          runOrSay(save, () => act(reason.trim() || undefined), say, () => {
            setReason("");
            onClose();
          })
        }
        onCancel={onClose}
      />
    </>
  );
}

export function UndoDialog({
  visit,
  customerName,
  dayClosed,
  onClose,
}: {
  visit: AppointmentRow;
  customerName: string | undefined;
  dayClosed: boolean;
  onClose: () => void;
}) {
  const { undoCompletion, selectRows } = useAppStore((s) => ({ undoCompletion: s.undoCompletion, selectRows: s.selectRows }));
  const save = useSave();
  // The visit's debts as stored: a wholly repaid one is no longer among the store's open debts.
  const debts = useKeyedRead(() => selectRows("debts", { where: [["appointment_id", "=", visit.id]] }), visit.id);
  const blocked = debts.value ? undoBlocked(debts.value) : false;
  const warning = undoWarning(blocked, dayClosed);
  return (
    <ModalShell title="↩️ التراجع عن إكمال موعد" onClose={() => !save.saving && onClose()}>
      <div className="flex flex-col gap-3 text-sm" data-testid="undo-dialog">
        <p className="leading-relaxed">
          سيتم إرجاع موعد الزبونة <b>{customerLabel(customerName)}</b> إلى حالة <b>قيد التنفيذ</b> مع عكس كامل الأثر المحاسبي: حذف القبض المسجل (
          <b>{formatMoney(appointmentPaidValue(visit))}</b>)، وحذف الدين غير المسدد إن وُجد، وإرجاع العمولات وإحصائيات الزبونة. لن يُحذف الموعد نفسه — يبقى قابلاً للتعديل أو الإلغاء أو إعادة القبض.
        </p>
        {warning && (
          <div
            data-testid="undo-warning"
            className={`rounded-lg border p-3 text-xs font-bold leading-relaxed ${blocked ? "border-red-200 bg-red-50 text-red-700" : "border-amber-200 bg-amber-50 text-amber-800"}`}
          >
            {warning}
          </div>
        )}
        <ReasonedActions
          save={save}
          label="سبب التراجع (اختياري)"
          placeholder="مثال: خطأ في المبلغ المقبوض"
          tone="dark"
          confirmLabel="نعم، تراجع عن الإكمال"
          busyLabel="جارٍ التراجع..."
          // Until the debts are read the undo waits; after a failed read the store's refusal still holds.
          confirmDisabled={blocked || (debts.value === null && !debts.failed)}
          act={(reason) => undoCompletion(visit.id, reason)}
          say={undoFailureText}
          onClose={onClose}
        />
      </div>
    </ModalShell>
  );
}

export function BulkCloseDialog({
  ids,
  total,
  onClose,
  onDone,
}: {
  ids: readonly string[];
  total: number;
  onClose: () => void;
  /** How many it completed of how many it was asked to. */
  onDone: (closed: number, requested: number) => void;
}) {
  const bulkCompleteAppointments = useAppStore((s) => s.bulkCompleteAppointments);
  const save = useSave();
  const [requested] = useState(() => [...ids]);
  return (
    <ModalShell title="إغلاق مهام اليوم" onClose={() => !save.saving && onClose()}>
      <div className="flex flex-col gap-3 text-sm" data-testid="bulk-close-dialog">
        <p className="leading-relaxed">
          سيتم إنهاء وقبض <b>{requested.length}</b> مهمة (حضر / قيد التنفيذ) دفعة واحدة، وتسجيل كامل المبلغ <b>{formatMoney(total)}</b> كقبض <b>نقدي</b> بدون خصم، فتدخل القيم إلى صندوق اليومية.
        </p>
        <div className="rounded-lg border border-amber-200 bg-amber-50 p-3 text-xs leading-relaxed text-amber-800">
          ملاحظة: الإغلاق الجماعي يفترض القبض النقدي الكامل. إن كان هناك خصم أو دفع آجل/جزئي لموعد معيّن، فالأفضل إغلاقه منفرداً عبر "إنهاء وقبض" من بطاقته.
        </div>
        <FailureLine save={save} />
        <DialogActions
          tone="primary"
          confirmLabel="نعم، أغلق الكل"
          busyLabel="جارٍ الإغلاق..."
          busy={save.saving}
          onConfirm={() =>
            runOrSay(
              save,
              () => bulkCompleteAppointments(requested),
              (error) => bulkCloseFailureText(error, requested.length),
              (done) => onDone(done, requested.length),
            )
          }
          onCancel={onClose}
        />
      </div>
    </ModalShell>
  );
}

export function DeleteDialog({ visit, customerName, onClose }: { visit: AppointmentRow; customerName: string | undefined; onClose: () => void }) {
  const deleteAppointment = useAppStore((s) => s.deleteAppointment);
  const save = useSave();
  return (
    <ModalShell title="🗑️ حذف موعد" onClose={() => !save.saving && onClose()}>
      <div className="flex flex-col gap-3 text-sm" data-testid="delete-dialog">
        <p className="leading-relaxed">{deleteText(customerName, visit)}</p>
        <div className="rounded-lg border border-sky-200 bg-sky-50 p-3 text-xs leading-relaxed text-slate-700">
          💡 إن أردت إبقاء أثر للموعد بدل حذفه، يمكنك تغيير حالته إلى «ملغى» من بطاقته — تبقى البطاقة ظاهرة ولا تُحسب في الإيراد.
        </div>
        <ReasonedActions
          save={save}
          label="سبب الحذف (اختياري)"
          placeholder="مثال: حجز مكرر بالخطأ"
          confirmLabel="نعم، احذف الموعد"
          busyLabel="جارٍ الحذف..."
          act={(reason) => deleteAppointment(visit.id, reason)}
          say={deleteFailureText}
          onClose={onClose}
        />
      </div>
    </ModalShell>
  );
}
