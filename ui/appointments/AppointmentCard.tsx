// One visit of the day as a card: its time, customer, services and barber, its badges, its money
// for users with finance access, and the actions its status allows.
import { hasFinanceAccess } from "../core/access";
import {
  appointmentPaidValue,
  appointmentSourceLabels,
  appointmentStatusColors,
  appointmentStatusLabels,
  openAppointmentStatuses,
  type AppointmentSource,
  type AppointmentStatus,
} from "../core/domain";
import type { AppointmentRow } from "../core/records";
import { renderWaTemplate, type TemplateValues } from "../core/templates";
import { addMinutesToTime, formatDateLabel, formatDuration } from "../core/time";
import { WhatsAppButton } from "../customers";
import { useAppStore } from "../frame/appStore";
import { formatMoney } from "../frame/widgets/formatMoney";
import type { DayNames } from "./appointmentReads";
import { paidSuffix, serviceNames, statusButtons } from "./bookingRules";

export interface CardCallbacks {
  onStatus(status: string): void;
  onCheckout(): void;
  onAssign(barberId: string): void;
  onAutoAssign(): void;
  onEdit(): void;
  onCorrect(): void;
  onUndo(): void;
  onDelete(): void;
}

const smallButton = "rounded-lg border border-slate-200 bg-white px-2.5 py-1 text-xs font-bold text-slate-700 hover:bg-slate-50 disabled:opacity-50";

export function AppointmentCard({ visit, names, busy = false, ...on }: { visit: AppointmentRow; names: DayNames; busy?: boolean } & CardCallbacks) {
  const { customers, barbers, dayServices, currentUser, waTemplates, salonName, ownerName, ownerWhatsapp, ownerMobile } = useAppStore((s) => ({
    customers: s.customers,
    barbers: s.barbers,
    dayServices: s.dayServices,
    currentUser: s.currentUser,
    waTemplates: s.waTemplates,
    salonName: s.salonName,
    ownerName: s.ownerName,
    ownerWhatsapp: s.ownerWhatsapp,
    ownerMobile: s.ownerMobile,
  }));
  const customer = customers.find((c) => c.id === visit.customer_id);
  const status = visit.status as AppointmentStatus;
  const rows = dayServices.filter((r) => r.appointment_id === visit.id);
  const serviceList = serviceNames(rows, names.serviceName, (id) => names.barberName(id));
  const main = names.barberName(visit.barber_id);
  const executing = visit.actual_barber_id && visit.actual_barber_id !== visit.barber_id ? names.barberName(visit.actual_barber_id) : undefined;
  const finance = hasFinanceAccess(currentUser);
  const owner = currentUser?.role === "owner";
  const active = openAppointmentStatuses.has(visit.status);
  const completed = visit.status === "completed";
  const walkIn = visit.is_walk_in === true;
  const phone = customer?.phone;
  const values: TemplateValues = {
    salonName,
    salonPhone: ownerWhatsapp || ownerMobile,
    ownerName,
    customerName: customer?.name ?? "",
    customerPhone: phone ?? "",
    dateLabel: formatDateLabel(visit.date),
    time: visit.start_time,
    services: serviceList.join(" + "),
    barberName: names.barberName(visit.barber_id) ?? "",
    durationLabel: formatDuration(visit.duration_minutes),
  };

  return (
    <article data-appointment={visit.id} data-status={visit.status} className="flex flex-col gap-2 rounded-xl border border-slate-200 bg-white p-3 shadow-sm">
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
          </div>
          <p className="text-sm text-slate-600">{serviceList.length > 0 ? serviceList.join(" + ") : "بدون خدمات محددة"}</p>
          <p className="text-xs text-slate-500">
            {main ? `💇 ${main}` : "⚠️ بدون صانعة محدد"}
            {executing ? ` (نفّذ: ${executing})` : ""}
            {" · "}
            {appointmentSourceLabels[visit.source as AppointmentSource] ?? visit.source ?? ""}
          </p>
          {completed && finance && (
            <p className="flex flex-wrap gap-x-2 text-sm font-bold text-emerald-700" data-money>
              <span>
                الإجمالي: {formatMoney(visit.total_amount ?? 0)}
                {(visit.discount ?? 0) > 0 ? ` (خصم: ${formatMoney(visit.discount ?? 0)})` : ""}
              </span>
              {/* A bar, not a dot: beside Arabic-Indic digits a dot reads as a zero. */}
              <span aria-hidden className="font-normal text-slate-400">
                |
              </span>
              <span>
                المدفوع: {formatMoney(appointmentPaidValue(visit))}
                {paidSuffix(visit)}
              </span>
            </p>
          )}
        </div>
      </div>
      <div className="flex flex-wrap items-center gap-1.5">
        {!visit.barber_id && visit.status !== "cancelled" && !completed && (
          <>
            <button type="button" disabled={busy} className={smallButton} title="إسناد تلقائي لأول صانعة متاحة" onClick={on.onAutoAssign}>
              ⚡ توزيع تلقائي
            </button>
            <select
              aria-label="إسناد لصانعة..."
              disabled={busy}
              className="rounded-lg border border-slate-200 bg-white px-2 py-1 text-xs"
              value=""
              onChange={(e) => e.target.value && on.onAssign(e.target.value)}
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
            onClick={on.onCheckout}
          >
            ✓ إنهاء وقبض
          </button>
        )}
        {(statusButtons[status] ?? []).map(([next, label]) => (
          <button key={next} type="button" disabled={busy} className={smallButton} onClick={() => on.onStatus(next)}>
            {label}
          </button>
        ))}
        {!completed && (
          <>
            <button type="button" disabled={busy} className={smallButton} onClick={on.onEdit}>
              ✏️ تعديل
            </button>
            <button
              type="button"
              disabled={busy}
              className={smallButton}
              title="حذف الموعد نهائياً — متاح للمواعيد غير المكتملة التي لا قيود مالية عليها"
              onClick={on.onDelete}
            >
              🗑️ حذف
            </button>
          </>
        )}
        {completed && owner && (
          <>
            <button type="button" className={smallButton} title="تصحيح الخصم أو الدفعات أو الإعفاء مع عكس محاسبي كامل" onClick={on.onCorrect}>
              ✏️ تصحيح القبض
            </button>
            <button type="button" className={smallButton} title="إلغاء الإكمال وإرجاع الموعد إلى قيد التنفيذ مع عكس كل القيود" onClick={on.onUndo}>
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
}
