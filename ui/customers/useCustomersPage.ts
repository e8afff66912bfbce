// The customers page's state: the tab, the search and the page of the list over the loaded
// customers, which customers are free of any record (for the owner's deletions), the open dialog,
// the export with its notice, and taking a customer out of the archive.
import { useDeferredValue, useMemo, useState } from "react";
import { canAccessPage, hasFinanceAccess } from "../core/access";
import { exportCustomersFile } from "../core/customersExport";
import { walkInCustomerId } from "../core/domain";
import type { CustomerRow } from "../core/records";
import { appStore, useAppStore } from "../frame/appStore";
import { useChangeCount, useKeyedRead } from "../frame/kit";
import { customerLists, customersPage, freeCustomers, matchesCustomerSearch } from "./customerRules";
import { errorMessageText } from "./importRules";

export type Tab = "active" | "archived" | "birthdays";
export type Dialog =
  | { kind: "form"; customer: CustomerRow | null }
  | { kind: "archive" | "delete"; customer: CustomerRow }
  | { kind: "import" | "bulk" | "custom" };

type ExportNotice = { path: string } | { error: string } | null;

const noneLinked: ReadonlySet<string> = new Set();

export function useCustomersPage() {
  const { customers, barbers, user, unarchiveCustomer, getLinkedCustomerIds, navigateTo } = useAppStore((s) => ({
    customers: s.customers,
    barbers: s.barbers,
    user: s.currentUser,
    unarchiveCustomer: s.unarchiveCustomer,
    getLinkedCustomerIds: s.getLinkedCustomerIds,
    navigateTo: s.navigateTo,
  }));
  const [tab, setTab] = useState<Tab>("active");
  const [search, setSearch] = useState("");
  const [page, setPage] = useState(0);
  const [dialog, setDialog] = useState<Dialog | null>(null);
  const [exporting, setExporting] = useState(false);
  const [notice, setNotice] = useState<ExportNotice>(null);
  const [unarchiving, setUnarchiving] = useState<string | null>(null);
  const query = useDeferredValue(search);

  // Read again whenever the customers change; the last answer stays until the next one comes.
  const linkedRead = useKeyedRead(getLinkedCustomerIds, `${useChangeCount(customers)}|${useChangeCount(getLinkedCustomerIds)}`);
  const linked: ReadonlySet<string> | null = linkedRead.failed ? noneLinked : linkedRead.latest;

  const lists = useMemo(() => customerLists(customers), [customers]);
  const free = useMemo(() => freeCustomers(lists.registered, linked), [lists, linked]);
  const walkIn = customers.find((c) => c.id === walkInCustomerId);
  const barberNames = useMemo(() => new Map(barbers.map((b) => [b.id, b.name])), [barbers]);
  const isOwner = user?.role === "owner";

  const source = tab === "archived" ? lists.archived : lists.active;
  const filtered = useMemo(() => (query === "" ? source : source.filter((c) => matchesCustomerSearch(c, query))), [source, query]);

  const changeTab = (next: Tab) => {
    setTab(next);
    setSearch("");
    setPage(0);
  };

  const runExport = async () => {
    setExporting(true);
    try {
      const path = await exportCustomersFile(appStore);
      setNotice(path === null ? null : { path });
    } catch (e) {
      setNotice({ error: errorMessageText(e) });
    } finally {
      setExporting(false);
    }
  };

  const unarchive = async (id: string) => {
    setUnarchiving(id);
    try {
      await unarchiveCustomer(id);
    } catch {
      // The row stays in the archive; the button can be pressed again.
    } finally {
      setUnarchiving(null);
    }
  };

  const title =
    tab === "active" ? `قائمة الزبونات (${lists.active.length})` : tab === "archived" ? `الأرشيف (${lists.archived.length})` : "🎂 أعياد الميلاد";

  return {
    title,
    tab,
    changeTab,
    lists,
    free,
    walkIn,
    barberNames,
    finance: hasFinanceAccess(user),
    isOwner,
    mayDelete: isOwner || user?.role === "manager",
    mayOpenStatement: canAccessPage(user, "customer_statement"),
    openStatement: (id: string) => navigateTo("customer_statement", { kind: "customer_statement", customerId: id }),
    search,
    /** A new search starts the list again at its first page. */
    changeSearch: (text: string) => {
      setSearch(text);
      setPage(0);
    },
    searching: query !== "",
    filtered,
    shown: customersPage(filtered, page),
    setPage,
    dialog,
    openDialog: setDialog,
    closeDialog: () => setDialog(null),
    exporting,
    runExport: () => void runExport(),
    notice,
    closeNotice: () => setNotice(null),
    unarchiving,
    unarchive: (id: string) => void unarchive(id),
  };
}

export type CustomersPageState = ReturnType<typeof useCustomersPage>;
