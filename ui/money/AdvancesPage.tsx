// Money advanced to barbers: what each still owes, its weekly installments and their collection,
// the whole rest collected at once, editing and deletion.
import { useState, type ReactNode } from "react";
import type { AdvanceInstallmentRow, AdvanceRow } from "../core/records";
import type { AdvanceReturn } from "../core/store";
import { appStore, useAppStore } from "../frame/appStore";
import { AddButton, CancelButton, EmptyBox, FormMessage, PageHeader, refusalLinesAt, SaveButton, useKeyedRead, useSave } from "../frame/kit";
import { formatMoney, formatMoneyWithOriginal } from "../frame/widgets/formatMoney";
import { ModalShell } from "../frame/widgets/ModalShell";
import { MoreButton } from "../frame/widgets/MoreButton";
import { usePagedRows } from "../frame/widgets/usePagedRows";
import { AdvanceFormDialog } from "./AdvanceFormDialog";
import { ConfirmDialog } from "./MoneyParts";
import { readAdvanceCards, readAdvances, type AdvanceCard } from "./moneyReads";

type Form = { open: false } | { open: true; advance?: AdvanceRow };

/** The cards read and drawn at first and at each «عرض المزيد»: about a year's advances; ten years' would make the page slow to open. */
export const advancesPage = 40;
const noCards: AdvanceCard[] = [];

const returnWays: [AdvanceReturn, string][] = [
  ["drawer", "دفعتها نقداً — تدخل الدرج"],
  ["pay", "تُخصم من مستحقاتها — تظهر في كشفها وتُطرح من صرف مستحقاتها"],
];
export const returnWayMissingText = "اختاري كيف سُدّد المبلغ";

/** A collection: how the money came back (into the drawer, or off her pay) is asked before it is written. */
function CollectDialog({ title, children, onCollect, onClose }: { title: string; children: ReactNode; onCollect: (way: AdvanceReturn) => Promise<void>; onClose: () => void }) {
  const [way, setWay] = useState<AdvanceReturn | null>(null);
  const save = useSave(refusalLinesAt.money, [way]);
  const collect = () =>
    save.run(async () => {
      if (way === null) return returnWayMissingText;
      await onCollect(way);
      onClose();
    });
  return (
    <ModalShell title={title} onClose={() => !save.saving && onClose()}>
      <div className="flex flex-col gap-4 text-sm" data-testid="collect-dialog">
        <div className="leading-relaxed text-slate-700">{children}</div>
        <fieldset className="flex flex-col gap-2">
          <legend className="mb-1 font-bold text-slate-800">كيف سُدّد المبلغ؟</legend>
          {returnWays.map(([value, label]) => (
            <label key={value} className="flex items-center gap-2">
              <input type="radio" name="return-way" value={value} checked={way === value} onChange={() => setWay(value)} />
              {label}
            </label>
          ))}
        </fieldset>
        <FormMessage state={save} />
        <div className="flex gap-2">
          <SaveButton save={save} onClick={() => void collect()} label="تأكيد التحصيل" />
          <CancelButton onClick={() => !save.saving && onClose()} />
        </div>
      </div>
    </ModalShell>
  );
}

export function AdvancesPage() {
  const barbers = useAppStore((s) => s.barbers);
  const [version, setVersion] = useState(0);
  const reload = () => setVersion((v) => v + 1);
  const read = useKeyedRead(() => readAdvances(appStore.getState().adapter, advancesPage), String(version));
  const cards = usePagedRows(read.latest?.first ?? noCards, read.latest?.count ?? 0, (offset, limit) => readAdvanceCards(appStore.getState().adapter, offset, limit), advancesPage);
  const remaining = read.latest?.remaining ?? 0;
  const [form, setForm] = useState<Form>({ open: false });
  const [settling, setSettling] = useState<AdvanceRow | null>(null);
  const [collecting, setCollecting] = useState<AdvanceInstallmentRow | null>(null);
  const [deleting, setDeleting] = useState<AdvanceRow | null>(null);
  const nameOf = (id: string) => barbers.find((b) => b.id === id && b.is_active)?.name;

  return (
    <div data-page-id="advances">
      <PageHeader page="advances">
        <span className="text-sm font-bold text-red-600" data-testid="advances-total">إجمالي المتبقي: {formatMoney(remaining)}</span>
        <AddButton label="+ تسجيل سلفة" onClick={() => setForm({ open: true })} />
      </PageHeader>
      {(read.failed || cards.failed) && <p role="alert" className="mb-3 text-sm text-red-600">تعذّرت قراءة السلف — حاولي مجدداً</p>}
      {read.latest && read.latest.count === 0 ? (
        <EmptyBox icon="💵" text="لا توجد سلف مسجلة" />
      ) : (
        <div className="grid gap-3 lg:grid-cols-2">
          {cards.rows.map(({ advance: a, installments: own }) => {
            const settled = a.remaining <= 0;
            const amount = formatMoneyWithOriginal(a.amount_syp, a.amount, a.currency);
            return (
              <article key={a.id} data-advance={nameOf(a.barber_id) ?? "صانعة"} className={`rounded-2xl border p-4 shadow-sm ${settled ? "border-emerald-400 bg-slate-50" : "border-slate-200 bg-white"}`}>
                <div className="flex items-start justify-between gap-2">
                  <div>
                    <h3 className="font-bold text-slate-800">{nameOf(a.barber_id) ?? "صانعة"}</h3>
                    <p className="text-xs text-slate-500">
                      <span dir="ltr">{a.date}</span> · {a.reason ? a.reason : "بدون سبب"}
                    </p>
                  </div>
                  <div className="text-left">
                    <div className="font-bold text-slate-800">{amount}</div>
                    {settled ? <div className="text-xs font-bold text-emerald-600">مسددة ✓</div> : <div className="text-xs font-bold text-red-600">متبقي: {formatMoney(a.remaining)}</div>}
                  </div>
                </div>
                <div className="mt-2 flex gap-2">
                  <button type="button" title="تعديل" aria-label="تعديل" onClick={() => setForm({ open: true, advance: a })}>✏️</button>
                  <button type="button" title="حذف" aria-label="حذف" onClick={() => setDeleting(a)}>🗑️</button>
                </div>
                {!settled && (
                  <div className="mt-2 flex flex-wrap items-center justify-between gap-2 rounded-lg bg-amber-50 p-2 text-xs">
                    <span>{a.deduction_type === "installments" ? "يمكن تحصيل المتبقي كاملاً دفعة واحدة" : "تُسترد دفعة واحدة من أول مستحقات قادمة"}</span>
                    <button type="button" className="rounded-lg bg-primary px-3 py-1 font-bold text-white" onClick={() => setSettling(a)}>
                      تحصيل كامل ({formatMoney(a.remaining)})
                    </button>
                  </div>
                )}
                {own.length > 0 && (
                  <ul className="mt-2 flex flex-col gap-1 text-xs">
                    {own.map((i) => (
                      <li key={i.id} data-installment={i.paid ? "paid" : "open"} className="flex items-center gap-2">
                        <span className={i.paid ? "text-emerald-600" : "text-slate-500"}>{i.paid ? "✓" : "○"}</span>
                        <span>
                          {" قسط "}
                          {formatMoney(i.amount)}
                          {" — "}
                          <span dir="ltr">{i.due_date}</span>
                        </span>
                        {!i.paid && (
                          <button type="button" className="rounded border border-primary px-2 py-0.5 font-bold text-primary" onClick={() => setCollecting(i)}>
                            تحصيل
                          </button>
                        )}
                      </li>
                    ))}
                  </ul>
                )}
              </article>
            );
          })}
        </div>
      )}
      {cards.left > 0 && !cards.busy && <MoreButton onClick={cards.more} />}
      {form.open && <AdvanceFormDialog advance={form.advance} onClose={() => setForm({ open: false })} onSaved={reload} />}
      {settling && (
        <CollectDialog
          title="تحصيل كامل السلفة"
          onClose={() => setSettling(null)}
          onCollect={async (way) => {
            await appStore.getState().settleAdvance(settling.id, way);
            reload();
          }}
        >
          سيتم تحصيل المتبقي من سلفة {nameOf(settling.barber_id) ?? "الصانعة"} وقدره {formatMoney(settling.remaining)} دفعة واحدة، وتُعتبر السلفة مسددة بالكامل.
          {settling.deduction_type === "installments" ? " سيتم تعليم بقية الأقساط كمسددة اليوم." : " هذا هو الطريق الوحيد لتحصيل سلفة «الخصم الكامل»."}
        </CollectDialog>
      )}
      {collecting && (
        <CollectDialog
          title="تحصيل قسط"
          onClose={() => setCollecting(null)}
          onCollect={async (way) => {
            await appStore.getState().payInstallment(collecting.id, way);
            reload();
          }}
        >
          سيتم تحصيل قسط بقيمة {formatMoney(collecting.amount)} مستحق في <span dir="ltr">{collecting.due_date}</span>، ويُطرح من المتبقي على السلفة.
        </CollectDialog>
      )}
      {deleting && (
        <ConfirmDialog
          title="حذف السلفة"
          confirmLabel="نعم، احذف"
          onClose={() => setDeleting(null)}
          onConfirm={async () => {
            await appStore.getState().deleteAdvance(deleting.id);
            reload();
          }}
        >
          هل أنت متأكد من حذف سلفة {formatMoneyWithOriginal(deleting.amount_syp, deleting.amount, deleting.currency)}؟ سيتم حذف الأقساط المرتبطة بها أيضاً، ولا يمكن التراجع عن هذا الإجراء.
        </ConfirmDialog>
      )}
    </div>
  );
}
