// The salon's packages as cards: their active services, notes, duration and price.
import { useState } from "react";
import type { PackageRow } from "../core/records";
import { appStore, useAppStore } from "../frame/appStore";
import { AddButton, DialogActions, EmptyBox, FormMessage, PageHeader, useSave } from "../frame/kit";
import { displayDuration, formatMoney, formatMoneyWithOriginal } from "../frame/widgets/formatMoney";
import { ModalShell } from "../frame/widgets/ModalShell";
import { PackageFormDialog } from "./PackageFormDialog";
import { struckListSum } from "./packageForm";
import { OpenCard } from "./OpenCard";

type Dialog = { kind: "none" } | { kind: "form"; pkg?: PackageRow } | { kind: "delete"; pkg: PackageRow };

const counts = new Intl.NumberFormat("ar-SY");

function DeleteDialog({ pkg, onClose }: { pkg: PackageRow; onClose: () => void }) {
  const remove = useSave();
  return (
    <ModalShell title="حذف الباقة" onClose={onClose}>
      <div className="flex flex-col gap-3 text-sm">
        <p className="text-slate-700">هل أنت متأكد من حذف باقة «{pkg.name}»؟ سيتم إخفاؤها من الاختيار.</p>
        <FormMessage state={remove} failedText="تعذّر الحذف — حاولي مجدداً" />
        <DialogActions
          confirmLabel="نعم، احذف"
          busy={remove.saving}
          onConfirm={() =>
            void remove.run(async () => {
              await appStore.getState().deletePackage(pkg.id);
              onClose();
            })
          }
          onCancel={onClose}
        />
      </div>
    </ModalShell>
  );
}

export function PackagesPage() {
  const { packages, items, services } = useAppStore((s) => ({ packages: s.packages, items: s.packageItems, services: s.services }));
  const [dialog, setDialog] = useState<Dialog>({ kind: "none" });
  const active = new Map(services.map((s) => [s.id, s]));
  const activePrices = new Map(services.map((s) => [s.id, s.price]));

  return (
    <div data-page-id="packages">
      <PageHeader page="packages">
        <span className="text-sm text-slate-500">{counts.format(packages.length)} باقة نشطة</span>
        <AddButton label="+ باقة جديدة" onClick={() => setDialog({ kind: "form" })} />
      </PageHeader>
      {packages.length === 0 ? (
        <EmptyBox icon="🎁" text="لا توجد باقات بعد — أنشئ أول باقة تجمع عدة خدمات بسعر مخفض" />
      ) : (
        <div className="grid gap-3 md:grid-cols-2 xl:grid-cols-3">
          {packages.map((p) => {
            const ids = items.filter((i) => i.package_id === p.id).map((i) => i.service_id);
            const struck = struckListSum(p.price, ids, activePrices);
            const open = () => setDialog({ kind: "form", pkg: p });
            return (
              <OpenCard key={p.id} data={{ "data-package": p.name }} hint={`فتح بطاقة الباقة ${p.name} للتعديل`} onOpen={open}>
                <div className="flex items-start justify-between gap-2">
                  <h3 className="font-bold text-slate-800">{p.name}</h3>
                  <div className="flex shrink-0 gap-1">
                    {(
                      [
                        ["✏️", "تعديل", open],
                        ["🗑️", "حذف", () => setDialog({ kind: "delete", pkg: p })],
                      ] as const
                    ).map(([icon, label, act]) => (
                      <button
                        key={label}
                        type="button"
                        title={label}
                        aria-label={label}
                        onClick={(e) => {
                          e.stopPropagation();
                          act();
                        }}
                        className="rounded-lg px-1.5 py-0.5 hover:bg-slate-100"
                      >
                        {icon}
                      </button>
                    ))}
                  </div>
                </div>
                <div className="flex flex-wrap gap-1">
                  {ids.flatMap((id) => {
                    const s = active.get(id);
                    return s ? [<span key={id} className="rounded-full bg-pink-50 px-2 py-0.5 text-xs text-primary-dark">{s.name}</span>] : [];
                  })}
                </div>
                {p.notes && <p className="text-xs text-slate-500">{p.notes}</p>}
                <div className="mt-auto flex flex-wrap items-center justify-between gap-2 border-t border-slate-100 pt-2 text-sm">
                  <span className="text-slate-500">{displayDuration(p.duration_minutes)}</span>
                  <span className="flex flex-wrap items-baseline gap-2" data-testid="package-price">
                    {struck !== null && <s className="text-xs text-slate-400">{formatMoney(struck)}</s>}
                    <b className="text-primary-dark">{formatMoneyWithOriginal(p.price, p.orig_amount, p.currency)}</b>
                  </span>
                </div>
              </OpenCard>
            );
          })}
        </div>
      )}
      {dialog.kind === "form" && <PackageFormDialog pkg={dialog.pkg} onClose={() => setDialog({ kind: "none" })} />}
      {dialog.kind === "delete" && <DeleteDialog pkg={dialog.pkg} onClose={() => setDialog({ kind: "none" })} />}
    </div>
  );
}
