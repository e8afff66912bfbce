// The home page: the selected working day at a glance (its counters and, for finance users, its
// money), the exchange rates, the day's first visits, the barbers, the open debts and payables, and
// the maker's other products. Each tile and row leads to the page behind it when the user may
// open that page; otherwise it is shown plain. Everything but the day's drawer and expenses comes
// from the store's state (useDashboard); its sections (DashboardSections) draw it.
import { useState } from "react";
import { PageTitle } from "../frame/pages/PageTitle";
import { FailedLine } from "../frame/widgets/ReadLines";
import { ExchangeRatesCard } from "../money";
import { ProductsDialog } from "../system";
import { dashboardCard } from "./DashboardParts";
import { BarbersCard, DayTiles, DayVisitsCard, DebtsCard, PayablesCard, ProductsTeaser, QuickActions } from "./DashboardSections";
import { ThemeToggle } from "./ThemeToggle";
import { useDashboard } from "./useDashboard";

export const dayFiguresFailedText = "تعذّر تحميل أرقام اليوم";

export function DashboardPage() {
  const view = useDashboard();
  const [productsOpen, setProductsOpen] = useState(false);
  return (
    <div data-page-id="dashboard" className="flex flex-col gap-4">
      <div className="flex items-start justify-between gap-3">
        <PageTitle page="dashboard" />
        <ThemeToggle />
      </div>

      {view.failed && <FailedLine text={dayFiguresFailedText} onRetry={view.retry} />}

      <DayTiles view={view} />
      <ProductsTeaser onOpen={() => setProductsOpen(true)} />

      {view.finance && (
        <ExchangeRatesCard
          title="💱 أسعار الصرف"
          className={dashboardCard}
          hint="السعر الجديد يسري على العمليات القادمة فقط، ويُحدَّث من هنا أو من الإغلاق اليومي — المصدر واحد."
        />
      )}

      <QuickActions />

      <div className="grid gap-4 lg:grid-cols-2">
        <DayVisitsCard view={view} />
        <BarbersCard view={view} />
        <DebtsCard view={view} />
        <PayablesCard view={view} />
      </div>

      {productsOpen && <ProductsDialog onClose={() => setProductsOpen(false)} />}
    </div>
  );
}
