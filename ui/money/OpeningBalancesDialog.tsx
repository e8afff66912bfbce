// The opening balances, entered once at the start: the drawer's first cash, and what the salon owed
// suppliers and was owed by customers and barbers. Each written line leaves the list at once, so a
// save retried after a failure writes only the rest.
import { useRef, useState } from "react";
import { walkInCustomerId } from "../core/domain";
import { localToday } from "../core/time";
import { appStore, useAppStore } from "../frame/appStore";
import { AmountCurrencyField, CancelButton, FormMessage, narrowField, parseTypedNumber, rateFor, refusalLinesAt, SaveButton, useSave } from "../frame/kit";
import { askYesNo } from "../frame/runtime";
import { DateInput } from "../frame/widgets/DateInput";
import { ModalShell } from "../frame/widgets/ModalShell";
import { useCurrencyOptions } from "./MoneyParts";
import { countOpeningCash } from "./moneyReads";
import { conversionLine, openingItemKinds, openingSteps, type OpeningItem, type OpeningKind, type OpeningStep } from "./moneyRules";

export const openingFailedText = "تعذّر حفظ بعض البنود — تحقّقي من المدخلات وحاولي مجدداً";
export const secondOpeningCashQuestion = "سبق تسجيل رصيد افتتاحي للصندوق. هل تريدين تسجيل رصيد افتتاحي آخر؟";
const openingNote = "رصيد افتتاحي";

async function writeStep(step: OpeningStep, date: string): Promise<void> {
  const store = appStore.getState();
  const money = { amount: step.amount, currency: step.currency, exchange_rate: step.rate, date };
  switch (step.kind) {
    case "cash":
      await store.addCashTransaction({ type: "opening_cash", ...money, party_name: openingNote, notes: "رصيد الصندوق عند بدء استخدام النظام" });
      return;
    case "payable":
      await store.addPayable({ party_name: step.name, ...money, notes: openingNote });
      return;
    case "debt":
      await store.addDebt({ customer_id: step.refId, ...money, notes: openingNote });
      return;
    case "advance":
      await store.addAdvance({
        barber_id: step.refId, ...money, deduction_type: "full", installments_count: 1, reason: openingNote,
        notes: "سلفة قائمة عند بدء استخدام النظام", is_opening: true,
      });
  }
}

export function OpeningBalancesDialog({ onClose, onSaved }: { onClose: () => void; onSaved: () => void }) {
  const { barbers, customers, clock, rates } = useAppStore((s) => ({ barbers: s.barbers, customers: s.customers, clock: s.clock, rates: s.exchangeRates }));
  const currencies = useCurrencyOptions();
  const [date, setDate] = useState(() => localToday(clock));
  const [cash, setCash] = useState({ amount: "0", currency: "SYP" });
  const [items, setItems] = useState<OpeningItem[]>([]);
  const nextKey = useRef(1);
  const save = useSave(refusalLinesAt.money, [date, cash, items, rates]);
  const rateOf = (code: string) => rateFor(code, rates);
  const cashValue = parseTypedNumber(cash.amount);
  const cashLine = cashValue !== null && cashValue > 0 ? conversionLine(cashValue, cash.currency, rateOf(cash.currency), false) : null;

  const setItem = (key: number, patch: Partial<OpeningItem>) => setItems((list) => list.map((i) => (i.key === key ? { ...i, ...patch } : i)));
  const addItem = () => setItems((list) => [...list, { key: nextKey.current++, kind: "payable", name: "", refId: "", amount: "0", currency: "SYP" }]);

  const submit = () =>
    save.run(async () => {
      const planned = openingSteps(cash, items, rateOf);
      if (!planned.ok) return planned.message;
      const steps = planned.value;
      if (steps.some((s) => s.kind === "cash") && (await countOpeningCash(appStore.getState().adapter)) > 0 && !askYesNo(secondOpeningCashQuestion)) {
        return null;
      }
      try {
        for (const step of steps) {
          await writeStep(step, date);
          // Written: it leaves the form at once, so a retry never writes it again.
          if (step.kind === "cash") setCash((c) => ({ ...c, amount: "0" }));
          else setItems((list) => list.filter((i) => i.key !== step.key));
        }
      } finally {
        onSaved();
      }
      onClose();
      return null;
    });

  return (
    <ModalShell title="الأرصدة الافتتاحية" onClose={onClose} wide>
      <div className="flex flex-col gap-4 text-sm">
        <p className="leading-relaxed text-slate-600">
          تُدخلين هنا ما كان قائماً قبل بدء استخدام النظام مرة واحدة: رصيد الصندوق، وما عليكِ من التزامات للموردين، وما على الزبونات من ديون، وما على الصانعات من سلف. كل بند يُسجَّل في مكانه الطبيعي موسوماً بـ«رصيد افتتاحي».
        </p>
        <label className="flex flex-col gap-1">
          <span className="font-bold text-slate-700">تاريخ البدء (يُسجَّل به كل بند)</span>
          <DateInput value={date} onChange={setDate} aria-label="تاريخ البدء" />
        </label>
        <section className="rounded-xl border border-slate-200 p-3" data-testid="opening-cash">
          <h3 className="mb-2 font-bold text-slate-800">🏁 رصيد الصندوق الأولي</h3>
          <div className="grid grid-cols-2 gap-3">
            <AmountCurrencyField
              amountLabel="المبلغ"
              placeholder="المبلغ"
              amount={cash.amount}
              currency={cash.currency}
              currencies={currencies}
              onAmountChange={(t) => setCash((c) => ({ ...c, amount: t }))}
              onCurrencyChange={(code) => setCash((c) => ({ ...c, currency: code }))}
            />
          </div>
          {cashLine && <p className="mt-1 text-xs text-slate-600">{cashLine}</p>}
        </section>
        <section className="rounded-xl border border-slate-200 p-3" data-testid="opening-items">
          <div className="mb-2 flex items-center justify-between">
            <h3 className="font-bold text-slate-800">الالتزامات والديون والسلف السابقة</h3>
            <button type="button" className="rounded-lg border border-primary px-3 py-1 text-sm font-bold text-primary hover:bg-pink-50" onClick={addItem}>
              + إضافة بند
            </button>
          </div>
          {items.length === 0 && <p className="text-slate-500">لا بنود — أضيفي ما كان قائماً قبل البدء</p>}
          <ul className="flex flex-col gap-2">
            {items.map((item, index) => (
              <li key={item.key} data-opening-item={index} className="flex flex-wrap items-end gap-2 rounded-lg bg-slate-50 p-2">
                <select
                  aria-label="نوع البند"
                  className={narrowField("w-40")}
                  value={item.kind}
                  onChange={(e) => setItem(item.key, { kind: e.target.value as OpeningKind, name: "", refId: "" })}
                >
                  {(Object.keys(openingItemKinds) as OpeningKind[]).map((k) => (
                    <option key={k} value={k}>
                      {openingItemKinds[k]}
                    </option>
                  ))}
                </select>
                {item.kind === "payable" && (
                  <input aria-label="اسم المورّد / الجهة الدائنة" placeholder="اسم المورّد / الجهة الدائنة" className={narrowField("w-48")} value={item.name} onChange={(e) => setItem(item.key, { name: e.target.value })} />
                )}
                {item.kind === "debt" && (
                  <select aria-label="الزبونة" className={narrowField("w-48")} value={item.refId} onChange={(e) => setItem(item.key, { refId: e.target.value, name: customers.find((c) => c.id === e.target.value)?.name ?? "" })}>
                    <option value="">— اختاري زبونة —</option>
                    {customers.filter((c) => !c.is_archived && c.id !== walkInCustomerId).map((c) => (
                      <option key={c.id} value={c.id}>{c.name}</option>
                    ))}
                  </select>
                )}
                {item.kind === "advance" && (
                  <select aria-label="الصانعة" className={narrowField("w-48")} value={item.refId} onChange={(e) => setItem(item.key, { refId: e.target.value, name: barbers.find((b) => b.id === e.target.value)?.name ?? "" })}>
                    <option value="">— اختاري صانعة —</option>
                    {barbers.filter((b) => b.is_active).map((b) => (
                      <option key={b.id} value={b.id}>{b.name}</option>
                    ))}
                  </select>
                )}
                <input aria-label="المبلغ" placeholder="المبلغ" inputMode="decimal" className={narrowField("w-28")} value={item.amount} onChange={(e) => setItem(item.key, { amount: e.target.value })} />
                <select aria-label="العملة" className={narrowField("w-28")} value={item.currency} onChange={(e) => setItem(item.key, { currency: e.target.value })}>
                  {currencies.map((c) => (
                    <option key={c.code} value={c.code}>{c.name}</option>
                  ))}
                </select>
                <button type="button" className="rounded-lg border border-red-200 px-3 py-2 text-xs font-bold text-red-600 hover:bg-red-50" onClick={() => setItems((list) => list.filter((i) => i.key !== item.key))}>
                  إزالة
                </button>
              </li>
            ))}
          </ul>
        </section>
        <FormMessage state={save} failedText={openingFailedText} />
        <div className="flex gap-2">
          <SaveButton save={save} onClick={() => void submit()} label="حفظ الأرصدة الافتتاحية" savingLabel="جارٍ الحفظ…" />
          <CancelButton onClick={onClose} />
        </div>
      </div>
    </ModalShell>
  );
}
