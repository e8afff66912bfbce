// The appointments page's own rules: the day's filters and their counts, the cards' customers and
// service rows looked up once per day, the open tasks and their total, the day's banner, what a
// navigation request opens, and the texts of the page's undo, bulk close and delete dialogs that
// depend on the visit, including a line for every refusal.
import { hasRepayments } from "../core/debtFigures";
import { appointmentStatuses, appointmentStatusLabels, type AppointmentStatus } from "../core/domain";
import { sumAmounts } from "../core/money";
import type { AppointmentRow, AppointmentServiceRow, DebtRow } from "../core/records";
import { BusinessRefusal } from "../core/store/refusals";
import { formatDateLabel } from "../core/time";
import { refusalLine, refusalLinesAt, type RefusalFacts, type RefusalLines } from "../frame/kit/refusalLines";

type Visit = Pick<AppointmentRow, "id" | "status" | "is_walk_in">;

export type SourceFilter = "all" | "booked" | "direct";

/** The day's visits by source: booked ahead (not walk-in) and direct (walk-in). */
export function sourceCounts(visits: readonly Visit[]): { booked: number; direct: number } {
  const direct = visits.filter((v) => v.is_walk_in).length;
  return { booked: visits.length - direct, direct };
}

export function bySource<T extends Visit>(visits: readonly T[], source: SourceFilter): T[] {
  if (source === "all") return [...visits];
  return visits.filter((v) => (source === "direct") === !!v.is_walk_in);
}

/** The statuses that occur among the visits, in the statuses' order, with their counts. */
export function statusCounts(visits: readonly Visit[]): { status: AppointmentStatus; count: number }[] {
  return appointmentStatuses
    .map((status) => ({ status, count: visits.filter((v) => v.status === status).length }))
    .filter((entry) => entry.count > 0);
}

/** The list the page shows: the day by source, then by status (null: every status). */
export function filteredList<T extends Visit>(visits: readonly T[], source: SourceFilter, status: string | null): T[] {
  const shown = bySource(visits, source);
  return status === null ? shown : shown.filter((v) => v.status === status);
}

/** The empty list's line, naming the status filter when one is set. */
export function emptyListText(status: string | null): string {
  const label = status === null ? undefined : appointmentStatusLabels[status as AppointmentStatus];
  return label === undefined ? "لا توجد مواعيد " : `لا توجد مواعيد بحالة "${label}"`;
}

/** Rows by id, the first row of an id kept (the one a search from the start finds). */
export function byFirstId<T extends { id: string }>(rows: readonly T[]): Map<string, T> {
  const byId = new Map<string, T>();
  for (const row of rows) if (!byId.has(row.id)) byId.set(row.id, row);
  return byId;
}

/** Each visit's service rows in the order the day holds them; a visit without rows is absent. */
export function rowsByVisit<T extends Pick<AppointmentServiceRow, "appointment_id">>(rows: readonly T[]): Map<string, T[]> {
  const byVisit = new Map<string, T[]>();
  for (const row of rows) {
    const list = byVisit.get(row.appointment_id);
    if (list) list.push(row);
    else byVisit.set(row.appointment_id, [row]);
  }
  return byVisit;
}

/** The visits being served (arrived or in progress), whatever the filters. */
export function openTasks<T extends Pick<AppointmentRow, "status">>(visits: readonly T[]): T[] {
  return visits.filter((v) => v.status === "arrived" || v.status === "in_progress");
}

/** What the open tasks come to at their service rows' prices. */
export function openTaskTotal(tasks: readonly Pick<AppointmentRow, "id">[], lines: readonly Pick<AppointmentServiceRow, "appointment_id" | "price_at_time">[]): number {
  const ids = new Set(tasks.map((t) => t.id));
  return sumAmounts(lines.filter((l) => ids.has(l.appointment_id)).map((l) => l.price_at_time));
}

export type DayKind = "closed" | "past" | "today" | "future";

/** Which banner a day gets: a closed day's first, else whether it lies before or after today. */
export function dayKind(day: string, today: string, closed: boolean): DayKind {
  if (closed) return "closed";
  if (day < today) return "past";
  return day > today ? "future" : "today";
}

export function dayBannerText(kind: DayKind, day: string): string | null {
  switch (kind) {
    case "closed":
      return "🔒 هذا اليوم مُغلق محاسبياً — أي تعديل أو تصحيح هنا يُوسَّم «بعد الإغلاق»، وستظهر إشارة في صفحة الإغلاق اليومي لإعادة الإغلاق بالأرقام الصحيحة إن أردت.";
    case "past":
      return `🕓 تستعرض يوماً سابقاً (${formatDateLabel(day)}) — يمكنك تعديل مواعيده أو تصحيحها أو حذف غير المكتمل منها، وتُوثَّق كل عملية في سجل النشاط باسمك.`;
    case "future":
      return `📅 تستعرض يوماً قادماً (${formatDateLabel(day)}) — كل حجز جديد الآن يُسجَّل على هذا اليوم (حجز مسبق)، وستراه في اللوحة الزمنية وفي تقويم الشهر بنقطة زرقاء.`;
    case "today":
      return null;
  }
}

export type NavTarget =
  | { kind: "filter"; status: string }
  | { kind: "edit" | "checkout" | "correct"; visit: AppointmentRow }
  | null;

/**
 * What a navigation request opens: a visit of the day by its status (a completed one is
 * corrected by the owner only), or the status filter; nothing for a visit of another day.
 */
export function navTarget(
  focus: { appointmentId?: string; status?: string },
  visits: readonly AppointmentRow[],
  role: string | undefined,
): NavTarget {
  if (focus.appointmentId) {
    const visit = visits.find((v) => v.id === focus.appointmentId);
    if (!visit) return null;
    if (visit.status === "completed") return role === "owner" ? { kind: "correct", visit } : null;
    if (visit.status === "arrived" || visit.status === "in_progress") return { kind: "checkout", visit };
    return { kind: "edit", visit };
  }
  return focus.status ? { kind: "filter", status: focus.status } : null;
}

/** The name a dialog gives the visit's customer. */
export function customerLabel(name: string | undefined): string {
  return name ?? "غير المحدد";
}

/** The undo is refused while a debt of the visit has repayments: the barbers' shares are paid out. */
export function undoBlocked(debts: readonly Pick<DebtRow, "paid_amount">[]): boolean {
  return debts.some(hasRepayments);
}

export const undoBlockedText =
  "⛔ دين هذا الموعد سُدد جزء منه، وحصص الصانعات دخلت الكشوف فعلاً — لا يمكن التراجع هنا. راجع سجل العمليات لتفاصيل السداد.";
export const undoClosedDayText =
  "⚠️ يوم هذا الموعد أُغلق سابقاً — سيُسجَّل التراجع كـ«تعديل بعد الإغلاق»، وستظهر إشارة بذلك في صفحة الإغلاق اليومي لإعادة الإغلاق بالأرقام الصحيحة إن أردت.";

export const correctionClosedDayText =
  "⚠️ يوم هذا الموعد أُغلق سابقاً — سيُسجَّل التصحيح كـ«تعديل بعد الإغلاق»، وستظهر إشارة بذلك في صفحة الإغلاق اليومي. ما قُبض في ذلك اليوم يبقى في صندوقه، وأي مبلغ يُعاد أو يُقبض الآن يُسجَّل في صندوق اليوم.";

/** The undo dialog's warning: a repaid debt blocks it, a closed day is only said. */
export function undoWarning(blocked: boolean, dayClosed: boolean): string | null {
  if (blocked) return undoBlockedText;
  return dayClosed ? undoClosedDayText : null;
}

function messageOf(error: unknown): string {
  return error instanceof Error ? error.message : String(error);
}

/** A store refusal's line among `lines`; null for any other failure. */
function storeRefusalLine(error: unknown, lines: RefusalLines, facts?: object): string | null {
  return error instanceof BusinessRefusal ? refusalLine(error, lines, facts) : null;
}

/** The undo's failure line: each refusal its own, anything else the unexpected-error line. */
export function undoFailureText(error: unknown): string {
  return storeRefusalLine(error, refusalLinesAt.undo) ?? `تعذّر التراجع لخطأ غير متوقع: ${messageOf(error)}`;
}

/** The deletion's failure line: each refusal its own, anything else the unexpected-error line. */
export function deleteFailureText(error: unknown): string {
  return storeRefusalLine(error, refusalLinesAt.visitDelete) ?? `تعذّر الحذف لخطأ غير متوقع: ${messageOf(error)}`;
}

/** The delete dialog's first paragraph. */
export function deleteText(name: string | undefined, visit: Pick<AppointmentRow, "date" | "start_time">): string {
  return `سيتم حذف موعد الزبونة ${customerLabel(name)} ليوم ${formatDateLabel(visit.date)} الساعة ${visit.start_time} نهائياً. هذا الموعد غير مكتمل ولا يحمل أي قيود مالية، فالحذف لا يؤثر على الصندوق أو العمولات.`;
}

/** The bulk close's failure line, saying how many visits it left closed. */
export function bulkCloseFailureText(error: unknown, requested: number): string {
  const line = storeRefusalLine(error, refusalLinesAt.bulkClose, { requested } satisfies RefusalFacts["BULK_CLOSE_INCOMPLETE"]);
  return line ?? `تعذّر الإغلاق الجماعي لخطأ غير متوقع: ${messageOf(error)}`;
}

/** After a bulk close that skipped visits no longer open, what the page says. */
export function bulkCloseShortText(closed: number, requested: number): string | null {
  return closed < requested ? `أُغلقت ${closed} من ${requested} مهمة — البقية لم تعد مفتوحة.` : null;
}

