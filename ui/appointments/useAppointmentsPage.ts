// The appointments page's state: the view (cards or board), the dialog open, the passing notice, the
// visit whose card action is running, the printed board, the list's filters, and the cards' actions.
// It answers the header's navigation focus and the booking asked for from elsewhere.
import { useEffect, useMemo, useRef, useState } from "react";
import { hasFinanceAccess } from "../core/access";
import { isRefusal } from "../core/store/refusals";
import { localToday } from "../core/time";
import type { AppointmentRow } from "../core/records";
import { appStore, useAppStore } from "../frame/appStore";
import { refusalLinesAt } from "../frame/kit/refusalLines";
import { failureReason } from "../frame/kit/save";
import { printDocument } from "../frame/widgets/printDocument";
import { useNavFocus } from "../frame/widgets/useNavFocus";
import type { CardCallbacks, CardDay } from "./AppointmentCard";
import { useCheckoutDialog } from "./CheckoutDialog";
import { useBarbersOnLeave, useDayClosed, useDayNames } from "./appointmentReads";
import { assignedNotice } from "./bookingRules";
import type { ListFilters } from "./DayFilters";
import { byFirstId, filteredList, navTarget, openTasks, rowsByVisit } from "./pageRules";

export type PageDialog =
  | { kind: "none" }
  | { kind: "new" }
  | { kind: "quick" }
  | { kind: "bulk" }
  | { kind: "edit" | "undo" | "delete"; visit: AppointmentRow };
export type PageNotice = { ok: boolean; text: string } | null;

const noticeMs = 8000;

/** The working day's page: what it shows and what its buttons and cards do. */
export function useAppointmentsPage() {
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
  const [dialog, setDialog] = useState<PageDialog>({ kind: "none" });
  const [notice, setNotice] = useState<PageNotice>(null);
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

  return {
    appointments,
    dayServices,
    selectedDate,
    today,
    closed,
    away,
    view,
    setView,
    filters,
    setFilters,
    tasks,
    list,
    customerById,
    visitRows,
    cardShared,
    busyId,
    dialog,
    open: (next: PageDialog) => setDialog(next),
    closeDialog: () => setDialog({ kind: "none" }),
    customerName: (visit: AppointmentRow) => customerById.get(visit.customer_id)?.name,
    checkout,
    notice,
    setNotice,
    printing,
    print: () => setPrinting(true),
  };
}

export type AppointmentsPageState = ReturnType<typeof useAppointmentsPage>;
