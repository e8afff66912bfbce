// The salon's price list: a category filter and one card per active service.
import { useState } from "react";
import type { ServiceRow } from "../core/records";
import { appStore, useAppStore } from "../frame/appStore";
import { AddButton, CardButton, EmptyBox, failureReason, PageHeader, saveFailedText, ToggleChip } from "../frame/kit";
import { askYesNo, showMessage } from "../frame/runtime";
import { displayDuration, displayNumber, formatMoney } from "../frame/widgets/formatMoney";
import { ServiceFormDialog } from "./ServiceFormDialog";
import { OpenCard } from "./OpenCard";

type FormState = { open: false } | { open: true; service?: ServiceRow };

async function deactivate(service: ServiceRow) {
  if (!askYesNo("إيقاف هذه الخدمة؟")) return;
  try {
    await appStore.getState().deleteService(service.id);
  } catch (error) {
    showMessage(`${saveFailedText}\n${failureReason(error)}`);
  }
}

export function ServicesPage() {
  const { services, categories } = useAppStore((s) => ({ services: s.services, categories: s.serviceCategories }));
  const [filter, setFilter] = useState<string | null>(null);
  const [form, setForm] = useState<FormState>({ open: false });
  const shown = filter === null ? services : services.filter((s) => s.category_id === filter);
  const categoryName = new Map(categories.map((c) => [c.id, c.name]));

  return (
    <div data-page-id="services">
      <PageHeader page="services">
        <AddButton label="+ إضافة خدمة" onClick={() => setForm({ open: true })} />
      </PageHeader>
      <div className="mb-4 flex flex-wrap gap-2" data-testid="category-chips">
        <ToggleChip chosen={filter === null} onClick={() => setFilter(null)}>
          الكل
        </ToggleChip>
        {categories.map((c) => (
          <ToggleChip key={c.id} chosen={filter === c.id} onClick={() => setFilter(c.id)}>
            {c.name}
          </ToggleChip>
        ))}
      </div>
      {shown.length === 0 ? (
        <EmptyBox icon="✂️" text="لا توجد خدمات. أضف خدمات الصالون." />
      ) : (
        <div className="grid gap-3 sm:grid-cols-2 xl:grid-cols-3">
          {shown.map((s) => {
            const open = () => setForm({ open: true, service: s });
            const category = s.category_id ? categoryName.get(s.category_id) : undefined;
            return (
              <OpenCard key={s.id} data={{ "data-service": s.name }} hint={`فتح بطاقة الخدمة ${s.name} للتعديل`} onOpen={open}>
                <div className="flex flex-wrap items-center gap-2">
                  <h3 className="font-bold text-slate-800">{s.name}</h3>
                  {category && <span className="rounded-full bg-pink-50 px-2 py-0.5 text-xs text-primary-dark">{category}</span>}
                </div>
                <div className="flex flex-wrap gap-x-4 gap-y-1 text-sm text-slate-600">
                  <span className="font-bold text-slate-800">{formatMoney(s.price, s.currency)}</span>
                  <span>⏱ {displayDuration(s.duration_minutes)}</span>
                  {s.commission_override !== null && s.commission_override !== undefined && (
                    <span>عمولة خاصة: {displayNumber(s.commission_override)}%</span>
                  )}
                </div>
                <div className="mt-auto flex gap-2 pt-1">
                  <CardButton label="تعديل" onClick={open} />
                  <CardButton label="إيقاف" danger onClick={() => void deactivate(s)} />
                </div>
              </OpenCard>
            );
          })}
        </div>
      )}
      {form.open && <ServiceFormDialog service={form.service} onClose={() => setForm({ open: false })} />}
    </div>
  );
}
