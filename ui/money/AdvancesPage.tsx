// Money advanced to barbers: what each still owes, its weekly installments and their collection,
// the whole rest collected at once, editing and deletion.
import { useState } from "react";
import type { AdvanceInstallmentRow, AdvanceRow } from "../core/records";
import { appStore, useAppStore } from "../frame/appStore";
import { AddButton, EmptyBox, idleSave, PageHeader, refusalLinesAt, saveFailedText, SaveGate, useKeyedRead, type SaveState } from "../frame/kit";
import { formatMoney, formatMoneyWithOriginal } from "../frame/widgets/formatMoney";
import { AdvanceFormDialog } from "./AdvanceFormDialog";
import { ConfirmDialog } from "./MoneyParts";
import { readAdvances } from "./moneyReads";
import { advancesShown } from "./moneyRules";

type Form = { open: false } | { open: true; advance?: AdvanceRow };

export function AdvancesPage() {
  const barbers = useAppStore((s) => s.barbers);
  const [version, setVersion] = useState(0);
  const reload = () => setVersion((v) => v + 1);
  const read = useKeyedRead(() => readAdvances(appStore.getState().adapter), String(version));
  const { list, remaining } = advancesShown(read.latest?.advances ?? []);
  const installments = read.latest?.installments ?? [];
  const [form, setForm] = useState<Form>({ open: false });
  const [settling, setSettling] = useState<AdvanceRow | null>(null);
  const [deleting, setDeleting] = useState<AdvanceRow | null>(null);
  const [paying, setPaying] = useState<SaveState>(idleSave);
  const [gate] = useState(() => new SaveGate(setPaying, refusalLinesAt.money));
  const nameOf = (id: string) => barbers.find((b) => b.id === id && b.is_active)?.name;

  // One collection at a time: its buttons are disabled while it runs, and a refusal is shown above the list.
  const collect = (installment: AdvanceInstallmentRow) =>
    void gate.run(() => appStore.getState().payInstallment(installment.id)).then(reload);

  return (
    <div data-page-id="advances">
      <PageHeader page="advances">
        <span className="text-sm font-bold text-red-600" data-testid="advances-total">إجمالي المتبقي: {formatMoney(remaining)}</span>
        <AddButton label="+ تسجيل سلفة" onClick={() => setForm({ open: true })} />
      </PageHeader>
      {read.failed && <p role="alert" className="mb-3 text-sm text-red-600">تعذّرت قراءة السلف — حاولي مجدداً</p>}
      {paying.failure !== null && <p role="alert" className="mb-3 text-sm text-red-600">{paying.refused ? paying.failure : `${saveFailedText} — ${paying.failure}`}</p>}
      {read.latest && list.length === 0 ? (
        <EmptyBox icon="💵" text="لا توجد سلف مسجلة" />
      ) : (
        <div className="grid gap-3 lg:grid-cols-2">
          {list.map((a) => {
            const settled = a.remaining <= 0;
            const own = installments.filter((i) => i.advance_id === a.id);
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
                          <button type="button" disabled={paying.saving} className="rounded border border-primary px-2 py-0.5 font-bold text-primary disabled:opacity-50" onClick={() => collect(i)}>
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
      {form.open && <AdvanceFormDialog advance={form.advance} onClose={() => setForm({ open: false })} onSaved={reload} />}
      {settling && (
        <ConfirmDialog
          title="تحصيل كامل السلفة"
          confirmLabel="تأكيد التحصيل"
          onClose={() => setSettling(null)}
          onConfirm={async () => {
            await appStore.getState().settleAdvance(settling.id);
            reload();
          }}
        >
          سيتم تحصيل المتبقي من سلفة {nameOf(settling.barber_id) ?? "الصانعة"} وقدره {formatMoney(settling.remaining)} دفعة واحدة، وتُعتبر السلفة مسددة بالكامل.
          {settling.deduction_type === "installments" ? " سيتم تعليم بقية الأقساط كمسددة اليوم." : " هذا هو الطريق الوحيد لتحصيل سلفة «الخصم الكامل»."}
        </ConfirmDialog>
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
