// The revenue and profit report of a period around the selected working day: the period profit's
// figures as tiles, then the barbers, the services, the expenses by category and the payables.
import { useMemo } from "react";
import { exact } from "../core/money";
import { computePeriodProfit } from "../core/profit";
import { formatDateLabel, toLocalIsoDate } from "../core/time";
import { appStore, useAppStore } from "../frame/appStore";
import { FigureTile, PeriodPicker, signTone, useKeyedRead } from "../frame/kit";
import { paidBadge } from "../frame/widgets/Badge";
import { displayNumber, formatMoney, formatMoneyWithOriginal } from "../frame/widgets/formatMoney";
import { printDocument } from "../frame/widgets/printDocument";
import { FailedLine, LoadingLine } from "../frame/widgets/ReadLines";
import { PrintHeader, usePeriodChoice, ReportTitleRow, signed } from "./ReportKit";
import { ReportTable } from "../frame/widgets/ReportTable";
import { barberPerformance, barberTotals, expensesByCategory, netLabel, payablesOfPeriod, topServices } from "./reportFigures";
import { readPeriodReport } from "./reportReads";

const noData = "لا توجد بيانات لهذه الفترة";
// Collections of checkouts' debts made in the period are revenue of the period, and the barbers'
// rewards they paid a cost of it: shown as lines of their own, so the visits' figures stay those of
// the visits and every tile and table adds up.
const collectionsLabel = "تحصيل ديون الزيارات";
const rewardsLabel = "مكافآت التحصيل";
const collectionNote = "الإيرادات = إيراد الزيارات المكتملة + تحصيل ديون الزيارات في الفترة؛ وتُحسب مكافآت التحصيل مع التكاليف.";

export function ReportsPage() {
  const { services, categories, selectedDate, salonName, clock } = useAppStore((s) => ({
    services: s.services,
    categories: s.expenseCategories,
    selectedDate: s.selectedDate,
    salonName: s.salonName,
    clock: s.clock,
  }));
  const { picker, period, range } = usePeriodChoice(toLocalIsoDate(clock.now()), selectedDate, false);
  const load = useKeyedRead(() => readPeriodReport(appStore.getState(), appStore.getState().barbers, range), `${range.from}|${range.to}`);

  const sortedCategories = useMemo(
    () => [...categories].sort((a, b) => (a.sort_order ?? 0) - (b.sort_order ?? 0)),
    [categories],
  );

  return (
    <div className="mx-auto max-w-6xl" data-page-id="reports">
      <ReportTitleRow
        page="reports"
        printLabel="🖨️ طباعة التقرير"
        onPrint={() => printDocument(`${salonName} — تقرير الإيرادات والأرباح`)}
      />
      <PeriodPicker {...picker} />
      {load.state === "loading" && <LoadingLine text="جارٍ تحميل التقرير..." />}
      {load.state === "failed" && <FailedLine onRetry={load.reload} />}
      {load.state === "ready" && (
        <Report
          rows={load.data}
          range={range}
          salonName={salonName}
          services={services}
          categories={sortedCategories}
        />
      )}
    </div>
  );
}

type Rows = Awaited<ReturnType<typeof readPeriodReport>>;

function Report({
  rows,
  range,
  salonName,
  services,
  categories,
}: {
  rows: Rows;
  range: { from: string; to: string };
  salonName: string;
  services: readonly { id: string; name: string }[];
  categories: readonly { id: string; name: string }[];
}) {
  const profit = computePeriodProfit(rows.sums);
  // Every barber who worked in the period, one made inactive since included.
  const counted = rows.sums.barbers.map((b) => ({ id: b.id, name: "name" in b && typeof b.name === "string" ? b.name : "" }));
  const byBarber = barberPerformance(counted, rows.sums.visits, rows.sums.services);
  // The visits' count, revenue and commissions of the tiles (with the collections' line, their
  // revenue and rewards).
  const barberFoot = barberTotals(byBarber);
  const byService = topServices(services, rows.sums.services);
  const byCategory = expensesByCategory(categories, rows.sums.expenses, true);
  const payables = payablesOfPeriod(rows.payables);
  const net = profit.netProfit;
  const collected = profit.debtCollections !== 0 || profit.collectionRewards !== 0;

  return (
    <div className="printable-report" data-testid="report">
      <PrintHeader title={`${salonName} — تقرير`} range={range} />
      <p className="no-print mb-4 text-sm text-slate-600" data-testid="period-line">
        الفترة: {formatDateLabel(range.from)} — {formatDateLabel(range.to)} · {profit.completedCount} موعد مكتمل
      </p>
      {collected && (
        <p className="mb-4 text-sm text-slate-600" data-testid="revenue-note">
          {collectionNote}
        </p>
      )}
      <div className="mb-6 grid grid-cols-2 gap-3 lg:grid-cols-5">
        <FigureTile label="الإيرادات" value={formatMoney(profit.revenue)} icon="💰" />
        {profit.walkInCount > 0 && (
          <>
            <FigureTile label="إيراد الحجوزات المسبقة" value={formatMoney(profit.bookedRevenue)} icon="📅" />
            <FigureTile label={`إيراد الزبونة المباشرة (${displayNumber(profit.walkInCount)})`} value={formatMoney(profit.walkInRevenue)} icon="⚡" />
          </>
        )}
        {collected && <FigureTile label={collectionsLabel} value={formatMoney(profit.debtCollections)} icon="📥" />}
        <FigureTile label="المصروفات" value={formatMoney(profit.totalExpenses)} icon="💸" />
        <FigureTile label="عمولات الصانعات" value={formatMoney(profit.commissions)} icon="💇" />
        {collected && <FigureTile label={rewardsLabel} value={formatMoney(profit.collectionRewards)} icon="🎁" />}
        {profit.baseWages > 0 && <FigureTile label="الأجور الثابتة" value={formatMoney(profit.baseWages)} icon="🧾" />}
        {profit.exchangeDiff !== 0 && (
          <FigureTile
            label="فروقات أسعار الصرف"
            value={signed(profit.exchangeDiff, formatMoney(profit.exchangeDiff))}
            icon="💱"
            tone={signTone(profit.exchangeDiff)}
          />
        )}
        <FigureTile label={netLabel(net)} value={formatMoney(net)} icon={net >= 0 ? "📈" : "📉"} tone={signTone(net)} />
      </div>

      <ReportTable
        testId="barbers-table"
        title="أداء الصانعات"
        columns={["الصانعة", "مواعيد مكتملة", "الإيراد", "العمولة"]}
        rows={[
          ...byBarber.map((l) =>
            l.rest ? [l.name, "—", formatMoney(l.revenue), "—"] : [l.name, displayNumber(l.visits), formatMoney(l.revenue), formatMoney(l.commission)],
          ),
          ...(collected ? [[collectionsLabel, "—", formatMoney(profit.debtCollections), formatMoney(profit.collectionRewards)]] : []),
        ]}
        total={[
          "الإجمالي",
          displayNumber(barberFoot.visits),
          formatMoney(exact(barberFoot.revenue).plus(profit.debtCollections).toNumber()),
          formatMoney(exact(barberFoot.commission).plus(profit.collectionRewards).toNumber()),
        ]}
        empty={noData}
      />
      <ReportTable
        testId="services-table"
        title="الخدمات الأكثر طلباً"
        columns={["الخدمة", "عدد المرات", "الإيراد"]}
        rows={byService.map((l) => [l.name, displayNumber(l.count), formatMoney(l.revenue)])}
        empty={noData}
      />
      <ReportTable
        testId="categories-table"
        title="المصروفات حسب التصنيف"
        columns={["التصنيف", "عدد العمليات", "المجموع"]}
        rows={byCategory.map((l) => [l.name, displayNumber(l.count), formatMoney(l.total)])}
        empty="لا توجد مصروفات لهذه الفترة"
      />
      <ReportTable
        testId="payables-table"
        title="التزامات الصالون (مستحقات علينا)"
        columns={["الجهة", "الوصف", "الإجمالي", "المدفوع", "الباقي", "فرق الصرف", "الحالة"]}
        rows={payables.lines.map((l) => [
          l.row.party_name,
          l.row.description || "—",
          formatMoneyWithOriginal(l.row.amount_syp, l.own, l.currency),
          formatMoneyWithOriginal(l.paidSyp, l.row.paid_amount ?? 0, l.currency),
          formatMoneyWithOriginal(l.restSyp, l.restOwn, l.currency),
          l.diff === 0 ? "—" : <span className={l.diff > 0 ? "text-green-700" : "text-red-700"}>{signed(l.diff, formatMoney(l.diff))}</span>,
          paidBadge(l.row.status),
        ])}
        total={[
          "الإجمالي",
          formatMoney(payables.totalSyp),
          formatMoney(payables.paidSyp),
          formatMoney(payables.restSyp),
          formatMoney(payables.diff),
          "",
        ]}
        totalFirstSpan={2}
        empty="لا توجد التزامات لهذه الفترة"
      />
    </div>
  );
}
