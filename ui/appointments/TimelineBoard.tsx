// The day as a time grid: one column per active barber (and one for the visits waiting for a
// barber), 48 px an hour, the salon's closed hours shaded and the red line of now. It opens on its
// first columns (the waiting one and the first barber) and, on today, at the current time;
// blocks of one column that meet stand side by side. A barber's column also shows, outlined, the
// lines she does on another barber's visit, and a click on them opens that visit.
import { useLayoutEffect, useMemo, useRef, type CSSProperties } from "react";
import { hasFinanceAccess } from "../core/access";
import { appointmentStatusLabels, openAppointmentStatuses, type AppointmentStatus } from "../core/domain";
import { awayBarbersOf } from "../core/leaves";
import type { AppointmentRow } from "../core/records";
import { localToday, timeToMinutes, localTimeNow } from "../core/time";
import { workingHoursForDate } from "../core/workingHours";
import { useAppStore } from "../frame/appStore";
import { formatMoney } from "../frame/widgets/formatMoney";
import {
  blockMoney,
  blockOf,
  boardRange,
  columnEntries,
  gridHeight,
  hourMarks,
  laneLayout,
  nowLineTop,
  pxPerMinute,
  shadedParts,
  splitPlaceable,
  unassignedColumn,
} from "./boardGeometry";
import { onLeaveMark } from "./bookingRules";
import { byFirstId, rowsByVisit } from "./pageRules";
import { partOfVisitText } from "./boardTexts";

/** The solid colour of a block by status. */
export const blockColours: Readonly<Record<AppointmentStatus, string>> = {
  booked: "#C96B8D",
  confirmed: "#A34D72",
  arrived: "#EAB308",
  in_progress: "#F97316",
  completed: "#16A34A",
  cancelled: "#DC2626",
  no_show: "#6B7280",
};

/** A block of a shared column, pointed at or focused: the column's width, as high as its text. */
const widened = [
  "hover:z-30 hover:right-1! hover:w-[calc(100%-8px)]! hover:h-auto! hover:min-h-[var(--block-height)]",
  "focus-visible:z-30 focus-visible:right-1! focus-visible:w-[calc(100%-8px)]! focus-visible:h-auto! focus-visible:min-h-[var(--block-height)]",
].join(" ");

const legend: readonly AppointmentStatus[] = ["booked", "confirmed", "arrived", "in_progress", "completed"];

export interface TimelineBoardProps {
  onCheckout(visit: AppointmentRow): void;
  onCorrect(visit: AppointmentRow): void;
  /** The barbers on leave that day (null while unread): their visits' blocks are marked. */
  away?: ReadonlySet<string> | null;
}

export function TimelineBoard({ onCheckout, onCorrect, away = null }: TimelineBoardProps) {
  const { appointments, dayServices, barbers, customers, services, currentUser, showWalkIn, workingHours, selectedDate, clock } = useAppStore((s) => ({
    appointments: s.appointments,
    dayServices: s.dayServices,
    barbers: s.barbers,
    customers: s.customers,
    services: s.services,
    currentUser: s.currentUser,
    showWalkIn: s.showWalkInOnBoard,
    workingHours: s.workingHours,
    selectedDate: s.selectedDate,
    clock: s.clock,
  }));
  const shown = showWalkIn ? appointments : appointments.filter((a) => !a.is_walk_in);
  const { placed, unplaced } = splitPlaceable(shown);
  const active = barbers.filter((b) => b.is_active);
  const activeIds = new Set(active.map((b) => b.id));
  const range = boardRange(active, placed);
  const height = gridHeight(range);
  const marks = hourMarks(range);
  const day = shadedParts(workingHoursForDate(workingHours, selectedDate), range);
  const nowTop = nowLineTop(selectedDate, localToday(clock), timeToMinutes(localTimeNow(clock)), range);
  const finance = hasFinanceAccess(currentUser);
  const owner = currentUser?.role === "owner";
  // Names and service rows looked up by id: a busy day has hundreds of blocks, the salon thousands of customers.
  const customerById = useMemo(() => byFirstId(customers), [customers]);
  const barberById = useMemo(() => byFirstId(barbers), [barbers]);
  const nameOf = (v: AppointmentRow) => customerById.get(v.customer_id)?.name ?? "زبونة";
  const visitRows = useMemo(() => rowsByVisit(dayServices), [dayServices]);
  const leaveMarkOf = (v: AppointmentRow) => {
    const ids = awayBarbersOf(v, (visitRows.get(v.id) ?? []).map((r) => r.barber_id), away);
    return ids.length > 0 ? onLeaveMark(ids.map((id) => barberById.get(id)?.name ?? "الصانعة")) : null;
  };
  const columns = [
    { id: unassignedColumn, title: "⚠️ غير مسند", sub: "بانتظار التوزيع", amber: true },
    ...active.map((b) => ({ id: b.id, title: b.name, sub: b.specialty || "صانعة", amber: false })),
  ];

  // Each column's blocks, indexed once: its barber's own visits, and her lines on other barbers'
  // visits, drawn at that visit's time so that she does not look free then.
  const entries = columnEntries(placed, visitRows, activeIds);
  const blocksOf = new Map(
    columns.map((col) => [col.id, (entries.get(col.id) ?? []).map((e) => ({ ...e, ...blockOf(e.visit.start_time, e.visit.duration_minutes, range, finance) }))]),
  );
  const lanes = new Map(columns.flatMap((col) => [...laneLayout(blocksOf.get(col.id) ?? [])]));
  const serviceById = useMemo(() => byFirstId(services), [services]);
  const partText = (v: AppointmentRow, lines: readonly { service_id: string }[]) =>
    partOfVisitText(barberById.get(v.barber_id ?? "")?.name ?? null, lines.map((l) => serviceById.get(l.service_id)?.name ?? ""));

  // Opening a day: the grid's left end (the time, the waiting column, the first barber: the box
  // runs left to right, so it starts there) and, on today, an hour before now at the top.
  const box = useRef<HTMLDivElement>(null);
  const openedTop = useRef(nowTop);
  openedTop.current = nowTop;
  useLayoutEffect(() => {
    const el = box.current;
    if (!el) return;
    el.scrollLeft = 0;
    el.scrollTop = openedTop.current === null ? 0 : Math.max(0, openedTop.current - 60 * pxPerMinute);
  }, [selectedDate]);

  const click = (v: AppointmentRow) => {
    if (openAppointmentStatuses.has(v.status)) onCheckout(v);
    else if (v.status === "completed" && owner) onCorrect(v);
  };

  return (
    <div data-testid="timeline-board" className="flex flex-col gap-3">
      <div
        ref={box}
        dir="ltr"
        data-testid="board-scroll"
        className="overflow-auto rounded-xl border border-slate-200 bg-white"
        style={{ maxHeight: "calc(100vh - 16rem)" }}
      >
        <div className="flex min-w-max">
          <div className="sticky left-0 z-20 w-14 shrink-0 border-r border-slate-200 bg-white">
            {/* The corner stays with the barbers' heads, so an hour's label goes under it with its line. */}
            <div data-testid="board-corner" className="sticky top-0 z-10 h-12 border-b border-slate-200 bg-white" />
            <div className="relative" style={{ height }}>
              {marks.map((m, i) => (
                <span
                  key={m.minutes}
                  data-hour={m.label}
                  className={`absolute right-1 text-[11px] text-slate-500 ${i === 0 ? "" : "-translate-y-1/2"}`}
                  style={{ top: m.top }}
                >
                  {m.label}
                </span>
              ))}
            </div>
          </div>
          {columns.map((col) => (
            <div key={col.id} data-column={col.id} className="w-40 shrink-0 border-r border-slate-100">
              <div
                dir="rtl"
                className={`sticky top-0 z-10 flex h-12 flex-col items-center justify-center border-b border-slate-200 px-1 text-center ${col.amber ? "bg-amber-50 text-amber-800" : "bg-slate-50 text-slate-700"}`}
              >
                <span className="truncate text-sm font-bold">{col.title}</span>
                <span className="truncate text-[11px] opacity-80">{col.sub}</span>
              </div>
              {/* Its own layer: a block raised over its neighbours (pointed at, focused) stays under the sticky head. */}
              <div className={`relative isolate ${col.amber ? "bg-amber-400/10" : ""}`} style={{ height }}>
                {marks.map((m) => (
                  <div key={m.minutes} className="absolute inset-x-0 border-t border-slate-100" style={{ top: m.top }} />
                ))}
                {day.shades.map((s, i) => (
                  <div key={i} data-shade className="absolute inset-x-0 bg-slate-500/15" style={{ top: s.top, height: s.height }} />
                ))}
                {day.closed && (
                  <span dir="rtl" className="absolute inset-x-0 top-1/2 text-center text-sm font-bold text-slate-500">
                    يوم عطلة
                  </span>
                )}
                {nowTop !== null && <div data-now-line className="absolute inset-x-0 z-10 border-t-2 border-red-500" style={{ top: nowTop }} />}
                {(blocksOf.get(col.id) ?? []).map((block) => {
                  const v = block.visit;
                  const { lane, lanes: shared } = lanes.get(block.id) ?? { lane: 0, lanes: 1 };
                  const status = v.status as AppointmentStatus;
                  const label = appointmentStatusLabels[status] ?? v.status;
                  const faded = v.status === "cancelled" || v.status === "no_show";
                  const clickable = openAppointmentStatuses.has(v.status) || (v.status === "completed" && owner);
                  const leave = leaveMarkOf(v);
                  // Lines done here on another barber's visit: drawn as an outline of that visit, without its money.
                  const part = block.part ? partText(v, block.part) : null;
                  const money = block.showsMoney && !part ? blockMoney(v, visitRows.get(v.id) ?? []) : null;
                  const name = nameOf(v);
                  const colour = blockColours[status] ?? "#6B7280";
                  return (
                    <button
                      key={block.id}
                      type="button"
                      dir="rtl"
                      data-block={part ? undefined : v.id}
                      data-part-of={part ? v.id : undefined}
                      data-on-leave={leave ? "" : undefined}
                      title={`${v.is_walk_in ? "⚡ مباشر · " : ""}${name} · ${v.start_time} · ${label}${part ? ` · ${part}` : ""}${leave ? ` · 🏖️ ${leave.title}` : ""}`}
                      onClick={() => click(v)}
                      // A block sharing its column with others takes the whole width (and the height of its
                      // text) while pointed at or focused, so its full name and time can be read.
                      className={`group absolute z-[5] overflow-hidden rounded-md px-1.5 py-0.5 text-right text-[11px] leading-tight shadow-sm ${part ? "border-2 border-dashed bg-white text-slate-800" : "text-white"} ${shared > 1 ? widened : ""} ${leave ? "ring-2 ring-amber-300" : ""} ${clickable ? "cursor-pointer hover:brightness-110" : "cursor-default"}`}
                      style={
                        {
                          top: block.top,
                          height: block.height,
                          "--block-height": `${block.height}px`,
                          // 4 px in from the column's sides, the lanes 2 px apart, the first on the right.
                          right: `calc(4px + (100% - 8px) * ${lane / shared})`,
                          width: `calc((100% - 8px) / ${shared} - ${shared > 1 ? 2 : 0}px)`,
                          borderColor: part ? colour : undefined,
                          backgroundColor: part ? undefined : colour,
                          opacity: faded ? 0.6 : 1,
                        } as CSSProperties
                      }
                    >
                      <span className={`block truncate font-bold ${shared > 1 ? "group-hover:whitespace-normal group-focus-visible:whitespace-normal" : ""}`}>
                        {`${leave ? "🏖️ " : ""}${v.is_walk_in ? "⚡ " : ""}${name}`}
                      </span>
                      <span className="block" dir="ltr">{v.start_time}</span>
                      {part && (
                        <span className={`block truncate ${shared > 1 ? "group-hover:whitespace-normal group-focus-visible:whitespace-normal" : ""}`} data-part>
                          {part}
                        </span>
                      )}
                      {money !== null && <span className="block" data-money>{formatMoney(money)}</span>}
                    </button>
                  );
                })}
              </div>
            </div>
          ))}
        </div>
      </div>
      {unplaced.length > 0 && (
        <div data-testid="unplaced" className="rounded-lg border border-amber-200 bg-amber-50 px-3 py-2 text-sm text-amber-800">
          <p className="font-bold">مواعيد بوقت بدء غير مقروء (لا تظهر على اللوحة):</p>
          <ul className="list-inside list-disc">
            {unplaced.map((v) => (
              <li key={v.id}>
                {nameOf(v)} — «{String(v.start_time)}» — {appointmentStatusLabels[v.status as AppointmentStatus] ?? v.status}
              </li>
            ))}
          </ul>
        </div>
      )}
      <div className="flex flex-wrap items-center gap-3 text-xs text-slate-600">
        {legend.map((s) => (
          <span key={s} className="flex items-center gap-1">
            <span className="inline-block h-3 w-3 rounded-sm" style={{ backgroundColor: blockColours[s] }} />
            {appointmentStatusLabels[s]}
          </span>
        ))}
        <span className="text-slate-500">انقر على موعد نشط لإنهائه وقبضه، أو على موعد مكتمل لتصحيح قبضه · للتعديل والحذف استخدم عرض القائمة</span>
      </div>
    </div>
  );
}
