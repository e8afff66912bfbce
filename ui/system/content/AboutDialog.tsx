// The program's name and running version, and the maker: its logo, its other products, its lines
// of business and its contacts.
import { useState } from "react";
import { useAppStore } from "../../frame/appStore";
import { appTitle, appTitleLatin, makerLogoUrl } from "../../frame/branding";
import { makerAddress, makerContacts, makerServices, makerSlogan } from "../../frame/makerContacts";
import { ModalShell } from "../../frame/widgets/ModalShell";
import { openAboutLink } from "./openLinks";
import { ProductsDialog } from "./ProductsDialog";

export function AboutDialog({ onClose }: { onClose: () => void }) {
  const appVersion = useAppStore((s) => s.appVersion);
  const [productsOpen, setProductsOpen] = useState(false);

  return (
    <>
      <ModalShell title="حول التطبيق" onClose={onClose} wide>
        <div className="flex flex-col gap-4 text-sm">
          <div className="text-center">
            <h3 className="text-lg font-bold text-primary-dark">
              {appTitle} — {appTitleLatin}
            </h3>
            <p className="mt-1 text-slate-600">نظام متكامل لإدارة المواعيد والصانعات والحسابات في صالونات الصانعة.</p>
            <p className="mt-1 text-slate-500">
              الإصدار <span dir="ltr">{appVersion}</span>
            </p>
          </div>

          <div className="flex flex-col items-center gap-2 rounded-2xl bg-gradient-to-br from-[#3B2330] to-[#1d1117] px-4 py-5 text-center text-white">
            <img src={makerLogoUrl} alt="أورفينتا — Orventa" draggable={false} className="h-16 w-16" />
            <div className="font-bold">أورفينتا — Orventa</div>
            <p className="text-xs text-white/75">{makerSlogan}</p>
            <button
              type="button"
              onClick={() => setProductsOpen(true)}
              className="mt-1 rounded-lg bg-white/15 px-4 py-2 font-bold hover:bg-white/25"
            >
              🚀 منتجاتنا الأخرى — استعرضها من هنا
            </button>
          </div>

          <section>
            <h4 className="mb-2 font-bold text-slate-700">خدماتنا</h4>
            <div className="flex flex-wrap gap-2">
              {makerServices.map((service) => (
                <span key={service} className="rounded-full bg-pink-50 px-3 py-1 text-xs text-primary-dark">
                  {service}
                </span>
              ))}
            </div>
          </section>

          <section>
            <h4 className="mb-2 font-bold text-slate-700">تواصل معنا</h4>
            <div className="flex flex-col divide-y divide-slate-100 rounded-xl border border-slate-200">
              {makerContacts.map((contact) => (
                <button
                  key={contact.label}
                  type="button"
                  title={contact.link}
                  onClick={() => void openAboutLink(contact.link)}
                  className="flex items-center justify-between gap-3 px-3 py-2 text-right hover:bg-slate-50"
                >
                  <span>
                    <span aria-hidden="true">{contact.icon}</span> {contact.label}
                  </span>
                  <span dir="ltr" className="text-slate-600">
                    {contact.value}
                  </span>
                </button>
              ))}
              <div className="flex items-center justify-between gap-3 px-3 py-2">
                <span>
                  <span aria-hidden="true">📍</span> العنوان
                </span>
                <span className="text-slate-600">{makerAddress}</span>
              </div>
            </div>
          </section>

          <button
            type="button"
            onClick={onClose}
            className="self-center rounded-lg border border-slate-300 bg-white px-6 py-2 font-bold text-slate-700 hover:bg-slate-50"
          >
            إغلاق
          </button>
        </div>
      </ModalShell>
      {productsOpen && <ProductsDialog onClose={() => setProductsOpen(false)} />}
    </>
  );
}
