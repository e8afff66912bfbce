// Creating or editing a package: its price in any currency at a locked rate, its duration and the
// services it bundles. Services of the package that were deactivated show as chips to remove.
import { useState } from "react";
import type { PackageRow } from "../core/records";
import { appStore, useAppStore } from "../frame/appStore";
import { AmountCurrencyField, DialogActions, FormMessage, NumberField, parseTypedNumber, TextField, ToggleChip, useKeyedRead, useRate, useSave } from "../frame/kit";
import { formatMoney, formatRate } from "../frame/widgets/formatMoney";
import { ModalShell } from "../frame/widgets/ModalShell";
import { checkPackageForm, listPriceSum, packageFormValues, packageSypPrice, toggleService, type PackageFormValues } from "./packageForm";
import { readServiceNames } from "./staffReads";

const serviceLook = {
  base: "rounded-lg border px-2 py-1.5 text-right",
  on: "border-primary bg-pink-50 font-bold text-primary-dark",
  off: "border-slate-200 bg-white text-slate-700 hover:bg-slate-50",
};

export function PackageFormDialog({ pkg, onClose }: { pkg?: PackageRow; onClose: () => void }) {
  const editing = pkg !== undefined;
  const { services, currencies, items } = useAppStore((s) => ({ services: s.services, currencies: s.currencies, items: s.packageItems }));
  const [v, setV] = useState<PackageFormValues>(() =>
    packageFormValues(pkg, pkg ? items.filter((i) => i.package_id === pkg.id).map((i) => i.service_id) : []),
  );
  const rate = useRate(v.currency);
  const save = useSave(undefined, [v, rate]);
  const set = <K extends keyof PackageFormValues>(key: K, value: PackageFormValues[K]) => setV((old) => ({ ...old, [key]: value }));

  const activePrices = new Map(services.map((s) => [s.id, s.price]));
  const stopped = v.serviceIds.filter((id) => !activePrices.has(id));
  const stoppedNames = useKeyedRead(() => readServiceNames(appStore.getState().adapter, stopped), stopped.join(","));
  const typed = parseTypedNumber(v.price) ?? 0;
  const sypPrice = rate === null ? null : packageSypPrice(typed, rate);
  const currencyName = currencies.find((c) => c.code === v.currency)?.name ?? v.currency;

  const submit = () =>
    save.run(async () => {
      const check = checkPackageForm(v, rate);
      if (!check.ok) return check.message;
      const store = appStore.getState();
      if (pkg) await store.updatePackage(pkg.id, check.record);
      else await store.addPackage(check.record);
      onClose();
      return null;
    });

  return (
    <ModalShell title={editing ? "تعديل الباقة" : "باقة جديدة"} onClose={onClose} wide>
      <div className="flex flex-col gap-4 text-sm">
        <TextField label="اسم الباقة *" value={v.name} autoFocus placeholder="مثال: باقة العريس الكاملة" onChange={(t) => set("name", t)} />
        <div className="grid grid-cols-3 gap-3">
          <AmountCurrencyField
            amountLabel="السعر *"
            amount={v.price}
            currency={v.currency}
            currencies={currencies}
            onAmountChange={(t) => set("price", t)}
            onCurrencyChange={(c) => set("currency", c)}
          />
          <NumberField label="المدة (دقيقة)" value={v.duration} whole onChange={(t) => set("duration", t)} />
        </div>

        {v.currency !== "SYP" &&
          (rate !== null ? (
            <div className="rounded-xl border border-sky-200 bg-sky-50 p-3 text-slate-700" data-testid="rate-box">
              <div>
                سعر الصرف المقفل لـ{currencyName}: <b>{formatRate(rate)} ل.س لكل وحدة</b>
              </div>
              <div>
                السعر المُدخل: <b>{formatMoney(typed, v.currency)}</b>
              </div>
              <div>
                يُسجَّل في الدفتر (ليرة): <b>{formatMoney(sypPrice ?? 0)}</b>
              </div>
              <p className="mt-1 text-xs text-slate-500">
                الليرة السورية هي عملة الدفتر الموحّدة — تُحفظ الباقة بقيمتها بالليرة ويظهر الأصل الأجنبي بين قوسين للعرض فقط.
              </p>
            </div>
          ) : (
            <div className="rounded-xl border border-amber-300 bg-amber-50 p-3 text-amber-800" data-testid="rate-warning">
              لم يُضبط سعر صرف «{currencyName}» بعد. حدّده أولاً (من الصفحة الرئيسية أو الإغلاق اليومي) ثم عُد لحفظ الباقة — وإلا
              ستُسجَّل القيمة الأجنبية كأنها ليرة.
            </div>
          ))}

        <fieldset>
          <legend className="mb-1 font-bold text-slate-700">الخدمات المشمولة *</legend>
          {stopped.length > 0 && (
            <div className="mb-2 flex flex-wrap gap-2" data-testid="stopped-services">
              {(stoppedNames.value ?? []).map((s) => (
                <span key={s.id} className="inline-flex items-center gap-1 rounded-full border border-slate-300 bg-slate-100 px-2 py-0.5 text-xs text-slate-600">
                  {s.name} — موقوفة
                  <button
                    type="button"
                    aria-label={`إزالة ${s.name}`}
                    className="rounded-full px-1 text-slate-500 hover:text-red-600"
                    onClick={() => set("serviceIds", toggleService(v.serviceIds, s.id))}
                  >
                    ✕
                  </button>
                </span>
              ))}
            </div>
          )}
          <div className="grid max-h-48 grid-cols-2 gap-2 overflow-y-auto sm:grid-cols-3" data-testid="package-services">
            {services.map((s) => {
              const chosen = v.serviceIds.includes(s.id);
              return (
                <ToggleChip key={s.id} look={serviceLook} chosen={chosen} onClick={() => set("serviceIds", toggleService(v.serviceIds, s.id))}>
                  <div>{s.name}</div>
                  <div className="text-xs text-slate-500">{formatMoney(s.price, s.currency)}</div>
                </ToggleChip>
              );
            })}
          </div>
        </fieldset>

        {v.serviceIds.length > 0 && (
          <div className="flex flex-wrap gap-x-6 text-slate-700" data-testid="package-sums">
            <span>قيمة الخدمات منفردة: {formatMoney(listPriceSum(v.serviceIds, activePrices))}</span>
            {sypPrice !== null && <span>سعر الباقة: {formatMoney(sypPrice)}</span>}
          </div>
        )}

        <TextField label="ملاحظات" value={v.notes} placeholder="اختياري" onChange={(t) => set("notes", t)} />
        <FormMessage state={save} />
        <DialogActions tone="primary" confirmLabel={editing ? "حفظ التعديلات" : "إنشاء الباقة"} busy={save.saving} onConfirm={() => void submit()} onCancel={onClose} />
      </div>
    </ModalShell>
  );
}
