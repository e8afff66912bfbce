// The working day's visits as cards or as the board, with the booking, quick-service, edit,
// checkout and correction dialogs and the printed board. The day is the header's. The day's banner,
// the list's filters, the bulk close of the open tasks, the undo and the deletion are the page's own
// (DayFilters, DayDialogs, their rules in pageRules).
import { useEffect, useMemo, useRef, useState } from "react";
import { createPortal } from "react-dom";
import { hasFinanceAccess } from "../core/access";
import { isRefusal } from "../core/store/refusals";
import { localToday } from "../core/time";
import type { AppointmentRow, AppointmentServiceRow } from "../core/records";
import { appStore, useAppStore } from "../frame/appStore";
import { refusalLinesAt } from "../frame/kit/refusalLines";
import { failureReason } from "../frame/kit/save";
import { PageTitle } from "../frame/pages/PageTitle";
import { printDocument } from "../frame/widgets/printDocument";
import { useNavFocus } from "../frame/widgets/useNavFocus";
import { AppointmentCard, type CardCallbacks, type CardDay } from "./AppointmentCard";
import { useCheckoutDialog } from "./CheckoutDialog";
import { useBarbersOnLeave, useDayClosed, useDayNames } from "./appointmentReads";
import { assignedNotice } from "./bookingRules";
import { BulkCloseDialog, DeleteDialog, UndoDialog } from "./DayDialogs";
import { DayBanner, DayFilters, type ListFilters } from "./DayFilters";
import { EditAppointmentDialog } from "./EditAppointmentDialog";
import { NewBookingDialog } from "./NewBookingDialog";
import { bulkCloseShortText, byFirstId, dayKind, emptyListText, filteredList, navTarget, openTaskTotal, openTasks, rowsByVisit } from "./pageRules";
import { PrintableBoard } from "./PrintableBoard";
import { QuickServiceDialog } from "./QuickServiceDialog";
import { TimelineBoard } from "./TimelineBoard";
import { ToggleChip } from "../frame/kit";

type Dialog =
  | { kind: "none" }
  | { kind: "new" }
  | { kind: "quick" }
  | { kind: "bulk" }
  | { kind: "edit" | "undo" | "delete"; visit: AppointmentRow };
type Notice = { ok: boolean; text: string } | null;


const noticeMs = 8000;
const noRows: readonly AppointmentServiceRow[] = [];

const toolButton = "rounded-lg border border-slate-200 bg-white px-3 py-1.5 text-sm font-bold text-slate-700 hover:bg-slate-50";

export function AppointmentsPage() {
  const { appointments, dayServices, customers, barbers, selectedDate, clock, salonName, bookingRequestOpen } = useAppStore((s) => ({
    appointments: s.appointments,
    dayServices: s.dayServices,
    customers: s.customers,
    barbers: s.barbers,
    selectedDate: s.selectedDate,
    clock: s.clock,
    salonName: s.salonName,
    bookingRequestOpen: s.bookingRequestOpen,
  }));
  const { currentUser, waTemplates, ownerName, ownerWhatsapp, ownerMobile } = useAppStore((s) => ({
    currentUser: s.currentUser,
    waTemplates: s.waTemplates,
    ownerName: s.ownerName,
    ownerWhatsapp: s.ownerWhatsapp,
    ownerMobile: s.ownerMobile,
  }));
  const names = useDayNames();
  const [view, setView] = useState<"list" | "board">("list");
  const [dialog, setDialog] = useState<Dialog>({ kind: "none" });
  const [notice, setNotice] = useState<Notice>(null);
  const [busyId, setBusyId] = useState<string | null>(null);
  const [printing, setPrinting] = useState(false);
  const [filters, setFilters] = useState<ListFilters>({ source: "all", status: null });
  const today = localToday(clock);
  const checkout = useCheckoutDialog();
  const closed = useDayClosed(selectedDate);
  const away = useBarbersOnLeave(selectedDate);
  const tasks = openTasks(appointments);
  const list = filteredList(appointments, filters.source, filters.status);
  const customerById = useMemo(() => byFirstId(customers), [customers]);
  const visitRows = useMemo(() => rowsByVisit(dayServices), [dayServices]);
  const customerName = (visit: AppointmentRow) => customerById.get(visit.customer_id)?.name;
  const closeDialog = () => setDialog({ kind: "none" });

  useNavFocus("appointments", (focus) => {
    const target = navTarget(focus, appStore.getState().appointments, appStore.getState().currentUser?.role);
    if (!target) return;
    if (target.kind === "filter") setFilters((f) => ({ ...f, status: target.status }));
    else if (target.kind === "edit") setDialog({ kind: "edit", visit: target.visit });
    else if (target.kind === "checkout") checkout.checkout(target.visit);
    else checkout.correct(target.visit);
  });

  useEffect(() => {
    if (!bookingRequestOpen) return;
    setDialog({ kind: "new" });
    appStore.getState().consumeBookingRequest();
  }, [bookingRequestOpen]);

  useEffect(() => {
    if (!notice) return;
    const timer = window.setTimeout(() => setNotice(null), noticeMs);
    return () => window.clearTimeout(timer);
  }, [notice]);

  useEffect(() => {
    if (!printing) return;
    // The board goes once the print has really been made: the desktop shell's print() returns
    // before the page is laid out for paper.
    const done = () => setPrinting(false);
    window.addEventListener("afterprint", done, { once: true });
    printDocument(`${salonName} — لوحة المواعيد ${selectedDate}`, "printing-board");
    return () => window.removeEventListener("afterprint", done);
  }, [printing, salonName, selectedDate]);

  // The cards' actions are made once: a card is drawn again only when its own visit changes. They
  // open the checkout through the dialog's latest handle.
  const checkoutRef = useRef(checkout);
  checkoutRef.current = checkout;
  const awayRef = useRef(away);
  awayRef.current = away;
  const cardActions = useMemo<CardCallbacks>(() => {
    const act = async (visit: AppointmentRow, step: () => Promise<void>) => {
      setBusyId(visit.id);
      try {
        await step();
      } catch (error) {
        setNotice({ ok: false, text: failureReason(error, refusalLinesAt.booking) });
      } finally {
        setBusyId(null);
      }
    };
    return {
      onStatus: (visit, status) => void act(visit, () => appStore.getState().updateAppointmentStatus(visit.id, status)),
      onAssign: (visit, barberId) =>
        void act(visit, async () => {
          await appStore.getState().assignBarber(visit.id, barberId);
          const name = appStore.getState().barbers.find((b) => b.id === barberId)?.name ?? "الصانعة";
          setNotice(assignedNotice(name, awayRef.current?.has(barberId) === true));
        }),
      onAutoAssign: (visit) =>
        void act(visit, async () => {
          try {
            const id = await appStore.getState().autoAssignBarber(visit.id);
            const name = appStore.getState().barbers.find((b) => b.id === id)?.name ?? "الصانعة";
            setNotice(assignedNotice(name, false));
          } catch (error) {
            if (isRefusal(error, "NO_BARBER_FREE")) {
              setNotice({ ok: false, text: refusalLinesAt.autoAssign.NO_BARBER_FREE({ start_time: visit.start_time }) });
            } else {
              setNotice({ ok: false, text: `تعذّر التوزيع التلقائي لخطأ غير متوقع: ${error instanceof Error ? error.message : String(error)}` });
            }
          }
        }),
      onEdit: (visit) => setDialog({ kind: "edit", visit }),
      onCheckout: (visit) => checkoutRef.current.checkout(visit),
      onCorrect: (visit) => checkoutRef.current.correct(visit),
      onUndo: (visit) => setDialog({ kind: "undo", visit }),
      onDelete: (visit) => setDialog({ kind: "delete", visit }),
    };
  }, []);
  const cardShared = useMemo<CardDay>(
    () => ({
      names,
      barbers,
      finance: hasFinanceAccess(currentUser),
      owner: currentUser?.role === "owner",
      waTemplates,
      salonName,
      salonPhone: ownerWhatsapp || ownerMobile,
      ownerName,
      away,
      on: cardActions,
    }),
    [names, barbers, currentUser, waTemplates, salonName, ownerWhatsapp, ownerMobile, ownerName, away, cardActions],
  );

  return (
    <div data-page-id="appointments">
      <div className="no-print">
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
                onClick={() => setPrinting(true)}
              >
                🖨️ طباعة اللوحة
              </button>
            )}
            {tasks.length > 0 && (
              <button
                type="button"
                className="rounded-lg bg-emerald-600 px-3 py-1.5 text-sm font-bold text-white hover:bg-emerald-700"
                title="إنهاء وقبض كل المهام المفتوحة نقداً"
                onClick={() => setDialog({ kind: "bulk" })}
              >
                ⚡ إغلاق مهام اليوم ({tasks.length})
              </button>
            )}
            {selectedDate === today && (
              <button
                type="button"
                className="rounded-lg bg-amber-500 px-3 py-1.5 text-sm font-bold text-[#2a1520] hover:bg-amber-600"
                title="تسجيل خدمة لزبونة جاء بلا موعد والانتقال مباشرة إلى القبض"
                onClick={() => setDialog({ kind: "quick" })}
              >
                ⚡ زبونة مباشرة
              </button>
            )}
            <button type="button" className="rounded-lg bg-primary px-3 py-1.5 text-sm font-bold text-white hover:bg-primary-dark" onClick={() => setDialog({ kind: "new" })}>
              + حجز جديد
            </button>
          </div>
        </div>

        <DayBanner kind={dayKind(selectedDate, today, closed === true)} day={selectedDate} />

        {view === "board" ? (
          <TimelineBoard onCheckout={checkout.checkout} onCorrect={checkout.correct} away={away} />
        ) : (
          <DayFilters visits={appointments} filters={filters} onChange={setFilters} />
        )}
        {view === "board" ? null : list.length === 0 ? (
          <div className="rounded-xl border border-slate-200 bg-white px-4 py-10 text-center text-slate-500" data-testid="empty-list">
            <div className="text-3xl">📅</div>
            <p>{emptyListText(filters.status)}</p>
          </div>
        ) : (
          // Keyed by the visits' day: another day's cards are built apart and put in at once.
          <div key={list[0]?.date} className="grid gap-2 lg:grid-cols-2" data-testid="appointment-list">
            {list.map((visit) => (
              <div key={visit.id}>
                <AppointmentCard visit={visit} customer={customerById.get(visit.customer_id)} rows={visitRows.get(visit.id) ?? noRows} day={cardShared} busy={busyId === visit.id} />
              </div>
            ))}
          </div>
        )}
      </div>

      {dialog.kind === "new" && <NewBookingDialog onClose={() => setDialog({ kind: "none" })} />}
      {dialog.kind === "quick" && (
        <QuickServiceDialog
          onClose={() => setDialog({ kind: "none" })}
          onCreated={(visit) => {
            setDialog({ kind: "none" });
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
      {printing &&
        createPortal(
          // Outside the layout, whose height an isolated print takes away; hidden on the screen.
          <div aria-hidden="true" className="invisible h-0 overflow-hidden">
            <PrintableBoard />
          </div>,
          document.body,
        )}

      {notice && (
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
      )}
    </div>
  );
}
