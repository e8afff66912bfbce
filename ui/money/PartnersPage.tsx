// The salon's partners with their shares of the net profit, and below them the distribution of a
// period's net profit among the active ones.
import { useState } from "react";
import type { PartnerRow } from "../core/records";
import { activeShareSum, isActivePartner } from "../core/store/plans/partnerPlan";
import { appStore, useAppStore } from "../frame/appStore";
import { NameLink } from "../frame/widgets/NameLink";
import { ConfirmDialog, report } from "./MoneyParts";
import { PartnerFormDialog } from "./PartnerFormDialog";
import { shareSumLine } from "./partnerRules";
import { ProfitDistributionPanel } from "./ProfitDistributionPanel";
import { AddButton, CardButton, EmptyBox, PageHeader } from "../frame/kit";
import { PhoneText } from "../frame/widgets/PhoneText";

type Form = { open: false } | { open: true; partner?: PartnerRow };

export function PartnersPage() {
  const partners = useAppStore((s) => s.partners);
  const [form, setForm] = useState<Form>({ open: false });
  const [deleting, setDeleting] = useState<PartnerRow | null>(null);
  const sum = shareSumLine(activeShareSum(partners));
  const toggle = (p: PartnerRow) => void report(() => appStore.getState().updatePartner(p.id, { is_active: isActivePartner(p) ? 0 : 1 }));

  return (
    <div data-page-id="partners">
      <div className="no-print">
        <PageHeader page="partners">
          <span className={`text-sm font-bold ${sum.over ? "text-red-600" : "text-slate-600"}`} data-testid="share-sum">
            {sum.text}
          </span>
          <AddButton label="+ إضافة شريك" onClick={() => setForm({ open: true })} />
        </PageHeader>
      </div>
      {partners.length === 0 ? (
        <div data-testid="partners-empty">
          <EmptyBox icon="🤝" text="لا يوجد شركاء بعد" />
          <p className="mt-2 text-center text-sm text-slate-500">أضيفي شريكاً وحدّدي نسبته من صافي الربح ليظهر في التوزيع</p>
        </div>
      ) : (
        <ul className="mb-6 flex flex-col gap-2" data-testid="partner-rows">
          {partners.map((p) => {
            const active = isActivePartner(p);
            return (
              <li key={p.id} data-partner={p.name} className={`flex flex-wrap items-center gap-3 rounded-xl border border-slate-200 p-3 text-sm ${active ? "bg-white" : "border-dashed bg-slate-50"}`}>
                <div className="min-w-0 flex-1">
                  <div className="flex flex-wrap items-center gap-2">
                    <NameLink className="font-bold text-slate-800" hint={`فتح بطاقة الشريك ${p.name} للتعديل`} onOpen={() => setForm({ open: true, partner: p })}>
                      {p.name}
                    </NameLink>
                    <span className="rounded-full bg-pink-100 px-2 py-0.5 text-xs font-bold text-pink-700">{p.share_percent}%</span>
                    {!active && <span className="rounded-full bg-slate-200 px-2 py-0.5 text-xs font-bold text-slate-600">موقوف</span>}
                  </div>
                  {(p.phone || p.notes) && (
                    <div className="mt-1 flex flex-wrap gap-x-3 text-xs text-slate-500">
                      {p.phone && <PhoneText phone={p.phone} />}
                      {p.notes && <span>{p.notes}</span>}
                    </div>
                  )}
                </div>
                <div className="no-print flex gap-2">
                  {active ? (
                    <CardButton label="إيقاف" title="إيقاف الشريك (لا يدخل التوزيع)" onClick={() => toggle(p)} />
                  ) : (
                    <CardButton label="تفعيل" title="تفعيل الشريك" onClick={() => toggle(p)} />
                  )}
                  <CardButton label="✏️" title="تعديل" onClick={() => setForm({ open: true, partner: p })} />
                  <CardButton label="🗑️" title="حذف" danger onClick={() => setDeleting(p)} />
                </div>
              </li>
            );
          })}
        </ul>
      )}
      {partners.some(isActivePartner) && <ProfitDistributionPanel />}
      {form.open && <PartnerFormDialog partner={form.partner} onClose={() => setForm({ open: false })} />}
      {deleting && (
        <ConfirmDialog
          title="حذف الشريك"
          confirmLabel="نعم، احذفي"
          onClose={() => setDeleting(null)}
          onConfirm={() => appStore.getState().deletePartner(deleting.id)}
        >
          هل أنتِ متأكدة من حذف الشريك «{deleting.name}» ({deleting.share_percent}%)؟ تبقى حركات التوزيع السابقة محفوظة في الصندوق. لا يمكن التراجع.
        </ConfirmDialog>
      )}
    </div>
  );
}
