// The salon's spending on the selected working day, and the list of expense categories.
import { useState } from "react";
import { sumAmounts } from "../core/money";
import type { ExpenseRow } from "../core/records";
import { appStore, useAppStore } from "../frame/appStore";
import { formatMoney, formatMoneyWithOriginal } from "../frame/widgets/formatMoney";
import { ExpenseFormDialog } from "./ExpenseFormDialog";
import { ConfirmDialog, report } from "./MoneyParts";
import { countCategoryUse } from "./moneyReads";
import { readDayExpenses } from "../core/drawerReads";
import { ModalShell } from "../frame/widgets/ModalShell";
import { AddButton, narrowField, PageHeader, useKeyedRead } from "../frame/kit";

type Form = { open: false } | { open: true; expense?: ExpenseRow };
type CategoryDialog = { id: string; name: string; used: number } | null;

export function ExpensesPage() {
  const { date, categories } = useAppStore((s) => ({ date: s.selectedDate, categories: s.expenseCategories }));
  const [version, setVersion] = useState(0);
  const reload = () => setVersion((v) => v + 1);
  const read = useKeyedRead(() => readDayExpenses(appStore.getState().adapter, date), `${date}|${version}`);
  const expenses = read.latest ?? [];
  const [form, setForm] = useState<Form>({ open: false });
  const [deleting, setDeleting] = useState<ExpenseRow | null>(null);
  const [newCategory, setNewCategory] = useState("");
  const [renaming, setRenaming] = useState<{ id: string; name: string } | null>(null);
  const [categoryDialog, setCategoryDialog] = useState<CategoryDialog>(null);
  const categoryName = new Map(categories.map((c) => [c.id, c.name]));
  const total = sumAmounts(expenses.map((e) => e.amount_syp));

  const addCategory = () =>
    void report(async () => {
      const name = newCategory.trim();
      if (name === "") return;
      await appStore.getState().addExpenseCategory(name);
      setNewCategory("");
    });
  const saveRename = () =>
    void report(async () => {
      const current = renaming;
      setRenaming(null);
      if (current && current.name.trim() !== "") await appStore.getState().updateExpenseCategory(current.id, current.name.trim());
    });
  const askDelete = (id: string, name: string) =>
    void report(async () => setCategoryDialog({ id, name, used: await countCategoryUse(appStore.getState().adapter, id) }));

  return (
    <div data-page-id="expenses">
      <PageHeader page="expenses">
        <span className="text-sm font-bold text-red-600" data-testid="expenses-total">مصروفات اليوم: {formatMoney(total)}</span>
        <AddButton label="+ تسجيل مصروف" onClick={() => setForm({ open: true })} />
      </PageHeader>
      <div className="mb-4 flex flex-wrap items-center gap-2" data-testid="expense-categories">
        {categories.map((c) =>
          renaming?.id === c.id ? (
            <span key={c.id} className="flex items-center gap-1">
              <input
                autoFocus
                aria-label="اسم التصنيف"
                className={narrowField("w-36 py-1")}
                value={renaming.name}
                onChange={(e) => setRenaming({ id: c.id, name: e.target.value })}
                onKeyDown={(e) => {
                  if (e.key === "Enter") saveRename();
                  if (e.key === "Escape") setRenaming(null);
                }}
              />
              <button type="button" title="حفظ" aria-label="حفظ" onClick={saveRename}>✓</button>
              <button type="button" title="إلغاء" aria-label="إلغاء" onClick={() => setRenaming(null)}>✕</button>
            </span>
          ) : (
            <span key={c.id} data-category={c.name} className="group flex items-center gap-1 rounded-full border border-slate-300 bg-white px-3 py-1 text-sm">
              {c.name}
              <span className="hidden gap-1 group-hover:flex group-focus-within:flex">
                <button type="button" title="إعادة تسمية" aria-label="إعادة تسمية" onClick={() => setRenaming({ id: c.id, name: c.name })}>✏️</button>
                <button type="button" title="حذف" aria-label="حذف" onClick={() => askDelete(c.id, c.name)}>🗑️</button>
              </span>
            </span>
          ),
        )}
        <input
          aria-label="تصنيف جديد"
          placeholder="تصنيف جديد"
          className={narrowField("w-32 py-1")}
          value={newCategory}
          onChange={(e) => setNewCategory(e.target.value)}
          onKeyDown={(e) => e.key === "Enter" && addCategory()}
        />
        <button type="button" aria-label="إضافة تصنيف" className="rounded-lg border border-primary px-3 py-1 font-bold text-primary" onClick={addCategory}>
          +
        </button>
      </div>
      {read.failed && <p role="alert" className="mb-3 text-sm text-red-600">تعذّرت قراءة المصروفات — حاولي مجدداً</p>}
      {read.latest && expenses.length === 0 ? (
        <div className="rounded-2xl border border-dashed border-slate-300 bg-white px-4 py-10 text-center text-slate-500">
          <div className="mb-2 text-4xl">💸</div>
          <p>لا مصروفات لهذا اليوم</p>
        </div>
      ) : (
        <ul className="flex flex-col gap-2" data-testid="expense-rows">
          {expenses.map((e) => (
            <li key={e.id} data-expense={e.id} className="flex items-center gap-3 rounded-xl border border-slate-200 bg-white p-3 text-sm">
              <div className="min-w-0 flex-1">
                <span className="font-bold text-slate-800">{(e.category_id && categoryName.get(e.category_id)) || "مصروف"}</span>
                {e.beneficiary && <span className="text-slate-600"> — {e.beneficiary}</span>}
                {e.notes && <div className="text-xs text-slate-500">{e.notes}</div>}
              </div>
              <span className="font-bold text-red-600">{formatMoneyWithOriginal(e.amount_syp, e.amount, e.currency)}</span>
              <button type="button" title="تعديل" aria-label="تعديل" onClick={() => setForm({ open: true, expense: e })}>✏️</button>
              <button type="button" title="حذف" aria-label="حذف" onClick={() => setDeleting(e)}>🗑️</button>
            </li>
          ))}
        </ul>
      )}
      {form.open && <ExpenseFormDialog expense={form.expense} date={date} onClose={() => setForm({ open: false })} onSaved={reload} />}
      {deleting && (
        <ConfirmDialog
          title="حذف المصروف"
          confirmLabel="نعم، احذف"
          onClose={() => setDeleting(null)}
          onConfirm={async () => {
            await appStore.getState().deleteExpense(deleting.id);
            reload();
          }}
        >
          هل أنت متأكد من حذف هذا المصروف ({formatMoneyWithOriginal(deleting.amount_syp, deleting.amount, deleting.currency)})؟ لا يمكن التراجع عن هذا الإجراء.
        </ConfirmDialog>
      )}
      {categoryDialog && categoryDialog.used > 0 && (
        <ModalShell title="لا يمكن حذف التصنيف" onClose={() => setCategoryDialog(null)}>
          <div className="flex flex-col gap-4 text-sm">
            <p className="leading-relaxed text-slate-700">
              التصنيف «{categoryDialog.name}» مرتبط بـ {categoryDialog.used} مصروف، لذلك لا يمكن حذفه حفاظاً على سلامة السجلات. يمكنك إعادة تسميته فقط إن أردت.
            </p>
            <div className="flex gap-2">
              <button
                type="button"
                className="rounded-lg bg-primary px-5 py-2 text-sm font-bold text-white"
                onClick={() => {
                  setRenaming({ id: categoryDialog.id, name: categoryDialog.name });
                  setCategoryDialog(null);
                }}
              >
                إعادة تسمية
              </button>
              <button type="button" className="rounded-lg border border-slate-300 px-5 py-2 text-sm font-bold text-slate-700" onClick={() => setCategoryDialog(null)}>
                إغلاق
              </button>
            </div>
          </div>
        </ModalShell>
      )}
      {categoryDialog && categoryDialog.used === 0 && (
        <ConfirmDialog
          title="حذف التصنيف"
          confirmLabel="نعم، احذف"
          onClose={() => setCategoryDialog(null)}
          onConfirm={() => appStore.getState().deleteExpenseCategory(categoryDialog.id)}
        >
          هل أنت متأكد من حذف التصنيف «{categoryDialog.name}»؟ لا يمكن التراجع عن هذا الإجراء.
        </ConfirmDialog>
      )}
    </div>
  );
}

