// The day's board on paper: hours by barbers, every visit of the day (walk-ins and cancelled ones
// too) and, in a barber's column, her lines on other barbers' visits, with a foot of counts; the
// money taken only for users with finance access.
import { hasFinanceAccess } from "../core/access";
import { appointmentPaidValue, appointmentStatusLabels, type AppointmentStatus } from "../core/domain";
import { sumAmounts } from "../core/money";
import { formatDateLabel } from "../core/time";
import { appTitle } from "../frame/branding";
import { useAppStore } from "../frame/appStore";
import { displayDigits, displayLocale, formatMoney } from "../frame/widgets/formatMoney";
import { boardRange, columnEntries, columnOf, hourCells, hourMarks, splitPlaceable, unassignedColumn, type ColumnEntry } from "./boardGeometry";
import { partOfVisitText } from "./boardTexts";
import { byFirstId, rowsByVisit } from "./pageRules";

export const printStatusIcons: Readonly<Record<AppointmentStatus, string>> = {
  booked: "⏳",
  confirmed: "☑",
  arrived: "🔔",
  in_progress: "✂",
  completed: "✓",
  cancelled: "✗",
  no_show: "—",
};

export function PrintableBoard() {
  const { appointments, dayServices, barbers, customers, services, currentUser, selectedDate, salonName, clock } = useAppStore((s) => ({
    appointments: s.appointments,
    dayServices: s.dayServices,
    barbers: s.barbers,
    customers: s.customers,
    services: s.services,
    currentUser: s.currentUser,
    selectedDate: s.selectedDate,
    salonName: s.salonName,
    clock: s.clock,
  }));
  const { placed, unplaced } = splitPlaceable(appointments);
  const active = barbers.filter((b) => b.is_active);
  const activeIds = new Set(active.map((b) => b.id));
  const range = boardRange(active, placed);
  const hours = hourMarks(range);
  const withUnassigned = appointments.some((a) => columnOf(a, activeIds) === unassignedColumn);
  const columns = [...(withUnassigned ? [{ id: unassignedColumn, name: "غير مسند" }] : []), ...active.map((b) => ({ id: b.id, name: b.name }))];
  const customerById = byFirstId(customers);
  const barberById = byFirstId(barbers);
  const serviceById = byFirstId(services);
  const nameOf = (id: string) => customerById.get(id)?.name ?? "زبونة";
  // Each column's cells made once: her own visits and her lines on other barbers' visits, by hour.
  const entries = columnEntries(placed, rowsByVisit(dayServices), activeIds);
  const cells = new Map(columns.map((c) => [c.id, hourCells(entries.get(c.id) ?? [])]));
  const now = clock.now();
  const printedDate = now.toLocaleDateString(displayLocale);
  const printedTime = now.toLocaleTimeString(displayLocale, { hour: "2-digit", minute: "2-digit" });
  // Times and counts in the digits of the money, so each printed line holds one digit set.
  type Visit = (typeof appointments)[number];
  const line = (v: Visit) => {
    const status = v.status as AppointmentStatus;
    return `${displayDigits(v.start_time)} ${nameOf(v.customer_id)} (${printStatusIcons[status] ?? ""} ${appointmentStatusLabels[status] ?? v.status})`;
  };
  const entryLine = ({ visit, part }: ColumnEntry<Visit, { service_id: string }>) =>
    part ? `${line(visit)} — ${partOfVisitText(barberById.get(visit.barber_id ?? "")?.name ?? null, part.map((l) => serviceById.get(l.service_id)?.name ?? ""))}` : line(visit);
  const count = (n: number) => displayDigits(String(n));

  return (
    <div className="board-print-area bg-white p-4 text-black" dir="rtl">
      <h1 className="text-xl font-bold">{(salonName || appTitle) + " — اللوحة الزمنية للمواعيد"}</h1>
      <p className="text-sm">{displayDigits(formatDateLabel(selectedDate))}</p>
      <p className="mb-2 text-xs">{`طُبعت في ${printedDate} الساعة ${printedTime} — سورفان برو`}</p>
      <table className="w-full border-collapse text-xs">
        <thead>
          <tr>
            <th className="border border-black px-1 py-0.5">الساعة</th>
            {columns.map((c) => (
              <th key={c.id} className="border border-black px-1 py-0.5">
                {c.name}
              </th>
            ))}
          </tr>
        </thead>
        <tbody>
          {hours.map((h) => (
            <tr key={h.minutes}>
              <td className="border border-black px-1 py-0.5 font-bold" dir="ltr">
                {displayDigits(h.label)}
              </td>
              {columns.map((c) => (
                <td key={c.id} className="border border-black px-1 py-0.5 align-top">
                  {(cells.get(c.id)?.get(h.minutes) ?? []).map((e) => (
                    <div key={e.id} data-part-of={e.part ? e.visit.id : undefined}>
                      {entryLine(e)}
                    </div>
                  ))}
                </td>
              ))}
            </tr>
          ))}
        </tbody>
      </table>
      {unplaced.length > 0 && (
        <div className="mt-2 text-xs">
          <p className="font-bold">مواعيد بوقت بدء غير مقروء:</p>
          {unplaced.map((v) => (
            <div key={v.id}>{line(v)}</div>
          ))}
        </div>
      )}
      <div className="mt-2 flex flex-wrap gap-4 text-sm font-bold">
        <span>المواعيد: {count(appointments.length)}</span>
        <span>المكتملة: {count(appointments.filter((a) => a.status === "completed").length)}</span>
        <span>الملغاة: {count(appointments.filter((a) => a.status === "cancelled").length)}</span>
        {hasFinanceAccess(currentUser) && (
          <span data-money>المقبوض فعلياً: {formatMoney(sumAmounts(appointments.map(appointmentPaidValue)))}</span>
        )}
      </div>
    </div>
  );
}
