// The exchange rates with a field to set a new one per currency, as the daily closing and the home
// page show them: one source of rates, one way to change them. A rate that is empty, not a number
// or not above 0 changes nothing and says so; the field keeps what was typed.
import { useState, type ReactNode } from "react";
import { appStore, useAppStore } from "../frame/appStore";
import { FormMessage, narrowField, rateFor, refusalLinesAt, useSave } from "../frame/kit";
import { formatRate } from "../frame/widgets/formatMoney";
import { HintNote } from "../frame/widgets/HintNote";
import { readNewRate } from "./moneyRules";

export function ExchangeRatesCard({ title, hint, className }: { title: ReactNode; hint: ReactNode; className: string }) {
  const { currencies, rates } = useAppStore((s) => ({ currencies: s.currencies, rates: s.exchangeRates }));
  const [newRates, setNewRates] = useState<Record<string, string>>({});
  const save = useSave(refusalLinesAt.money, [newRates]);

  const update = (code: string) =>
    save.run(async () => {
      const reading = readNewRate(newRates[code] ?? "");
      if (!reading.ok) return reading.message;
      await appStore.getState().setExchangeRate(code, reading.value);
      setNewRates((r) => ({ ...r, [code]: "" }));
      return null;
    });

  return (
    <section className={className} data-testid="rates-card">
      <h2 className="mb-2 font-bold text-slate-800">{title}</h2>
      {currencies.filter((c) => !c.is_base).map((c) => (
        <div key={c.code} className="mb-2 flex flex-wrap items-center gap-2 text-sm" data-rate={c.code}>
          <span className="w-24 font-bold">{c.name}</span>
          <span className="w-36 text-slate-600">الحالي: {formatRate(rateFor(c.code, rates) ?? 0)} ل.س</span>
          <input
            aria-label={`سعر جديد ${c.name}`}
            placeholder="سعر جديد"
            inputMode="decimal"
            className={narrowField("w-32 py-1")}
            value={newRates[c.code] ?? ""}
            onChange={(e) => setNewRates((r) => ({ ...r, [c.code]: e.target.value }))}
          />
          <button type="button" disabled={save.saving} className="rounded-lg border border-primary px-3 py-1 font-bold text-primary disabled:opacity-50" onClick={() => void update(c.code)}>
            تحديث
          </button>
        </div>
      ))}
      <FormMessage state={save} />
      <HintNote>{hint}</HintNote>
    </section>
  );
}
