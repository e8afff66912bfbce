// What the home page shows, as pure functions of the store's state and the day's figures: the tiles
// in their order, the day's first visits, the barbers with their visits, the open debts by customer
// and the open payables.
import type { PageId } from "../core/access";
import type { DayFigures } from "../core/dayFigures";
import { isOpen, owedFigures, restSyp } from "../core/debtFigures";
import { sumAmounts } from "../core/money";
import type { AppointmentRow, CustomerRow, DebtRow, PayableRow } from "../core/records";
import type { NavFocus } from "../core/store";
import { formatMoney } from "../frame/widgets/formatMoney";

export interface DashboardTile {
  label: string;
  value: string;
  icon: string;
  /** Colour classes of the tile. */
  color: string;
  page: PageId;
  focus?: NavFocus;
}

/** Shown in place of a figure that is still being read. */
export const pendingFigure = "…";

const tone = {
  pink: "bg-pink-50 text-primary-dark",
  green: "bg-green-50 text-green-700",
  orange: "bg-orange-50 text-orange-700",
  amber: "bg-amber-50 text-amber-800",
  slate: "bg-slate-50 text-slate-700",
  violet: "bg-violet-50 text-violet-700",
  emerald: "bg-emerald-50 text-emerald-700",
  sky: "bg-sky-50 text-sky-700",
  purple: "bg-purple-50 text-purple-700",
  red: "bg-red-50 text-red-700",
  teal: "bg-teal-50 text-teal-700",
  plain: "bg-white text-slate-800",
} as const;

export interface TileInput {
  figures: DayFigures;
  /** Whether the figures read from the database (net, expenses, drawer) have arrived. */
  moneyRead: boolean;
  openDebtsTotal: number;
  openPayablesTotal: number;
  finance: boolean;
}

/** The six counters, then, with finance access, the seven money tiles. */
export function dashboardTiles({ figures: f, moneyRead, openDebtsTotal, openPayablesTotal, finance }: TileInput): DashboardTile[] {
  const tiles: DashboardTile[] = [
    { label: "مواعيد اليوم", value: String(f.appointments), icon: "📅", color: tone.pink, page: "appointments" },
    { label: "مكتملة", value: String(f.completed), icon: "✅", color: tone.green, page: "appointments", focus: { kind: "appointments", status: "completed" } },
    { label: "قيد التنفيذ", value: String(f.inProgress), icon: "⏳", color: tone.orange, page: "appointments", focus: { kind: "appointments", status: "in_progress" } },
    { label: "بالانتظار", value: String(f.waiting), icon: "🕐", color: tone.amber, page: "appointments" },
    { label: "ملغاة / لم تحضر", value: String(f.cancelledOrNoShow), icon: "🚫", color: tone.slate, page: "appointments", focus: { kind: "appointments", status: "cancelled" } },
    { label: "زبوناتٌ جدد اليوم", value: String(f.newCustomersToday), icon: "🌸", color: tone.violet, page: "customers" },
  ];
  if (!finance) return tiles;
  const read = (amount: number) => (moneyRead ? formatMoney(amount) : pendingFigure);
  tiles.push(
    { label: "إيراد اليوم", value: formatMoney(f.revenue), icon: "💰", color: tone.emerald, page: "closing" },
    { label: "صافي اليوم", value: read(f.netOfDay), icon: "⚖️", color: moneyRead && f.netOfDay < 0 ? tone.red : tone.sky, page: "cash_box" },
    { label: "عمولات الصانعات", value: formatMoney(f.commissions), icon: "💇", color: tone.purple, page: "barber_statement", focus: { kind: "barber_statement" } },
    { label: "مصروفات اليوم", value: read(f.expensesToday), icon: "💸", color: tone.red, page: "expenses" },
    { label: "نقد الدرج المتوقع", value: read(f.expectedDrawer), icon: "🗄️", color: tone.teal, page: "closing" },
    { label: "ديون مستحقة", value: formatMoney(openDebtsTotal), icon: "🧾", color: tone.amber, page: "debts" },
    { label: "التزامات علينا", value: formatMoney(openPayablesTotal), icon: "📤", color: tone.plain, page: "payables" },
  );
  return tiles;
}

/** The name of a customer, or "زبونة" when she is not found. */
export function customerName(customers: ReadonlyMap<string, Pick<CustomerRow, "name">>, id: string | null | undefined): string {
  return (id ? customers.get(id)?.name : undefined) ?? "زبونة";
}

export interface DebtGroup {
  customerId: string;
  name: string;
  count: number;
  total: number;
}

export interface OpenDebts {
  /** The largest groups first, at most `limit`. */
  groups: DebtGroup[];
  count: number;
  total: number;
}

/** The open debts by customer, the largest sum first. */
export function openDebtsByCustomer(
  debts: readonly DebtRow[],
  customers: ReadonlyMap<string, Pick<CustomerRow, "name">>,
  limit = 8,
): OpenDebts {
  const open = debts.filter(isOpen);
  const byCustomer = new Map<string, number[]>();
  for (const d of open) byCustomer.set(d.customer_id, [...(byCustomer.get(d.customer_id) ?? []), restSyp(d)]);
  const groups = [...byCustomer.entries()]
    .map(([customerId, balances]) => ({ customerId, name: customerName(customers, customerId), count: balances.length, total: sumAmounts(balances) }))
    .sort((a, b) => b.total - a.total);
  return { groups: groups.slice(0, limit), count: open.length, total: sumAmounts(groups.map((g) => g.total)) };
}

export interface PayableLine {
  id: string;
  party: string;
  description: string | null;
  /** The open balance in SYP, with the open amount in the payable's own currency. */
  balance: number;
  openOwn: number;
  currency: string;
}

export interface OpenPayables {
  /** The first `limit` open payables in the store's order. */
  lines: PayableLine[];
  count: number;
  total: number;
}

export function openPayablesList(payables: readonly PayableRow[], limit = 8): OpenPayables {
  const open = payables.filter(isOpen);
  const lines = open.map((p) => {
    const own = owedFigures(p);
    return { id: p.id, party: p.party_name, description: p.description ? p.description : null, balance: own.restSyp, openOwn: own.rest, currency: p.currency || "SYP" };
  });
  return { lines: lines.slice(0, limit), count: open.length, total: sumAmounts(lines.map((l) => l.balance)) };
}

/** The day's visits of a barber that still take her time or took it: not cancelled, not missed. */
export function barberVisitCount(visits: readonly Pick<AppointmentRow, "barber_id" | "actual_barber_id" | "status">[], barberId: string): number {
  return visits.filter(
    (v) => (v.barber_id === barberId || v.actual_barber_id === barberId) && v.status !== "cancelled" && v.status !== "no_show",
  ).length;
}
