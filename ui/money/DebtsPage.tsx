// What customers owe the salon: the debts read a page at a time with the open ones' total summed
// by the database, a manual debt, a repayment at today's rate with its exchange difference, the correction
// of a debt on which nothing was paid, and the deletion of one.
import { useMemo, useState } from "react";
import { barberShares, isSettled, pendingBarberShare } from "../core/debtFigures";
import type { DebtRow } from "../core/records";
import { appStore, useAppStore } from "../frame/appStore";
import { formatMoney } from "../frame/widgets/formatMoney";
import { EditDebtDialog, ManualDebtDialog } from "./DebtDialogs";
import { MoreButton } from "../frame/widgets/MoreButton";
import { DeleteOwedDialog, OwedFilterBar, OwedLine, OwedLineEnd, PayOwedDialog, StatusBadge, useOwedList } from "./OwedParts";
import { readOpenOwedTotal } from "./moneyReads";
import { owedEmptyText } from "./owedRules";
import { AddButton, EmptyBox, PageHeader, useKeyedRead } from "../frame/kit";

type Dialog = { kind: "add" } | { kind: "pay" | "edit" | "delete"; debt: DebtRow } | null;

export function DebtsPage() {
  // The store's open debts are another list after every write of a debt: the page reads again then.
  const { openDebts, customers, barbers } = useAppStore((s) => ({ openDebts: s.openDebts, customers: s.customers, barbers: s.barbers }));
  const list = useOwedList("debt", null, openDebts);
  const header = useKeyedRead(() => readOpenOwedTotal(appStore.getState().adapter, "debts"), list.version).latest;
  const [dialog, setDialog] = useState<Dialog>(null);
  const customerNames = useMemo(() => new Map(customers.map((c) => [c.id, c.name])), [customers]);
  const customerName = (id: string) => customerNames.get(id) ?? "زبونة";
  const barberName = (id: string) => barbers.find((b) => b.id === id && b.is_active)?.name ?? "صانعة";
  const close = () => setDialog(null);

  return (
    <div data-page-id="debts">
      <PageHeader page="debts">
        {header && (
          <span className="text-sm text-slate-600" data-testid="owed-header">
            المستحق: <span className="font-bold text-red-600">{formatMoney(header.total)}</span> · {header.count} دين مفتوح
          </span>
        )}
        <AddButton label="+ تسجيل دين" onClick={() => setDialog({ kind: "add" })} />
      </PageHeader>
      <OwedFilterBar filter={list.filter} onChange={list.setFilter} />
      {list.failed && <p role="alert" className="mb-3 text-sm text-red-600">{list.filter === "paid" ? "تعذّرت قراءة الديون المسددة — حاولي مجدداً" : "تعذّرت قراءة الديون — حاولي مجدداً"}</p>}
      {list.loaded && list.rows.length === 0 ? (
        <EmptyBox icon="🧾" text={owedEmptyText("debt", list.filter)} />
      ) : (
        <ul className="flex flex-col gap-2" data-testid="owed-list">
          {list.rows.map((debt) => {
            const pending = pendingBarberShare(debt);
            const names = barberShares(debt).map((s) => barberName(s.barber_id)).join("، ");
            return (
              <OwedLine key={debt.id} testId={customerName(debt.customer_id)}>
                <div className="min-w-0 flex-1 text-sm">
                  <div className="flex flex-wrap items-center gap-2">
                    <span className="font-bold text-slate-800">{customerName(debt.customer_id)}</span>
                    <StatusBadge kind="debt" paid={isSettled(debt)} />
                  </div>
                  <div className="flex flex-wrap gap-x-3 text-xs text-slate-500">
                    <span dir="ltr">{debt.date}</span>
                    {debt.notes && <span>{debt.notes}</span>}
                  </div>
                  {pending > 0 && (
                    <div className="mt-1 text-xs text-amber-700" data-testid="pending-share">
                      عمولة صانعة معلّقة: {formatMoney(pending)} ({names}) — تُسترد عند السداد
                    </div>
                  )}
                </div>
                <OwedLineEnd
                  kind="debt"
                  row={debt}
                  onPay={() => setDialog({ kind: "pay", debt })}
                  onEdit={() => setDialog({ kind: "edit", debt })}
                  onDelete={() => setDialog({ kind: "delete", debt })}
                />
              </OwedLine>
            );
          })}
        </ul>
      )}
      {list.more && <MoreButton onClick={list.showMore} />}
      {dialog?.kind === "add" && <ManualDebtDialog onClose={close} />}
      {dialog?.kind === "pay" && <PayOwedDialog kind="debt" row={dialog.debt} party={customerName(dialog.debt.customer_id)} onClose={close} onPaid={list.reload} />}
      {dialog?.kind === "edit" && <EditDebtDialog debt={dialog.debt} customer={customerName(dialog.debt.customer_id)} onClose={close} onSaved={list.reload} />}
      {dialog?.kind === "delete" && <DeleteOwedDialog kind="debt" row={dialog.debt} onClose={close} onDeleted={list.reload} />}
    </div>
  );
}
