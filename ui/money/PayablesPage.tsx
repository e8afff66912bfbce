// What the salon owes suppliers and other creditors: the open payables (the store's) and the paid
// ones (read a page at a time), recording one, paying it at today's rate with its exchange
// difference, correcting and deleting it. A focus from the dashboard opens one payable's edit.
import { useState } from "react";
import { isSettled } from "../core/debtFigures";
import type { PayableRow } from "../core/records";
import { appStore, useAppStore } from "../frame/appStore";
import { formatMoney } from "../frame/widgets/formatMoney";
import { useNavFocus } from "../frame/widgets/useNavFocus";
import { readPayable } from "./moneyReads";
import { MoreButton } from "../frame/widgets/MoreButton";
import { DeleteOwedDialog, OwedFilterBar, OwedLine, OwedLineEnd, PayOwedDialog, StatusBadge, useOwedList } from "./OwedParts";
import { AddPayableDialog, EditPayableDialog } from "./PayableDialogs";
import { openTotal, owedEmptyText } from "./owedRules";
import { AddButton, EmptyBox, PageHeader } from "../frame/kit";

type Dialog = { kind: "add" } | { kind: "pay" | "edit" | "delete"; payable: PayableRow } | null;

export function PayablesPage() {
  const openPayables = useAppStore((s) => s.openPayables);
  const list = useOwedList("payable", openPayables);
  const [dialog, setDialog] = useState<Dialog>(null);
  const header = openTotal(openPayables);
  const close = () => setDialog(null);

  // A focus on a payable: the whole list, and its edit at once; one the data does not hold is dropped.
  useNavFocus("payables", (focus) => {
    const held = openPayables.find((p) => p.id === focus.payableId);
    const open = (payable: PayableRow) => {
      list.setFilter("all");
      setDialog({ kind: "edit", payable });
    };
    if (held) open(held);
    else void readPayable(appStore.getState().adapter, focus.payableId).then((row) => row && open(row), () => undefined);
  });

  return (
    <div data-page-id="payables">
      <PageHeader page="payables">
        <span className="text-sm text-slate-600" data-testid="owed-header">
          المستحق علينا: <span className="font-bold text-orange-600">{formatMoney(header.total)}</span> · {header.count} التزام مفتوح
        </span>
        <AddButton label="+ تسجيل التزام" onClick={() => setDialog({ kind: "add" })} />
      </PageHeader>
      <OwedFilterBar filter={list.filter} onChange={list.setFilter} />
      {list.failed && <p role="alert" className="mb-3 text-sm text-red-600">تعذّرت قراءة الالتزامات المسددة — حاولي مجدداً</p>}
      {list.loaded && list.rows.length === 0 ? (
        <EmptyBox icon="📤" text={owedEmptyText("payable", list.filter)} />
      ) : (
        <ul className="flex flex-col gap-2" data-testid="owed-list">
          {list.rows.map((payable) => (
            <OwedLine key={payable.id} testId={payable.party_name}>
              <div className="min-w-0 flex-1 text-sm">
                <div className="flex flex-wrap items-center gap-2">
                  <span className="font-bold text-slate-800">{payable.party_name}</span>
                  <StatusBadge kind="payable" paid={isSettled(payable)} />
                </div>
                {payable.description && <div className="text-xs text-slate-600">{payable.description}</div>}
                <div className="flex flex-wrap gap-x-3 text-xs text-slate-500">
                  <span>
                    <span dir="ltr">{payable.date}</span>
                    {payable.due_date && (
                      <>
                        {" · استحقاق "}
                        <span dir="ltr">{payable.due_date}</span>
                      </>
                    )}
                  </span>
                  {payable.notes && <span>{payable.notes}</span>}
                </div>
              </div>
              <OwedLineEnd
                kind="payable"
                row={payable}
                onPay={() => setDialog({ kind: "pay", payable })}
                onEdit={() => setDialog({ kind: "edit", payable })}
                onDelete={() => setDialog({ kind: "delete", payable })}
              />
            </OwedLine>
          ))}
        </ul>
      )}
      {list.more && <MoreButton onClick={list.showMore} />}
      {dialog?.kind === "add" && <AddPayableDialog onClose={close} />}
      {dialog?.kind === "pay" && (
        <PayOwedDialog kind="payable" row={dialog.payable} party={dialog.payable.party_name} description={dialog.payable.description} onClose={close} onPaid={list.reload} />
      )}
      {dialog?.kind === "edit" && <EditPayableDialog payable={dialog.payable} onClose={close} onSaved={list.reload} />}
      {dialog?.kind === "delete" && <DeleteOwedDialog kind="payable" row={dialog.payable} party={dialog.payable.party_name} onClose={close} onDeleted={list.reload} />}
    </div>
  );
}
