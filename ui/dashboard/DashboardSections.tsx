// The sections of the home page, each drawn from its day (useDashboard): the tiles with the note on
// what the revenue counts, the maker's products, the quick actions, the day's first visits, the
// barbers, and the open debts and payables.
import { appointmentStatusColors, appointmentStatusLabels, type AppointmentStatus } from "../core/domain";
import { appStore } from "../frame/appStore";
import { formatMoney, formatMoneyWithOriginal } from "../frame/widgets/formatMoney";
import { dayRevenueNote } from "../frame/widgets/revenueNote";
import { CardHead, CardLink, dashboardCard, Lead } from "./DashboardParts";
import { barberVisitCount, customerName, type DashboardTile } from "./dashboardFigures";
import { OwedCard } from "./OwedCard";
import type { DashboardView } from "./useDashboard";

function TileView({ tile, allowed }: { tile: DashboardTile; allowed: boolean }) {
  return (
    <Lead allowed={allowed} page={tile.page} focus={tile.focus} testId="tile" className={`block min-w-0 rounded-xl border border-slate-200 p-3 shadow-sm ${tile.color}`}>
      <span className="flex items-center justify-between gap-1">
        <span className="text-sm font-bold" data-testid="tile-label">
          {tile.label}
        </span>
        <span className="text-lg" aria-hidden>
          {tile.icon}
        </span>
      </span>
      <span className="mt-2 block text-base font-bold whitespace-nowrap" data-testid="tile-value">
        {tile.value}
      </span>
    </Lead>
  );
}

/** The day's tiles, each leading to its page, and for finance users what the revenue counts. */
export function DayTiles({ view: { tiles, finance, may } }: { view: DashboardView }) {
  return (
    <>
      <div className={`grid grid-cols-2 gap-3 md:grid-cols-3 ${finance ? "xl:grid-cols-7" : "xl:grid-cols-6"}`} data-testid="dashboard-tiles">
        {tiles.map((tile) => (
          <TileView key={tile.label} tile={tile} allowed={may(tile.page)} />
        ))}
      </div>
      {finance && (
        <p className="-mt-2 text-xs text-slate-500" data-testid="revenue-note">
          {dayRevenueNote}
        </p>
      )}
    </>
  );
}

/** The maker's other products, opened in their dialog. */
export function ProductsTeaser({ onOpen }: { onOpen: () => void }) {
  return (
    <section className="no-print flex flex-wrap items-center gap-3 rounded-2xl border border-pink-300 bg-pink-50 p-4" data-testid="products-teaser">
      <span className="text-3xl" aria-hidden>
        🚀
      </span>
      <div className="min-w-0 flex-1">
        <h2 className="font-bold text-primary-dark">منتجات أورفينتا الأخرى</h2>
        <p className="text-sm text-slate-600">أنظمة وتطبيقات جديدة لخدمة عملك — اكتشفها دون مغادرة التطبيق.</p>
      </div>
      <button type="button" className="rounded-lg bg-primary px-4 py-2 text-sm font-bold text-white hover:bg-primary-dark" onClick={onOpen}>
        استعرض منتجاتنا
      </button>
    </section>
  );
}

/** A new booking and a new customer, one click away. */
export function QuickActions() {
  return (
    <div className="no-print flex flex-wrap gap-2">
      <button type="button" className="rounded-lg bg-primary px-4 py-2 text-sm font-bold text-white hover:bg-primary-dark" onClick={() => appStore.getState().setPage("appointments")}>
        + حجز جديد
      </button>
      <button type="button" className="rounded-lg border border-primary bg-white px-4 py-2 text-sm font-bold text-primary" onClick={() => appStore.getState().setPage("customers")}>
        + زبونة جديدة
      </button>
    </div>
  );
}

/** The day's first ten visits, each leading to it on the appointments page. */
export function DayVisitsCard({ view: { firstVisits, barberNames, customers, may } }: { view: DashboardView }) {
  return (
    <section className={dashboardCard} data-testid="day-visits">
      <CardHead title="مواعيد اليوم">
        <CardLink allowed={may("appointments")} page="appointments" text="إدارة المواعيد ←" />
      </CardHead>
      {firstVisits.length === 0 ? (
        <p className="text-sm text-slate-500">لا توجد مواعيد لهذا اليوم</p>
      ) : (
        <ul className="flex flex-col gap-1.5">
          {firstVisits.map((v) => {
            const barber = v.barber_id ? barberNames.get(v.barber_id) : undefined;
            const status = v.status as AppointmentStatus;
            return (
              <li key={v.id}>
                <Lead
                  allowed={may("appointments")}
                  page="appointments"
                  focus={{ kind: "appointments", appointmentId: v.id }}
                  testId="visit-row"
                  className="flex w-full items-center gap-2 rounded-lg bg-slate-50 px-3 py-2 text-sm"
                >
                  <span dir="ltr" className="w-12 shrink-0 font-bold text-slate-700">
                    {v.start_time}
                  </span>
                  <span className="min-w-0 flex-1 truncate">
                    {customerName(customers, v.customer_id)}
                    {barber !== undefined && <span className="text-slate-500"> — {barber}</span>}
                  </span>
                  <span className={`shrink-0 rounded-full px-2 py-0.5 text-xs font-bold ${appointmentStatusColors[status] ?? "bg-gray-100 text-gray-600"}`}>
                    {appointmentStatusLabels[status] ?? v.status}
                  </span>
                </Lead>
              </li>
            );
          })}
        </ul>
      )}
    </section>
  );
}

/** The barbers with the day's visits of each, each leading to her statement. */
export function BarbersCard({ view: { barbers, visits, may } }: { view: DashboardView }) {
  return (
    <section className={dashboardCard} data-testid="barbers-card">
      <CardHead title={`الصانعات (${barbers.length})`}>
        <CardLink allowed={may("barber_statement")} page="barber_statement" focus={{ kind: "barber_statement" }} text="ملخّص العمولات ←" />
      </CardHead>
      {barbers.length === 0 ? (
        <p className="text-sm text-slate-500">أضف صانعات للبدء</p>
      ) : (
        <div className="flex flex-wrap gap-2">
          {barbers.map((b) => (
            <Lead
              key={b.id}
              allowed={may("barber_statement")}
              page="barber_statement"
              focus={{ kind: "barber_statement", barberId: b.id }}
              testId="barber-chip"
              className="rounded-full bg-purple-50 px-3 py-1 text-sm text-purple-800"
            >
              {b.name} ({barberVisitCount(visits, b.id)} مواعيد)
            </Lead>
          ))}
        </div>
      )}
    </section>
  );
}

/** The open debts by customer, each leading to her statement; for finance users, when there are any. */
export function DebtsCard({ view: { finance, debts, may } }: { view: DashboardView }) {
  if (!finance || debts.count === 0) return null;
  return (
    <OwedCard
      name="debts"
      title={`🧾 ديون مستحقة (${debts.count})`}
      link={<CardLink allowed={may("debts")} page="debts" text="إدارة الديون ←" />}
      rowTone="bg-amber-50"
      amountTone="text-amber-800"
      rows={debts.groups.map((g) => ({
        key: g.customerId,
        page: "customer_statement",
        focus: { kind: "customer_statement", customerId: g.customerId },
        who: (
          <>
            {g.name} <span className="text-slate-500">({g.count} دين)</span>
          </>
        ),
        amount: formatMoney(g.total),
      }))}
      may={may}
      totalLabel="الإجمالي المستحق"
      total={debts.total}
    />
  );
}

/** The salon's open payables, each leading to it; for finance users, when there are any. */
export function PayablesCard({ view: { finance, payables, may } }: { view: DashboardView }) {
  if (!finance || payables.count === 0) return null;
  return (
    <OwedCard
      name="payables"
      title={`📤 التزامات مستحقة علينا (${payables.count})`}
      link={<CardLink allowed={may("payables")} page="payables" text="إدارة التزامات الصالون ←" />}
      rowTone="bg-slate-50"
      amountTone="text-slate-800"
      rows={payables.lines.map((p) => ({
        key: p.id,
        page: "payables",
        focus: { kind: "payables", payableId: p.id },
        who: (
          <>
            {p.party}
            {p.description && <span className="text-slate-500"> — {p.description}</span>}
          </>
        ),
        amount: formatMoneyWithOriginal(p.balance, p.openOwn, p.currency),
      }))}
      may={may}
      totalLabel="إجمالي الالتزامات"
      total={payables.total}
    />
  );
}
