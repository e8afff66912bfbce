// Asks before a closed day is reopened: only its closing record goes, to be closed again with the
// right figures.
import { CancelButton, FormMessage, SaveButton, type SaveHandle } from "../frame/kit";
import { ModalShell } from "../frame/widgets/ModalShell";

export interface ReopenDayDialogProps {
  save: SaveHandle;
  onConfirm: () => void;
  onClose: () => void;
}

export function ReopenDayDialog({ save, onConfirm, onClose }: ReopenDayDialogProps) {
  return (
    <ModalShell title="إعادة فتح اليوم" onClose={onClose}>
      <div className="flex flex-col gap-3 text-sm">
        <p className="leading-relaxed">
          سيتم إلغاء سجل إغلاق هذا اليوم (يُوثَّق ذلك في سجل العمليات)، لتتمكن من إدخال أو تعديل الحركات ثم <b>إعادة الإغلاق</b> بالأرقام الصحيحة.
        </p>
        <p className="rounded-lg bg-amber-50 p-2 text-amber-900">لن تُحذف أي مواعيد أو مدفوعات — يُحذف سجل الإغلاق فقط.</p>
        <FormMessage state={save} />
        <div className="flex gap-2">
          <SaveButton save={save} onClick={onConfirm} label="نعم، أعد فتح اليوم" savingLabel="جارٍ الفتح..." />
          <CancelButton onClick={onClose} />
        </div>
      </div>
    </ModalShell>
  );
}
