// The cash box ledger: its three figures over every row (the database's sums), the type filter, the
// newest rows a page at a time, and the deletion of a row entered by hand.
import { useState } from "react";
import { cashTypeIcons, cashTypeLabels, isCashType, isDerivedCashRow } from "../core/domain";
import type { CashTransactionRow } from "../core/records";
import { appStore } from "../frame/appStore";
import { formatMoney, formatMoneyWithOriginal } from "../frame/widgets/formatMoney";
import { CashEntryDialog } from "./CashEntryDialog";
import { ConfirmDialog } from "./MoneyParts";
import { cashPageSize, readCashBox } from "./moneyReads";
import { cashEmptyText, cashFilterTypes } from "./moneyRules";
import { OpeningBalancesDialog } from "./OpeningBalancesDialog";
import { AddButton, FigureTile, PageHeader, ToggleChip, useKeyedRead } from "../frame/kit";
import { MoreButton } from "../frame/widgets/MoreButton";

const label = (type: string) => (isCashType(type) ? cashTypeLabels[type] : type);
const icon = (type: string) => (isCashType(type) ? cashTypeIcons[type] : "•");
const lineAmount = (row: CashTransactionRow) => formatMoneyWithOriginal(row.amount_syp, row.amount, row.currency);

export function CashBoxPage() {
  const [filter, setFilter] = useState<string | null>(null);
  const [limit, setLimit] = useState(cashPageSize);
  const [version, setVersion] = useState(0);
  const [dialog, setDialog] = useState<"entry" | "opening" | null>(null);
  const [deleting, setDeleting] = useState<CashTransactionRow | null>(null);
  const reload = () => setVersion((v) => v + 1);
  const view = useKeyedRead(() => readCashBox(appStore.getState().adapter, filter, limit), `${filter}|${limit}|${version}`);
  const totals = view.latest?.totals;
  const rows = view.latest?.rows ?? [];

  return (
    <div data-page-id="cash_box">
      <div className="no-print">
        <PageHeader page="cash_box">
          <AddButton label="🏁 الأرصدة الافتتاحية" onClick={() => setDialog("opening")} />
          <AddButton label="+ حركة جديدة" onClick={() => setDialog("entry")} />
        </PageHeader>
        <p className="-mt-2 mb-4 text-sm text-slate-600">
          مسحوبات صاحبة الصالون ورأس المال واسترداد الزبونات وتسوية الصانعات وتوزيع أرباح الشركاء والأرصدة الافتتاحية
        </p>
      </div>
      <div className="mb-4 grid gap-3 sm:grid-cols-3">
        <FigureTile testId="cash-balance" label="الرصيد الحالي" value={totals ? formatMoney(totals.balance) : "…"} tone={totals && totals.balance < 0 ? "bad" : "good"} />
        <FigureTile testId="cash-in" label="إجمالي الوارد" value={totals ? formatMoney(totals.in) : "…"} tone="good" />
        <FigureTile testId="cash-out" label="إجمالي الصادر" value={totals ? formatMoney(totals.out) : "…"} tone="bad" />
      </div>
      <div className="no-print mb-4 flex flex-wrap gap-2" data-testid="cash-filters">
        <ToggleChip chosen={filter === null} onClick={() => { setFilter(null); setLimit(cashPageSize); }}>
          الكل
        </ToggleChip>
        {cashFilterTypes.map((t) => (
          <ToggleChip key={t} chosen={filter === t} onClick={() => { setFilter(t); setLimit(cashPageSize); }}>
            {cashTypeIcons[t]} {cashTypeLabels[t]}
          </ToggleChip>
        ))}
      </div>
      {view.failed && <p role="alert" className="mb-3 text-sm text-red-600">تعذّرت قراءة حركات الصندوق — حاولي مجدداً</p>}
      {view.latest && rows.length === 0 ? (
        <div className="rounded-2xl border border-dashed border-slate-300 bg-white px-4 py-10 text-center text-slate-500" data-testid="cash-empty">
          <div className="mb-2 text-4xl">🗃️</div>
          <p>{cashEmptyText(filter === null ? null : label(filter))}</p>
          <p className="mt-1 text-sm">ابدئي بتسجيل حركة جديدة أو إدخال الأرصدة الافتتاحية</p>
        </div>
      ) : (
        <ul className="flex flex-col gap-2" data-testid="cash-rows">
          {rows.map((row) => {
            const derived = isDerivedCashRow(row);
            const incoming = row.direction === "in";
            return (
              <li key={row.id} data-cash-row={row.type} className={`flex items-center gap-3 rounded-xl border border-slate-200 p-3 ${derived ? "border-dashed bg-slate-50" : "bg-white"}`}>
                <span className={`flex h-9 w-9 shrink-0 items-center justify-center rounded-full ${incoming ? "bg-emerald-100" : "bg-red-100"}`}>{icon(row.type)}</span>
                <div className="min-w-0 flex-1 text-sm">
                  <div className="flex flex-wrap items-center gap-2">
                    <span className="font-bold text-slate-800">{label(row.type)}</span>
                    {derived && (
                      <span className="rounded-full bg-slate-100 px-2 py-0.5 text-xs text-slate-600" title="سطر مشتقّ — يُديره مصدره (موعد/مصروف/سلفة/إغلاق/دين/التزام)">
                        🔒 مشتقّة
                      </span>
                    )}
                    {row.party_name && <span className="text-slate-600">— {row.party_name}</span>}
                  </div>
                  <div className="flex flex-wrap gap-x-3 text-xs text-slate-500">
                    <span dir="ltr">{row.date}</span>
                    {row.period_from && row.period_to && <span>الفترة: {row.period_from} ← {row.period_to}</span>}
                    {row.notes && <span>{row.notes}</span>}
                  </div>
                </div>
                <span className={`shrink-0 font-bold ${incoming ? "text-emerald-600" : "text-red-600"}`}>
                  {incoming ? "+" : "−"}
                  {lineAmount(row)}
                </span>
                {derived ? (
                  <span className="w-8 shrink-0 text-center text-slate-400" title="تُدار من شاشة مصدرها">—</span>
                ) : (
                  <button type="button" className="w-8 shrink-0 rounded-lg hover:bg-red-50" title="حذف الحركة" aria-label="حذف الحركة" onClick={() => setDeleting(row)}>
                    🗑️
                  </button>
                )}
              </li>
            );
          })}
        </ul>
      )}
      {view.latest?.more && (
        <MoreButton onClick={() => setLimit((n) => n + cashPageSize)} />
      )}
      {dialog === "entry" && <CashEntryDialog onClose={() => setDialog(null)} onSaved={reload} />}
      {dialog === "opening" && <OpeningBalancesDialog onClose={() => setDialog(null)} onSaved={reload} />}
      {deleting && (
        <ConfirmDialog
          title="حذف الحركة"
          confirmLabel="نعم، احذفي"
          onClose={() => setDeleting(null)}
          onConfirm={async () => {
            await appStore.getState().deleteCashTransaction(deleting.id);
            reload();
          }}
        >
          هل أنتِ متأكدة من حذف حركة «{label(deleting.type)}» بمبلغ {lineAmount(deleting)}؟{deleting.party_name ? ` (${deleting.party_name})` : ""} لا يمكن التراجع.
        </ConfirmDialog>
      )}
    </div>
  );
}
