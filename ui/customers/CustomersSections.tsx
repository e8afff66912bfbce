// The parts of the customers page, each drawn from its state (useCustomersPage): the title with the
// tools, the export's notice, the tabs, the search, the walk-in customer's summary, the list with its
// pager or the empty state, and the open dialog.
import { HelpButton } from "../frame/help/HelpButton";
import { fieldClass } from "../frame/kit";
import { formatMoney } from "../frame/widgets/formatMoney";
import { searchFieldClass } from "../frame/widgets/PhoneText";
import { ContactsImportDialog } from "./ContactsImportDialog";
import { CustomerFormDialog } from "./CustomerFormDialog";
import { ArchiveDialog, BulkDeleteDialog, CustomDeleteDialog, DeleteCustomerDialog } from "./CustomerDialogs";
import { CustomerLine } from "./CustomerLine";
import type { CustomersPageState } from "./useCustomersPage";

type Props = { page: CustomersPageState };

const toolButton = "rounded-lg border border-slate-300 bg-white px-3 py-2 text-sm font-bold text-slate-700 hover:bg-slate-50 disabled:opacity-60";
const primaryButton = "rounded-lg bg-primary px-4 py-2 text-sm font-bold text-white hover:bg-primary-dark";

/** The title and, on the active tab, the deletions (the owner's), the export, the import and a new customer. */
export function PageHeader({ page: { title, tab, isOwner, lists, exporting, runExport, openDialog } }: Props) {
  return (
    <div className="flex flex-wrap items-center gap-2">
      <h1 className="text-2xl font-bold text-primary-dark">{title}</h1>
      <HelpButton section="customers" sectionLabel="قائمة الزبونات" />
      {tab === "active" && (
        <div className="ms-auto flex flex-wrap gap-2">
          {isOwner && lists.registered.length > 0 && (
            <>
              <button type="button" className={toolButton} onClick={() => openDialog({ kind: "custom" })}>
                ✂️ حذف مخصص
              </button>
              <button type="button" className={toolButton} onClick={() => openDialog({ kind: "bulk" })}>
                🗑️ حذف جماعي
              </button>
            </>
          )}
          <button type="button" className={toolButton} disabled={exporting} onClick={runExport}>
            {exporting ? "⏳ جارٍ التصدير…" : "📤 تصدير الزبونات"}
          </button>
          <button type="button" className={toolButton} onClick={() => openDialog({ kind: "import" })}>
            📥 استيراد دفعة
          </button>
          <button type="button" className={primaryButton} onClick={() => openDialog({ kind: "form", customer: null })}>
            + زبونة جديدة
          </button>
        </div>
      )}
    </div>
  );
}

/** Where the export wrote its file, or why it could not. */
export function ExportNotice({ page: { notice, closeNotice } }: Props) {
  if (!notice) return null;
  return (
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
      <button type="button" aria-label="إغلاق" className="px-1 text-lg leading-none" onClick={closeNotice}>
        ×
      </button>
    </div>
  );
}

export function CustomerTabs({ page: { tab, lists, changeTab } }: Props) {
  return (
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
  );
}

export function SearchField({ page: { search, changeSearch } }: Props) {
  return (
    <input
      type="search"
      className={`${fieldClass} ${searchFieldClass(search)}`}
      placeholder="بحث بالاسم أو رقم الهاتف..."
      value={search}
      onChange={(e) => changeSearch(e.target.value)}
    />
  );
}

/** The walk-in customer's visits (and money, for finance), above the active list while nothing is searched. */
export function WalkInSummary({ page: { tab, search, walkIn, finance } }: Props) {
  if (tab !== "active" || search !== "" || !walkIn) return null;
  return (
    <div className="flex flex-wrap items-center gap-3 rounded-xl border border-dashed border-slate-300 bg-slate-50 p-3 text-sm">
      <span className="text-2xl">🚶</span>
      <div className="flex-1">
        <div className="font-bold text-slate-800">{walkIn.name}</div>
        <div className="text-xs text-slate-500">كل الحجوزات التي لم تُربط بزبونة مسجّل</div>
      </div>
      <span className="text-slate-600">{walkIn.visit_count} زيارة</span>
      {finance && <span className="font-bold text-slate-700">{formatMoney(walkIn.total_paid)}</span>}
    </div>
  );
}

/** The shown page of the list, each customer with the buttons her user may press. */
export function CustomerList({ page }: Props) {
  const { shown, barberNames, finance, mayDelete, unarchiving, mayOpenStatement, openStatement, openDialog, unarchive } = page;
  return (
    <ul className="flex flex-col gap-2" aria-label="الزبونات">
      {shown.rows.map((c) => (
        <CustomerLine
          key={c.id}
          customer={c}
          barberName={c.preferred_barber_id ? barberNames.get(c.preferred_barber_id) : undefined}
          finance={finance}
          mayDelete={mayDelete}
          unarchiving={unarchiving === c.id}
          onOpenStatement={mayOpenStatement ? () => openStatement(c.id) : undefined}
          onEdit={() => openDialog({ kind: "form", customer: c })}
          onArchive={() => openDialog({ kind: "archive", customer: c })}
          onUnarchive={() => unarchive(c.id)}
          onDelete={() => openDialog({ kind: "delete", customer: c })}
        />
      ))}
    </ul>
  );
}

/** Which rows are shown of how many, and the buttons to the pages before and after. */
export function Pager({ page: { shown, setPage } }: Props) {
  return (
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
  );
}

/** A search with no match, an empty archive, or no customers yet with the ways to add them. */
export function EmptyState({ page: { tab, searching, openDialog } }: Props) {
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
        <button type="button" className={primaryButton} onClick={() => openDialog({ kind: "import" })}>
          📥 استيراد دفعة من جهات الاتصال
        </button>
        <button type="button" className={toolButton} onClick={() => openDialog({ kind: "form", customer: null })}>
          + إضافة زبونة يدوياً
        </button>
      </div>
    </div>
  );
}

/** The dialog the page has open: the form, the archiving, a deletion, or the import. */
export function PageDialogs({ page: { dialog, closeDialog, free, lists } }: Props) {
  return (
    <>
      {dialog?.kind === "form" && <CustomerFormDialog customer={dialog.customer} onClose={closeDialog} />}
      {dialog?.kind === "archive" && <ArchiveDialog customer={dialog.customer} onClose={closeDialog} />}
      {dialog?.kind === "delete" && <DeleteCustomerDialog customer={dialog.customer} onClose={closeDialog} />}
      {dialog?.kind === "import" && <ContactsImportDialog onClose={closeDialog} />}
      {dialog?.kind === "bulk" && <BulkDeleteDialog freeCount={free.length} onClose={closeDialog} />}
      {dialog?.kind === "custom" && <CustomDeleteDialog free={free} registeredCount={lists.registered.length} onClose={closeDialog} />}
    </>
  );
}
