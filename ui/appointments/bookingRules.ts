// The booking dialogs' and the card's rules: the chosen services and their figures, a package's
// shares, the working-hours warning, what an edit sends, the conflict lines, the card's buttons
// and money lines. Pure, with their tables of cases in tests/ui/appointments.
import { spreadPackagePrice, type ServiceLine } from "../core/booking";
import { appointmentPaidValue, type AppointmentStatus } from "../core/domain";
import type { AppointmentRow, AppointmentServiceRow, PackageItemRow } from "../core/records";
import { addMinutesToTime, timeToMinutes } from "../core/time";
import { workingHoursForDate } from "../core/workingHours";
import type { ConflictDetail } from "../core/store/refusals";
import { refusalCode, refusalLinesAt } from "../frame/kit/refusalLines";
import { failureReason } from "../frame/kit/save";

/** One chosen service of a dialog; no barber = the visit's main barber. */
export interface Chosen {
  service_id: string;
  barber_id?: string | null;
}

export interface PricedService {
  id: string;
  price: number;
  duration_minutes?: number | null;
}

const fallbackMinutes = 30;

export function chosenDuration(chosen: readonly Chosen[], services: readonly PricedService[]): number {
  return chosen.reduce((sum, c) => {
    const minutes = services.find((s) => s.id === c.service_id)?.duration_minutes;
    return sum + (minutes && minutes > 0 ? minutes : fallbackMinutes);
  }, 0);
}

export function listTotal(chosen: readonly Chosen[], services: readonly PricedService[]): number {
  return chosen.reduce((sum, c) => sum + (services.find((s) => s.id === c.service_id)?.price ?? 0), 0);
}

/** The number of distinct barbers doing the services (each its own, else the main barber). */
export function assignedBarbers(chosen: readonly Chosen[], mainBarberId: string | null): number {
  return new Set(chosen.map((c) => c.barber_id || mainBarberId).filter((id): id is string => !!id)).size;
}

/** A package's items, in their stored order, as chosen services. */
export function packageServices(packageId: string, items: readonly PackageItemRow[]): Chosen[] {
  return items.filter((i) => i.package_id === packageId).map((i) => ({ service_id: i.service_id }));
}

/** Adds or removes a service by hand. */
export function toggleService(chosen: readonly Chosen[], serviceId: string): Chosen[] {
  return chosen.some((c) => c.service_id === serviceId) ? chosen.filter((c) => c.service_id !== serviceId) : [...chosen, { service_id: serviceId }];
}

/** The lines sent for a new booking or a quick service: with a package, its price spread over them. */
export function bookingLines(
  chosen: readonly Chosen[],
  services: readonly PricedService[],
  packagePrice: number | null,
): ServiceLine[] {
  const shares =
    packagePrice === null ? null : spreadPackagePrice(chosen.map((c) => services.find((s) => s.id === c.service_id)?.price ?? 0), packagePrice);
  return chosen.map((c, i) => {
    const line: ServiceLine = { service_id: c.service_id, barber_id: c.barber_id || null };
    const share = shares?.[i];
    if (share !== undefined) line.price = share;
    return line;
  });
}

export const closedDayWarning =
  "🌙 هذا اليوم مُحدَّد كيوم عطلة في أوقات دوام الصالون. يمكنك المتابعة والحجز على أي حال — التنبيه للفت انتباهك فقط.";
export const outsideHoursWarning =
  "🕐 هذا الموعد يقع خارج أوقات دوام الصالون. يمكنك المتابعة والحجز على أي حال — التنبيه للفت انتباهك فقط.";

/** The warning of a booking outside the salon's day (never a block); null inside it. */
export function workingHoursWarning(workingHours: readonly unknown[], date: string, start: string, duration: number): string | null {
  const day = workingHoursForDate(workingHours, date);
  if (day.closed) return closedDayWarning;
  const from = timeToMinutes(start);
  if (from < timeToMinutes(day.open) || from + duration > timeToMinutes(day.close)) return outsideHoursWarning;
  return null;
}

export const closedPastDayWarning =
  "🔒 هذا اليوم أُغلق في الإغلاق اليومي. يمكنك المتابعة والحجز على أي حال — التنبيه للفت انتباهك فقط.";

export function onLeaveWarning(name: string): string {
  return `🏖️ الصانعة ${name} في إجازة في هذا اليوم. يمكنك المتابعة والحجز على أي حال — التنبيه للفت انتباهك فقط.`;
}

/** The mark of a visit whose barbers (their names) are on leave that day, and its longer title. */
export function onLeaveMark(names: readonly string[]): { label: string; title: string } {
  const list = names.join("، ");
  return { label: `🏖️ في إجازة: ${list}`, title: `${names.length > 1 ? "الصانعات" : "الصانعة"} ${list} في إجازة في هذا اليوم` };
}

/**
 * The page's notice after a visit was given a barber: its ok line, or, when she is on leave that
 * day, the warning the booking dialogs give (the visit is assigned all the same).
 */
export function assignedNotice(name: string, onLeave: boolean): { ok: boolean; text: string } {
  if (!onLeave) return { ok: true, text: `تم إسناد الموعد إلى ${name} ✓` };
  return { ok: false, text: `تم إسناد الموعد إلى ${name}، لكن 🏖️ الصانعة ${name} في إجازة في هذا اليوم — التنبيه للفت انتباهك فقط، ويمكنك تغييرها من «✏️ تعديل».` };
}

export interface DayFacts {
  date: string;
  today: string;
  /** The day has its daily closing (null while unread). */
  closed: boolean | null;
  /** The barbers on leave that day (null while unread). */
  away: ReadonlySet<string> | null;
}

/**
 * The warnings of a booking besides the salon's hours (never a block): a past day already closed,
 * then each barber of the booking who is on leave that day, in the order given.
 */
export function dayWarnings(facts: DayFacts, barbers: readonly { id: string; name: string }[]): string[] {
  const lines: string[] = [];
  if (facts.closed && facts.date < facts.today) lines.push(closedPastDayWarning);
  for (const b of barbers) if (facts.away?.has(b.id)) lines.push(onLeaveWarning(b.name));
  return lines;
}

/**
 * The main barber changed in the edit dialog: services that had the old one, or none, take the
 * new one (none for "any barber"); services of other barbers keep theirs.
 */
export function moveMainBarber(chosen: readonly Chosen[], oldMain: string | null, newMain: string | null): Chosen[] {
  return chosen.map((c) => (!c.barber_id || c.barber_id === oldMain ? { ...c, barber_id: newMain } : c));
}

/** The services as the visit's rows hold them: the main barber's rows carry no barber of their own. */
export function chosenFromRows(rows: readonly AppointmentServiceRow[], mainBarberId: string | null): Chosen[] {
  return rows.map((r) => ({ service_id: r.service_id, barber_id: r.barber_id && r.barber_id !== mainBarberId ? r.barber_id : null }));
}

/** Two lists of services name the same services done by the same barbers. */
function sameServices(a: readonly Chosen[], aMain: string | null, b: readonly Chosen[], bMain: string | null): boolean {
  const key = (list: readonly Chosen[], main: string | null) =>
    list.map((c) => `${c.service_id}|${c.barber_id || main || ""}`).sort().join(",");
  return key(a, aMain) === key(b, bMain);
}

export interface EditValues {
  customer_id: string;
  barber_id: string | null;
  date: string;
  start_time: string;
  notes: string;
  chosen: Chosen[];
}

/**
 * The edit's patch: the fields as they stand, the duration from the services, and the services
 * only when they or their barbers changed (so kept rows keep their prices).
 */
export function editPatch(
  values: EditValues,
  original: { barber_id: string | null; chosen: readonly Chosen[] },
  services: readonly PricedService[],
) {
  const patch: {
    customer_id: string;
    barber_id: string | null;
    date: string;
    start_time: string;
    duration_minutes: number;
    notes: string;
    services?: ServiceLine[];
  } = {
    customer_id: values.customer_id,
    barber_id: values.barber_id,
    date: values.date,
    start_time: values.start_time,
    duration_minutes: chosenDuration(values.chosen, services),
    notes: values.notes,
  };
  if (!sameServices(values.chosen, values.barber_id, original.chosen, original.barber_id)) {
    patch.services = values.chosen.map((c) => ({ service_id: c.service_id, barber_id: c.barber_id || null }));
  }
  return patch;
}

export const shortConflictText = refusalLinesAt.booking.BARBER_CONFLICT;

/** The edit dialog's conflict line, from the busy visit, the edited window's end and the barber. */
export function longConflictText(detail: ConflictDetail, start: string, duration: number, barberName: string | null | undefined): string {
  return refusalLinesAt.visitEdit.BARBER_CONFLICT({ ...detail, end: addMinutesToTime(start, duration), barber: barberName });
}

export function unexpectedBookingText(message: string): string {
  return `تعذّر حفظ الموعد لخطأ غير متوقع: ${message}`;
}

/** The edit dialog's line for a visit that was completed before it saved. */
export const completedEditText = refusalLinesAt.visitEdit.COMPLETED_APPOINTMENT as string;

/** A failed booking's line: the short conflict line for a busy barber, else the failure with its reason. */
export function bookingFailureText(error: unknown): string {
  if (error instanceof Error && refusalCode(error) === "BARBER_CONFLICT") return shortConflictText;
  return unexpectedBookingText(failureReason(error, refusalLinesAt.booking));
}

/** The status buttons of a card, by the visit's status: [new status, label]. */
export const statusButtons: Readonly<Record<AppointmentStatus, readonly (readonly [AppointmentStatus, string])[]>> = {
  booked: [
    ["confirmed", "تأكيد"],
    ["arrived", "حضر الزبونة"],
    ["cancelled", "إلغاء"],
  ],
  confirmed: [
    ["arrived", "حضر الزبونة"],
    ["cancelled", "إلغاء"],
    ["no_show", "لم يحضر"],
  ],
  arrived: [["in_progress", "بدء الخدمة"]],
  no_show: [
    ["arrived", "حضر الزبونة"],
    ["booked", "إعادة فتح"],
  ],
  cancelled: [["booked", "إعادة فتح"]],
  in_progress: [],
  completed: [],
};

/** What follows a completed visit's paid value on its card: a tip, a debt, or nothing. */
export function paidSuffix(visit: Pick<AppointmentRow, "paid_amount_syp" | "final_amount" | "forgiven_amount_syp" | "credit_used_syp" | "credit_granted_syp">): string {
  if (visit.paid_amount_syp === null || visit.paid_amount_syp === undefined) return "";
  const paid = appointmentPaidValue(visit);
  const final = visit.final_amount ?? 0;
  if (paid > final) return " +إكرامية";
  if (paid < final && !visit.forgiven_amount_syp) return " منه دين";
  return "";
}

/** The service names of a visit; with more than one barber, each row's barber beside her service. */
export function serviceNames(
  rows: readonly Pick<AppointmentServiceRow, "service_id" | "barber_id">[],
  serviceName: (id: string) => string | undefined,
  barberName: (id: string) => string | undefined,
): string[] {
  const named = rows.filter((r) => serviceName(r.service_id) !== undefined);
  const several = new Set(named.map((r) => r.barber_id).filter(Boolean)).size > 1;
  return named.map((r) => {
    const name = serviceName(r.service_id) ?? "";
    const barber = r.barber_id ? barberName(r.barber_id) : undefined;
    return several && barber ? `${name} (${barber})` : name;
  });
}

/**
 * The edit's expected total: a service the visit keeps counts at the price its row holds (a
 * package's share included), an added one at its list price.
 */
export function editExpectedTotal(
  chosen: readonly Chosen[],
  rows: readonly Pick<AppointmentServiceRow, "service_id" | "price_at_time">[],
  services: readonly PricedService[],
): number {
  const unused = [...rows];
  return chosen.reduce((sum, c) => {
    const at = unused.findIndex((r) => r.service_id === c.service_id);
    if (at < 0) return sum + (services.find((s) => s.id === c.service_id)?.price ?? 0);
    const [kept] = unused.splice(at, 1);
    return sum + (kept?.price_at_time ?? 0);
  }, 0);
}
