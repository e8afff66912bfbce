// One visit of the day as a card: its time, customer, services and barber, its badges, its money
// for users with finance access, and the actions its status allows. What every card of the day
// shares (names, barbers, the user's rights, the templates, the actions) comes once from the page,
// so a card is drawn again only when its own visit, customer, service rows or busy state change.
import { memo } from "react";
import {
  appointmentPaidValue,
  appointmentSourceLabels,
  appointmentStatusColors,
  appointmentStatusLabels,
  openAppointmentStatuses,
  type AppointmentSource,
  type AppointmentStatus,
} from "../core/domain";
import { awayBarbersOf } from "../core/leaves";
import type { AppointmentRow, AppointmentServiceRow, CustomerRow } from "../core/records";
import type { Barber } from "../core/store";
import { renderWaTemplate, type TemplateValues, type WaTemplates } from "../core/templates";
import { addMinutesToTime, formatDateLabel, formatDuration } from "../core/time";
import { WhatsAppButton } from "../customers";
import { formatMoney } from "../frame/widgets/formatMoney";
import type { DayNames } from "./appointmentReads";
import { onLeaveMark, paidSuffix, serviceNames, statusButtons } from "./bookingRules";

/** A card's actions, each told the card's visit. */
export interface CardCallbacks {
  onStatus(visit: AppointmentRow, status: string): void;
  onCheckout(visit: AppointmentRow): void;
  onAssign(visit: AppointmentRow, barberId: string): void;
  onAutoAssign(visit: AppointmentRow): void;
  onEdit(visit: AppointmentRow): void;
  onCorrect(visit: AppointmentRow): void;
  onUndo(visit: AppointmentRow): void;
  onDelete(visit: AppointmentRow): void;
}

/** What every card of the day shares. */
export interface CardDay {
  names: DayNames;
  barbers: readonly Barber[];
  finance: boolean;
  owner: boolean;
  waTemplates: WaTemplates;
  salonName: string;
  salonPhone: string;
  ownerName: string;
  /** The barbers on leave that day (null while unread). */
  away: ReadonlySet<string> | null;
  on: CardCallbacks;
}

const smallButton = "rounded-lg border border-slate-200 bg-white px-2.5 py-1 text-xs font-bold text-slate-700 hover:bg-slate-50 disabled:opacity-50";

export const AppointmentCard = memo(function AppointmentCard({
  visit,
  customer,
  rows,
  day,
  busy = false,
}: {
  visit: AppointmentRow;
  customer: CustomerRow | undefined;
  /** The visit's service rows. */
  rows: readonly AppointmentServiceRow[];
  day: CardDay;
  busy?: boolean;
}) {
  const { names, barbers, finance, owner, waTemplates, on } = day;
  const status = visit.status as AppointmentStatus;
  const serviceList = serviceNames(rows, names.serviceName, (id) => names.barberName(id));
  const main = names.barberName(visit.barber_id);
  const executing = visit.actual_barber_id && visit.actual_barber_id !== visit.barber_id ? names.barberName(visit.actual_barber_id) : undefined;
  const active = openAppointmentStatuses.has(visit.status);
  const completed = visit.status === "completed";
  const walkIn = visit.is_walk_in === true;
  const phone = customer?.phone;
  const awayNames = awayBarbersOf(visit, rows.map((r) => r.barber_id), day.away).map((id) => names.barberName(id) ?? "الصانعة");
  const leaveMark = awayNames.length > 0 ? onLeaveMark(awayNames) : null;
  const values: TemplateValues = {
    salonName: day.salonName,
    salonPhone: day.salonPhone,
    ownerName: day.ownerName,
    customerName: customer?.name ?? "",
    customerPhone: phone ?? "",
    dateLabel: formatDateLabel(visit.date),
    time: visit.start_time,
    services: serviceList.join(" + "),
    barberName: names.barberName(visit.barber_id) ?? "",
    durationLabel: formatDuration(visit.duration_minutes),
  };

  return (
    // A card out of sight is laid out and painted only once it is scrolled to: a busy day draws
    // fast, at the height a card has (remembered once it has been seen).
    <article
      data-appointment={visit.id}
      data-status={visit.status}
      className="flex flex-col gap-2 rounded-xl border border-slate-200 bg-white p-3 shadow-sm [contain-intrinsic-size:auto_8.75rem] [content-visibility:auto]"
    >
      <div className="flex items-start gap-3">
        <div className="flex w-16 shrink-0 flex-col items-center rounded-lg bg-primary/10 px-2 py-1.5 text-primary-dark" dir="ltr">
          <span className="text-base font-bold">{visit.start_time}</span>
          <span className="text-xs">{addMinutesToTime(visit.start_time, visit.duration_minutes)}</span>
        </div>
        <div className="min-w-0 flex-1">
          <div className="flex flex-wrap items-center gap-1.5">
            <h3 className="font-bold text-slate-800">{customer?.name ?? "زبونة"}</h3>
            {walkIn && (
              <span title="خدمة سريعة — زبونة مباشرة بلا حجز مسبق" className="rounded-full bg-amber-100 px-2 py-0.5 text-xs font-bold text-amber-800">
                ⚡ مباشر
              </span>
            )}
            <span className={`rounded-full px-2 py-0.5 text-xs font-bold ${appointmentStatusColors[status] ?? ""}`}>
              {appointmentStatusLabels[status] ?? visit.status}
            </span>
            {leaveMark && (
              <span data-on-leave title={leaveMark.title} className="rounded-full bg-amber-100 px-2 py-0.5 text-xs font-bold text-amber-900 ring-1 ring-amber-300">
                {leaveMark.label}
              </span>
            )}
          </div>
          <p className="text-sm text-slate-600">{serviceList.length > 0 ? serviceList.join(" + ") : "بدون خدمات محددة"}</p>
          {/* Each line's text as one string: a busy day has hundreds of cards, and each piece would be a node of its own. */}
          <p className="text-xs text-slate-500">
            {`${main ? `💇 ${main}` : "⚠️ بدون صانعة محدد"}${executing ? ` (نفّذ: ${executing})` : ""} · ${appointmentSourceLabels[visit.source as AppointmentSource] ?? visit.source ?? ""}`}
          </p>
          {completed && finance && (
            <p className="flex flex-wrap gap-x-2 text-sm font-bold text-emerald-700" data-money>
              <span>{`الإجمالي: ${formatMoney(visit.total_amount ?? 0)}${(visit.discount ?? 0) > 0 ? ` (خصم: ${formatMoney(visit.discount ?? 0)})` : ""}`}</span>
              {/* A bar, not a dot: beside Arabic-Indic digits a dot reads as a zero. */}
              <span aria-hidden className="font-normal text-slate-400">
                |
              </span>
              <span>{`المدفوع: ${formatMoney(appointmentPaidValue(visit))}${paidSuffix(visit)}`}</span>
            </p>
          )}
        </div>
      </div>
      <div className="flex flex-wrap items-center gap-1.5">
        {!visit.barber_id && visit.status !== "cancelled" && !completed && (
          <>
            <button type="button" disabled={busy} className={smallButton} title="إسناد تلقائي لأول صانعة متاحة" onClick={() => on.onAutoAssign(visit)}>
              ⚡ توزيع تلقائي
            </button>
            <select
              aria-label="إسناد لصانعة..."
              disabled={busy}
              className="rounded-lg border border-slate-200 bg-white px-2 py-1 text-xs"
              value=""
              onChange={(e) => e.target.value && on.onAssign(visit, e.target.value)}
            >
              <option value="">إسناد لصانعة...</option>
              {barbers.map((b) => (
                <option key={b.id} value={b.id}>
                  {b.name}
                </option>
              ))}
            </select>
          </>
        )}
        {active && (
          <button
            type="button"
            disabled={busy}
            title="إنهاء الخدمة وقبض المبلغ مباشرة دون المرور بالحالات الوسطى"
            className="rounded-lg bg-emerald-600 px-2.5 py-1 text-xs font-bold text-white hover:bg-emerald-700 disabled:opacity-50"
            onClick={() => on.onCheckout(visit)}
          >
            ✓ إنهاء وقبض
          </button>
        )}
        {(statusButtons[status] ?? []).map(([next, label]) => (
          <button key={next} type="button" disabled={busy} className={smallButton} onClick={() => on.onStatus(visit, next)}>
            {label}
          </button>
        ))}
        {!completed && (
          <>
            <button type="button" disabled={busy} className={smallButton} onClick={() => on.onEdit(visit)}>
              ✏️ تعديل
            </button>
            <button
              type="button"
              disabled={busy}
              className={smallButton}
              title="حذف الموعد نهائياً — متاح للمواعيد غير المكتملة التي لا قيود مالية عليها"
              onClick={() => on.onDelete(visit)}
            >
              🗑️ حذف
            </button>
          </>
        )}
        {completed && owner && (
          <>
            <button type="button" className={smallButton} title="تصحيح الخصم أو الدفعات أو الإعفاء مع عكس محاسبي كامل" onClick={() => on.onCorrect(visit)}>
              ✏️ تصحيح القبض
            </button>
            <button type="button" className={smallButton} title="إلغاء الإكمال وإرجاع الموعد إلى قيد التنفيذ مع عكس كل القيود" onClick={() => on.onUndo(visit)}>
              ↩️ تراجع عن الإكمال
            </button>
          </>
        )}
        {active && !walkIn && phone && (
          <WhatsAppButton
            id={`reminder-${visit.id}`}
            phone={phone}
            label="📱 تذكير واتساب"
            title="إرسال تذكير بالموعد عبر واتساب باستخدام قالب رسالة التذكير"
            text={renderWaTemplate(waTemplates.reminder, values)}
          />
        )}
        {completed && !walkIn && phone && (
          <WhatsAppButton
            id={`feedback-${visit.id}`}
            phone={phone}
            label="💬 طلب تقييم"
            title="طلب تقييم من الزبونة عبر واتساب باستخدام قالب رسالة التقييم"
            text={renderWaTemplate(waTemplates.feedback, values)}
          />
        )}
      </div>
    </article>
  );
});
