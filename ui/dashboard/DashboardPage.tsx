// The home page: the selected working day at a glance (its counters and, for finance users, its
// money), the exchange rates, the day's first visits, the barbers, the open debts and payables, and
// the maker's other products. Each tile and row leads to the page behind it when the user may
// open that page; otherwise it is shown plain. Everything but the day's drawer and expenses comes
// from the store's state.
import { FailedLine } from "../frame/widgets/ReadLines";
import { dayRevenueNote } from "../frame/widgets/revenueNote";
import { useMemo, useState, type ReactNode } from "react";
import { canAccessPage, hasFinanceAccess, type PageId } from "../core/access";
import { computeDayFigures, type DayCash } from "../core/dayFigures";
import { appointmentStatusColors, appointmentStatusLabels, type AppointmentStatus } from "../core/domain";
import type { NavFocus } from "../core/store";
import { appStore, useAppStore } from "../frame/appStore";
import { FormMessage, useKeyedRead, useSave } from "../frame/kit";
import { PageTitle } from "../frame/pages/PageTitle";
import { resolveTheme, systemPrefersDark } from "../frame/theme";
import { formatMoney, formatMoneyWithOriginal } from "../frame/widgets/formatMoney";
import { ExchangeRatesCard } from "../money";
import { ProductsDialog } from "../system";
import { barberVisitCount, customerName, dashboardTiles, openDebtsByCustomer, openPayablesList, type DashboardTile } from "./dashboardFigures";
import { readDashboardDay, type DashboardDay } from "./dashboardReads";

export const dayFiguresFailedText = "تعذّر تحميل أرقام اليوم";
const card = "rounded-2xl border border-slate-200 bg-white p-4 shadow-sm";
const noCash: DayCash = { day: { in: 0, out: 0 }, upToDay: { in: 0, out: 0 }, ownClosing: [] };

/** Goes to `page` with `focus` when the user may open it. */
function go(page: PageId, focus?: NavFocus): void {
  appStore.getState().navigateTo(page, focus);
}

/** A button to its page when the user may open it, else the same content shown plain. */
function Lead({ allowed, page, focus, className, children, testId }: {
  allowed: boolean;
  page: PageId;
  focus?: NavFocus;
  className: string;
  children: ReactNode;
  testId?: string;
}) {
  if (!allowed) {
    return (
      <div className={className} data-testid={testId} data-inert="">
        {children}
      </div>
    );
  }
  return (
    <button type="button" data-testid={testId} className={`${className} cursor-pointer text-start hover:ring-2 hover:ring-primary/40 focus-visible:ring-2 focus-visible:ring-primary`} onClick={() => go(page, focus)}>
      {children}
    </button>
  );
}

function CardLink({ allowed, page, focus, text }: { allowed: boolean; page: PageId; focus?: NavFocus; text: string }) {
  if (!allowed) return null;
  return (
    <button type="button" className="text-sm font-bold text-primary hover:underline" onClick={() => go(page, focus)}>
      {text}
    </button>
  );
}

function CardHead({ title, children }: { title: string; children?: ReactNode }) {
  return (
    <div className="mb-3 flex flex-wrap items-center justify-between gap-2">
      <h2 className="font-bold text-slate-800">{title}</h2>
      {children}
    </div>
  );
}

interface OwedRow {
  key: string;
  page: PageId;
  focus: NavFocus;
  who: ReactNode;
  amount: string;
}

/** The open debts or payables: a row each leading to its page, and their total. */
function OwedCard({ name, title, link, rows, may, rowTone, amountTone, totalLabel, total }: {
  name: "debts" | "payables";
  title: string;
  link: ReactNode;
  rows: OwedRow[];
  may: (page: PageId) => boolean;
  rowTone: string;
  amountTone: string;
  totalLabel: string;
  total: number;
}) {
  return (
    <section className={card} data-testid={`${name}-card`}>
      <CardHead title={title}>{link}</CardHead>
      <ul className="flex flex-col gap-1.5">
        {rows.map((row) => (
          <li key={row.key}>
            <Lead
              allowed={may(row.page)}
              page={row.page}
              focus={row.focus}
              testId={`${name === "debts" ? "debt" : "payable"}-row`}
              className={`flex w-full items-center justify-between gap-2 rounded-lg px-3 py-2 text-sm ${rowTone}`}
            >
              <span className="min-w-0 truncate">{row.who}</span>
              <span className={`shrink-0 font-bold ${amountTone}`}>{row.amount}</span>
            </Lead>
          </li>
        ))}
      </ul>
      <div className="mt-3 flex justify-between border-t border-slate-200 pt-2 text-sm font-bold" data-testid={`${name}-total`}>
        <span>{totalLabel}</span>
        <span>{formatMoney(total)}</span>
      </div>
    </section>
  );
}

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

function ThemeToggle() {
  const pref = useAppStore((s) => s.themePref);
  const save = useSave();
  const dark = resolveTheme(pref, systemPrefersDark()) === "dark";
  const label = dark ? "التبديل إلى المظهر الفاتح" : "التبديل إلى المظهر الداكن";
  const word = dark ? "فاتح" : "داكن";
  return (
    <div className="no-print flex flex-col items-end gap-1">
      <button
        type="button"
        title={label}
        // The name a screen reader gives starts with the word on the button.
        aria-label={`${word}: ${label}`}
        disabled={save.saving}
        className="rounded-lg border border-slate-300 bg-white px-3 py-1.5 text-sm font-bold text-slate-700 hover:border-primary disabled:opacity-60"
        onClick={() => void save.run(() => appStore.getState().setThemePref(dark ? "light" : "dark"))}
      >
        {`${dark ? "☀️" : "🌙"} ${word}`}
      </button>
      <FormMessage state={save} />
    </div>
  );
}

export function DashboardPage() {
  const s = useAppStore((st) => ({
    user: st.currentUser,
    date: st.selectedDate,
    visits: st.appointments,
    payments: st.dayPayments,
    services: st.dayServices,
    customers: st.customers,
    barbers: st.barbers,
    debts: st.openDebts,
    payables: st.openPayables,
  }));
  const finance = hasFinanceAccess(s.user);
  const may = (page: PageId) => canAccessPage(s.user, page);
  const [productsOpen, setProductsOpen] = useState(false);

  // The day's drawer and expenses, read again when the day or its visits and payments change.
  const dayKey = `${finance}|${s.date}|${s.visits.map((v) => `${v.id}:${v.status}`).join(",")}|${s.payments.map((p) => p.id).join(",")}`;
  const load = useKeyedRead<DashboardDay | null>(
    () => (finance ? readDashboardDay(appStore.getState().adapter, s.date) : Promise.resolve(null)),
    dayKey,
  );
  const day = load.state === "ready" ? load.data : null;

  const customers = useMemo(() => new Map(s.customers.map((c) => [c.id, c])), [s.customers]);
  const figures = useMemo(
    () =>
      computeDayFigures({
        date: s.date,
        cash: day?.cash ?? noCash,
        expenses: day?.expenses ?? [],
        payments: s.payments,
        visits: s.visits,
        services: s.services,
        customers: s.customers,
      }),
    [s.date, day, s.payments, s.visits, s.services, s.customers],
  );
  const debts = useMemo(() => openDebtsByCustomer(s.debts, customers), [s.debts, customers]);
  const payables = useMemo(() => openPayablesList(s.payables), [s.payables]);
  const tiles = dashboardTiles({ figures, moneyRead: day !== null, openDebtsTotal: debts.total, openPayablesTotal: payables.total, finance });
  const barberNames = new Map(s.barbers.map((b) => [b.id, b.name]));
  const firstVisits = s.visits.filter((v) => v.date === s.date).slice(0, 10);

  return (
    <div data-page-id="dashboard" className="flex flex-col gap-4">
      <div className="flex items-start justify-between gap-3">
        <PageTitle page="dashboard" />
        <ThemeToggle />
      </div>

      {load.state === "failed" && <FailedLine text={dayFiguresFailedText} onRetry={load.reload} />}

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

      <section className="no-print flex flex-wrap items-center gap-3 rounded-2xl border border-pink-300 bg-pink-50 p-4" data-testid="products-teaser">
        <span className="text-3xl" aria-hidden>
          🚀
        </span>
        <div className="min-w-0 flex-1">
          <h2 className="font-bold text-primary-dark">منتجات أورفينتا الأخرى</h2>
          <p className="text-sm text-slate-600">أنظمة وتطبيقات جديدة لخدمة عملك — اكتشفها دون مغادرة التطبيق.</p>
        </div>
        <button type="button" className="rounded-lg bg-primary px-4 py-2 text-sm font-bold text-white hover:bg-primary-dark" onClick={() => setProductsOpen(true)}>
          استعرض منتجاتنا
        </button>
      </section>

      {finance && (
        <ExchangeRatesCard
          title="💱 أسعار الصرف"
          className={card}
          hint="السعر الجديد يسري على العمليات القادمة فقط، ويُحدَّث من هنا أو من الإغلاق اليومي — المصدر واحد."
        />
      )}

      <div className="no-print flex flex-wrap gap-2">
        <button type="button" className="rounded-lg bg-primary px-4 py-2 text-sm font-bold text-white hover:bg-primary-dark" onClick={() => appStore.getState().setPage("appointments")}>
          + حجز جديد
        </button>
        <button type="button" className="rounded-lg border border-primary bg-white px-4 py-2 text-sm font-bold text-primary" onClick={() => appStore.getState().setPage("customers")}>
          + زبونة جديدة
        </button>
      </div>

      <div className="grid gap-4 lg:grid-cols-2">
        <section className={card} data-testid="day-visits">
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

        <section className={card} data-testid="barbers-card">
          <CardHead title={`الصانعات (${s.barbers.length})`}>
            <CardLink allowed={may("barber_statement")} page="barber_statement" focus={{ kind: "barber_statement" }} text="ملخّص العمولات ←" />
          </CardHead>
          {s.barbers.length === 0 ? (
            <p className="text-sm text-slate-500">أضف صانعات للبدء</p>
          ) : (
            <div className="flex flex-wrap gap-2">
              {s.barbers.map((b) => (
                <Lead
                  key={b.id}
                  allowed={may("barber_statement")}
                  page="barber_statement"
                  focus={{ kind: "barber_statement", barberId: b.id }}
                  testId="barber-chip"
                  className="rounded-full bg-purple-50 px-3 py-1 text-sm text-purple-800"
                >
                  {b.name} ({barberVisitCount(s.visits, b.id)} مواعيد)
                </Lead>
              ))}
            </div>
          )}
        </section>

        {finance && debts.count > 0 && (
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
        )}

        {finance && payables.count > 0 && (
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
        )}
      </div>

      {productsOpen && <ProductsDialog onClose={() => setProductsOpen(false)} />}
    </div>
  );
}
