// The customers page: active and archived customers with search and paging over the loaded list,
// the walk-in customer's summary, the form, archiving, the guarded deletions, the export, the
// contact import and the birthdays tab.
import { useDeferredValue, useMemo, useState } from "react";
import { canAccessPage, hasFinanceAccess } from "../core/access";
import { exportCustomersFile } from "../core/customersExport";
import { walkInCustomerId } from "../core/domain";
import type { CustomerRow } from "../core/records";
import { appStore, useAppStore } from "../frame/appStore";
import { HelpButton } from "../frame/help/HelpButton";
import { fieldClass, useChangeCount, useKeyedRead } from "../frame/kit";
import { displayNumber, formatMoney } from "../frame/widgets/formatMoney";
import { NameLink } from "../frame/widgets/NameLink";
import { BirthdaysPanel } from "./BirthdaysPanel";
import { ContactsImportDialog } from "./ContactsImportDialog";
import { CustomerFormDialog } from "./CustomerFormDialog";
import { ArchiveDialog, BulkDeleteDialog, CustomDeleteDialog, DeleteCustomerDialog } from "./CustomerDialogs";
import { customerLists, customersPage, freeCustomers, matchesCustomerSearch } from "./customerRules";
import { errorMessageText } from "./importRules";
import { PhoneText, searchFieldClass } from "../frame/widgets/PhoneText";

type Tab = "active" | "archived" | "birthdays";
type Dialog =
  | { kind: "form"; customer: CustomerRow | null }
  | { kind: "archive" | "delete"; customer: CustomerRow }
  | { kind: "import" | "bulk" | "custom" };

type ExportNotice = { path: string } | { error: string } | null;

const toolButton = "rounded-lg border border-slate-300 bg-white px-3 py-2 text-sm font-bold text-slate-700 hover:bg-slate-50 disabled:opacity-60";
const primaryButton = "rounded-lg bg-primary px-4 py-2 text-sm font-bold text-white hover:bg-primary-dark";

const noneLinked: ReadonlySet<string> = new Set();

export function CustomersPage() {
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
  const finance = hasFinanceAccess(user);
  const isOwner = user?.role === "owner";
  const mayDelete = isOwner || user?.role === "manager";
  const mayOpenStatement = canAccessPage(user, "customer_statement");

  const source = tab === "archived" ? lists.archived : lists.active;
  const filtered = useMemo(() => (query === "" ? source : source.filter((c) => matchesCustomerSearch(c, query))), [source, query]);
  const shown = customersPage(filtered, page);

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

  return (
    <div data-page-id="customers" className="flex flex-col gap-4">
      <div className="flex flex-wrap items-center gap-2">
        <h1 className="text-2xl font-bold text-primary-dark">{title}</h1>
        <HelpButton section="customers" sectionLabel="قائمة الزبونات" />
        {tab === "active" && (
          <div className="ms-auto flex flex-wrap gap-2">
            {isOwner && lists.registered.length > 0 && (
              <>
                <button type="button" className={toolButton} onClick={() => setDialog({ kind: "custom" })}>
                  ✂️ حذف مخصص
                </button>
                <button type="button" className={toolButton} onClick={() => setDialog({ kind: "bulk" })}>
                  🗑️ حذف جماعي
                </button>
              </>
            )}
            <button type="button" className={toolButton} disabled={exporting} onClick={() => void runExport()}>
              {exporting ? "⏳ جارٍ التصدير…" : "📤 تصدير الزبونات"}
            </button>
            <button type="button" className={toolButton} onClick={() => setDialog({ kind: "import" })}>
              📥 استيراد دفعة
            </button>
            <button type="button" className={primaryButton} onClick={() => setDialog({ kind: "form", customer: null })}>
              + زبونة جديدة
            </button>
          </div>
        )}
      </div>

      {notice && (
        <div
          role="status"
          className={`flex items-start gap-2 rounded-lg border px-3 py-2 text-sm ${
            "path" in notice ? "border-green-200 bg-green-50 text-green-800" : "border-red-200 bg-red-50 text-red-700"
          }`}
        >
          <div className="flex-1">
            {"path" in notice ? (
              <>
                <div>تم تصدير قائمة الزبونات إلى:</div>
                <div dir="ltr" className="break-all text-left font-mono text-xs">
                  {notice.path}
                </div>
              </>
            ) : (
              `تعذّر تصدير الزبونات: ${notice.error}`
            )}
          </div>
          <button type="button" aria-label="إغلاق" className="px-1 text-lg leading-none" onClick={() => setNotice(null)}>
            ×
          </button>
        </div>
      )}

      <div role="tablist" className="flex flex-wrap gap-2">
        {(
          [
            ["active", `النشطون (${lists.active.length})`],
            ["archived", `🗄️ الأرشيف (${lists.archived.length})`],
            ["birthdays", "🎂 أعياد الميلاد"],
          ] as const
        ).map(([id, label]) => (
          <button
            key={id}
            type="button"
            role="tab"
            aria-selected={tab === id}
            onClick={() => changeTab(id)}
            className={`rounded-full px-4 py-1.5 text-sm font-bold ${tab === id ? "bg-primary text-white" : "bg-white text-slate-700 shadow-sm hover:bg-slate-50"}`}
          >
            {label}
          </button>
        ))}
      </div>

      {tab === "birthdays" ? (
        <BirthdaysPanel />
      ) : (
        <>
          <input
            type="search"
            className={`${fieldClass} ${searchFieldClass(search)}`}
            placeholder="بحث بالاسم أو رقم الهاتف..."
            value={search}
            onChange={(e) => {
              setSearch(e.target.value);
              setPage(0);
            }}
          />

          {tab === "active" && search === "" && walkIn && (
            <div className="flex flex-wrap items-center gap-3 rounded-xl border border-dashed border-slate-300 bg-slate-50 p-3 text-sm">
              <span className="text-2xl">🚶</span>
              <div className="flex-1">
                <div className="font-bold text-slate-800">{walkIn.name}</div>
                <div className="text-xs text-slate-500">كل الحجوزات التي لم تُربط بزبونة مسجّل</div>
              </div>
              <span className="text-slate-600">{walkIn.visit_count} زيارة</span>
              {finance && <span className="font-bold text-slate-700">{formatMoney(walkIn.total_paid)}</span>}
            </div>
          )}

          {filtered.length === 0 ? (
            <EmptyState tab={tab} searching={query !== ""} onImport={() => setDialog({ kind: "import" })} onAdd={() => setDialog({ kind: "form", customer: null })} />
          ) : (
            <ul className="flex flex-col gap-2" aria-label="الزبونات">
              {shown.rows.map((c) => (
                <CustomerLine
                  key={c.id}
                  customer={c}
                  barberName={c.preferred_barber_id ? barberNames.get(c.preferred_barber_id) : undefined}
                  finance={finance}
                  mayDelete={mayDelete}
                  unarchiving={unarchiving === c.id}
                  onOpenStatement={
                    mayOpenStatement ? () => navigateTo("customer_statement", { kind: "customer_statement", customerId: c.id }) : undefined
                  }
                  onEdit={() => setDialog({ kind: "form", customer: c })}
                  onArchive={() => setDialog({ kind: "archive", customer: c })}
                  onUnarchive={() => void unarchive(c.id)}
                  onDelete={() => setDialog({ kind: "delete", customer: c })}
                />
              ))}
            </ul>
          )}

          {filtered.length > 0 && (
            <div className="flex flex-wrap items-center justify-between gap-2 text-sm text-slate-600">
              <span>
                عرض {shown.first}–{shown.last} من {shown.total}
              </span>
              {shown.pages > 1 && (
                <div className="flex items-center gap-2">
                  <button type="button" className={toolButton} disabled={shown.page === 0} onClick={() => setPage(shown.page - 1)}>
                    السابق
                  </button>
                  <span>
                    {shown.page + 1} / {shown.pages}
                  </span>
                  <button type="button" className={toolButton} disabled={shown.page >= shown.pages - 1} onClick={() => setPage(shown.page + 1)}>
                    التالي
                  </button>
                </div>
              )}
            </div>
          )}
        </>
      )}

      {dialog?.kind === "form" && <CustomerFormDialog customer={dialog.customer} onClose={() => setDialog(null)} />}
      {dialog?.kind === "archive" && <ArchiveDialog customer={dialog.customer} onClose={() => setDialog(null)} />}
      {dialog?.kind === "delete" && <DeleteCustomerDialog customer={dialog.customer} onClose={() => setDialog(null)} />}
      {dialog?.kind === "import" && <ContactsImportDialog onClose={() => setDialog(null)} />}
      {dialog?.kind === "bulk" && <BulkDeleteDialog freeCount={free.length} onClose={() => setDialog(null)} />}
      {dialog?.kind === "custom" && (
        <CustomDeleteDialog free={free} registeredCount={lists.registered.length} onClose={() => setDialog(null)} />
      )}
    </div>
  );
}

interface CustomerLineProps {
  customer: CustomerRow;
  barberName: string | undefined;
  finance: boolean;
  mayDelete: boolean;
  unarchiving: boolean;
  onOpenStatement?: () => void;
  onEdit: () => void;
  onArchive: () => void;
  onUnarchive: () => void;
  onDelete: () => void;
}

function CustomerLine({ customer: c, barberName, finance, mayDelete, unarchiving, onOpenStatement, onEdit, onArchive, onUnarchive, onDelete }: CustomerLineProps) {
  const archived = !!c.is_archived;
  const vip = !!c.is_vip;
  const details = [
    c.phone ? <PhoneText key="p" phone={c.phone} /> : null,
    barberName ? ` · يفضل: ${barberName}` : null,
    c.email ? ` · ${c.email}` : null,
    c.birthday ? ` · 🎂 ${c.birthday}` : null,
    archived && c.archive_reason ? ` · السبب: ${c.archive_reason}` : null,
    archived && c.archived_at ? ` · أُرشِف في ${c.archived_at.slice(0, 10)}` : null,
  ];
  const small = "rounded-lg px-2 py-1 text-xs font-bold hover:bg-slate-100";
  return (
    <li className="flex flex-wrap items-center gap-3 rounded-xl bg-white p-3 shadow-sm" data-customer-id={c.id}>
      <span
        className={`flex h-10 w-10 shrink-0 items-center justify-center rounded-full text-lg font-bold ${
          archived ? "bg-slate-200 text-slate-500" : vip ? "bg-amber-100 text-amber-700" : "bg-primary/10 text-primary-dark"
        }`}
        aria-hidden="true"
      >
        {c.name.slice(0, 1)}
      </span>
      <div className="min-w-0 flex-1">
        <div className="flex flex-wrap items-center gap-1">
          {vip && <span title="زبونة مميّز">⭐</span>}
          <NameLink onOpen={onOpenStatement} hint={`فتح كشف حساب الزبونة ${c.name}`} className="font-bold text-slate-800">
            {c.name}
          </NameLink>
          {archived && <span className="rounded-full bg-slate-200 px-2 py-0.5 text-xs text-slate-600">مؤرشف</span>}
        </div>
        <div className="truncate text-xs text-slate-500">{details}</div>
      </div>
      <span className="text-xs text-slate-600">{displayNumber(c.visit_count ?? 0)} زيارة</span>
      {finance && <span className="text-xs font-bold text-slate-700">{formatMoney(c.total_paid)}</span>}
      <div className="flex gap-1">
        <button type="button" className={`${small} text-primary`} onClick={onEdit}>
          تعديل
        </button>
        {archived ? (
          <button type="button" className={`${small} text-slate-700`} disabled={unarchiving} onClick={onUnarchive}>
            ↩️ إخراج
          </button>
        ) : (
          <button type="button" className={`${small} text-slate-700`} onClick={onArchive}>
            🗄️ أرشفة
          </button>
        )}
        {mayDelete && (
          <button type="button" className={`${small} text-red-600`} onClick={onDelete}>
            حذف
          </button>
        )}
      </div>
    </li>
  );
}

function EmptyState({ tab, searching, onImport, onAdd }: { tab: Tab; searching: boolean; onImport: () => void; onAdd: () => void }) {
  const box = "rounded-xl bg-white p-8 text-center shadow-sm";
  if (searching) {
    return (
      <div className={box}>
        <div className="text-4xl">👥</div>
        <p className="mt-2 font-bold text-slate-600">لا نتائج</p>
      </div>
    );
  }
  if (tab === "archived") {
    return (
      <div className={box}>
        <div className="text-4xl">🗄️</div>
        <p className="mt-2 font-bold text-slate-700">الأرشيف فارغ</p>
        <p className="mt-1 text-sm text-slate-500">الزبونات اللواتي تؤرشفهنّ ينتقلن إلى هنا بسجلاتهم وعملياتهم كاملة، ويختفين من قوائم الحجز.</p>
      </div>
    );
  }
  return (
    <div className={box}>
      <div className="text-4xl">👥</div>
      <p className="mt-2 font-bold text-slate-700">لا توجد زبونات بعد</p>
      <p className="mt-1 text-sm text-slate-500">أضفهم واحداً واحداً، أو وفّر وقتك واستورد مئات الأسماء دفعةً واحدة من جهات اتصال هاتفك.</p>
      <div className="mt-4 flex flex-wrap justify-center gap-2">
        <button type="button" className={primaryButton} onClick={onImport}>
          📥 استيراد دفعة من جهات الاتصال
        </button>
        <button type="button" className={toolButton} onClick={onAdd}>
          + إضافة زبونة يدوياً
        </button>
      </div>
    </div>
  );
}
