// The customers page: active and archived customers with search and paging over the loaded list,
// the walk-in customer's summary, the form, archiving, the guarded deletions, the export, the
// contact import and the birthdays tab. Its state and actions are useCustomersPage's; the parts are
// drawn by CustomersSections, each customer by CustomerLine.
import { BirthdaysPanel } from "./BirthdaysPanel";
import { CustomerList, CustomerTabs, EmptyState, ExportNotice, PageDialogs, PageHeader, Pager, SearchField, WalkInSummary } from "./CustomersSections";
import { useCustomersPage } from "./useCustomersPage";

export function CustomersPage() {
  const page = useCustomersPage();
  return (
    <div data-page-id="customers" className="flex flex-col gap-4">
      <PageHeader page={page} />
      <ExportNotice page={page} />
      <CustomerTabs page={page} />
      {page.tab === "birthdays" ? (
        <BirthdaysPanel />
      ) : (
        <>
          <SearchField page={page} />
          <WalkInSummary page={page} />
          {page.filtered.length === 0 ? <EmptyState page={page} /> : <CustomerList page={page} />}
          {page.filtered.length > 0 && <Pager page={page} />}
        </>
      )}
      <PageDialogs page={page} />
    </div>
  );
}
