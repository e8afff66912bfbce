// The sections of the appointments page, each drawn from its state (useAppointmentsPage): the title
// with the view switch and the day's tools, the list of cards, the dialogs the page opens, the board
// laid out for paper, and the passing notice.
import { createPortal } from "react-dom";
import type { AppointmentServiceRow } from "../core/records";
import { ToggleChip } from "../frame/kit";
import { PageTitle } from "../frame/pages/PageTitle";
import { AppointmentCard } from "./AppointmentCard";
import { BulkCloseDialog, DeleteDialog, UndoDialog } from "./DayDialogs";
import { EditAppointmentDialog } from "./EditAppointmentDialog";
import { NewBookingDialog } from "./NewBookingDialog";
import { bulkCloseShortText, emptyListText, openTaskTotal } from "./pageRules";
import { PrintableBoard } from "./PrintableBoard";
import { QuickServiceDialog } from "./QuickServiceDialog";
import type { AppointmentsPageState } from "./useAppointmentsPage";

const noRows: readonly AppointmentServiceRow[] = [];

const toolButton = "rounded-lg border border-slate-200 bg-white px-3 py-1.5 text-sm font-bold text-slate-700 hover:bg-slate-50";

/** The page's title with the day's count, the list or board switch, and the day's tools. */
export function DayToolbar({ page: { appointments, view, setView, tasks, selectedDate, today, open, print } }: { page: AppointmentsPageState }) {
  return (
    <div className="mb-3 flex flex-wrap items-center justify-between gap-2">
      <PageTitle page="appointments" suffix={` (${appointments.length})`} />
      <div className="flex flex-wrap items-center gap-2">
        <div className="flex overflow-hidden rounded-lg border border-slate-200" role="group">
          {(
            [
              ["list", "📋 قائمة"],
              ["board", "🗓️ لوحة زمنية"],
            ] as const
          ).map(([id, label]) => (
            <ToggleChip key={id} look="segment" chosen={view === id} onClick={() => setView(id)}>
              {label}
            </ToggleChip>
          ))}
        </div>
        {view === "board" && (
          <button
            type="button"
            className={toolButton}
            title="طباعة جدول اليوم على شكل لوحة زمنية (ساعة × صانعة) لتعليقه أو توزيعه على الفريق"
            onClick={print}
          >
            🖨️ طباعة اللوحة
          </button>
        )}
        {tasks.length > 0 && (
          <button
            type="button"
            className="rounded-lg bg-emerald-600 px-3 py-1.5 text-sm font-bold text-white hover:bg-emerald-700"
            title="إنهاء وقبض كل المهام المفتوحة نقداً"
            onClick={() => open({ kind: "bulk" })}
          >
            ⚡ إغلاق مهام اليوم ({tasks.length})
          </button>
        )}
        {selectedDate === today && (
          <button
            type="button"
            className="rounded-lg bg-amber-500 px-3 py-1.5 text-sm font-bold text-[#2a1520] hover:bg-amber-600"
            title="تسجيل خدمة لزبونة جاء بلا موعد والانتقال مباشرة إلى القبض"
            onClick={() => open({ kind: "quick" })}
          >
            ⚡ زبونة مباشرة
          </button>
        )}
        <button type="button" className="rounded-lg bg-primary px-3 py-1.5 text-sm font-bold text-white hover:bg-primary-dark" onClick={() => open({ kind: "new" })}>
          + حجز جديد
        </button>
      </div>
    </div>
  );
}

/** The filtered visits as cards, or the line that says there are none. */
export function VisitList({ page: { list, filters, customerById, visitRows, cardShared, busyId } }: { page: AppointmentsPageState }) {
  if (list.length === 0) {
    return (
      <div className="rounded-xl border border-slate-200 bg-white px-4 py-10 text-center text-slate-500" data-testid="empty-list">
        <div className="text-3xl">📅</div>
        <p>{emptyListText(filters.status)}</p>
      </div>
    );
  }
  return (
    // Keyed by the visits' day: another day's cards are built apart and put in at once.
    <div key={list[0]?.date} className="grid gap-2 lg:grid-cols-2" data-testid="appointment-list">
      {list.map((visit) => (
        <div key={visit.id}>
          <AppointmentCard visit={visit} customer={customerById.get(visit.customer_id)} rows={visitRows.get(visit.id) ?? noRows} day={cardShared} busy={busyId === visit.id} />
        </div>
      ))}
    </div>
  );
}

/** The dialog the page has open, if any, and the checkout's. */
export function PageDialogs({ page }: { page: AppointmentsPageState }) {
  const { dialog, closeDialog, checkout, customerName, closed, tasks, dayServices, setNotice } = page;
  return (
    <>
      {dialog.kind === "new" && <NewBookingDialog onClose={closeDialog} />}
      {dialog.kind === "quick" && (
        <QuickServiceDialog
          onClose={closeDialog}
          onCreated={(visit) => {
            closeDialog();
            checkout.checkout(visit);
          }}
        />
      )}
      {dialog.kind === "edit" && <EditAppointmentDialog visit={dialog.visit} onClose={closeDialog} />}
      {dialog.kind === "undo" && <UndoDialog visit={dialog.visit} customerName={customerName(dialog.visit)} dayClosed={closed === true} onClose={closeDialog} />}
      {dialog.kind === "delete" && <DeleteDialog visit={dialog.visit} customerName={customerName(dialog.visit)} onClose={closeDialog} />}
      {dialog.kind === "bulk" && (
        <BulkCloseDialog
          ids={tasks.map((t) => t.id)}
          total={openTaskTotal(tasks, dayServices)}
          onClose={closeDialog}
          onDone={(done, requested) => {
            closeDialog();
            const short = bulkCloseShortText(done, requested);
            if (short) setNotice({ ok: false, text: short });
          }}
        />
      )}
      {checkout.dialog}
    </>
  );
}

/** The day's board laid out for paper while it is being printed. */
export function BoardForPrint({ page: { printing } }: { page: AppointmentsPageState }) {
  if (!printing) return null;
  return createPortal(
    // Outside the layout, whose height an isolated print takes away; hidden on the screen.
    <div aria-hidden="true" className="invisible h-0 overflow-hidden">
      <PrintableBoard />
    </div>,
    document.body,
  );
}

/** What a card's action came to, until it is closed or its time runs out. */
export function NoticeToast({ page: { notice, setNotice } }: { page: AppointmentsPageState }) {
  if (!notice) return null;
  return (
    <div
      role="status"
      data-testid="page-notice"
      className={`no-print fixed bottom-4 left-1/2 z-40 flex -translate-x-1/2 items-center gap-2 rounded-xl px-4 py-2 text-sm font-bold shadow-lg ${notice.ok ? "bg-emerald-600 text-white" : "bg-amber-100 text-amber-900"}`}
    >
      <span>{notice.ok ? "✅" : "⚠️"}</span>
      <span>{notice.text}</span>
      <button type="button" title="إغلاق الرسالة" aria-label="إغلاق الرسالة" className="px-1 text-lg leading-none" onClick={() => setNotice(null)}>
        ×
      </button>
    </div>
  );
}
