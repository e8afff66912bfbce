// The working day's visits as cards or as the board, with the booking, quick-service, edit,
// checkout and correction dialogs and the printed board. The day is the header's. The day's banner,
// the list's filters, the bulk close of the open tasks, the undo and the deletion are the page's own
// (DayFilters, DayDialogs, their rules in pageRules). The page's state and the cards' actions are
// the hook's (useAppointmentsPage); its sections (AppointmentsSections) draw it.
import { BoardForPrint, DayToolbar, NoticeToast, PageDialogs, VisitList } from "./AppointmentsSections";
import { DayBanner, DayFilters } from "./DayFilters";
import { dayKind } from "./pageRules";
import { TimelineBoard } from "./TimelineBoard";
import { useAppointmentsPage } from "./useAppointmentsPage";

export function AppointmentsPage() {
  const page = useAppointmentsPage();
  return (
    <div data-page-id="appointments">
      <div className="no-print">
        <DayToolbar page={page} />
        <DayBanner kind={dayKind(page.selectedDate, page.today, page.closed === true)} day={page.selectedDate} />
        {page.view === "board" ? (
          <TimelineBoard onCheckout={page.checkout.checkout} onCorrect={page.checkout.correct} away={page.away} />
        ) : (
          <>
            <DayFilters visits={page.appointments} filters={page.filters} onChange={page.setFilters} />
            <VisitList page={page} />
          </>
        )}
      </div>
      <PageDialogs page={page} />
      <BoardForPrint page={page} />
      <NoticeToast page={page} />
    </div>
  );
}
