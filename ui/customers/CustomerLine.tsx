// One customer in the page's list: her initial, name (a link to her statement where the user may
// open it), details and counters, and the buttons to edit, archive or take out, and delete.
import type { CustomerRow } from "../core/records";
import { displayNumber, formatMoney } from "../frame/widgets/formatMoney";
import { NameLink } from "../frame/widgets/NameLink";
import { PhoneText } from "../frame/widgets/PhoneText";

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

export function CustomerLine({ customer: c, barberName, finance, mayDelete, unarchiving, onOpenStatement, onEdit, onArchive, onUnarchive, onDelete }: CustomerLineProps) {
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
