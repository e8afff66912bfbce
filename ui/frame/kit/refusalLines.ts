// What each refusal of the store says on screen, in one table keyed by the refusal's code. A code
// reads the same wherever it is met (`common`) unless the place that meets it has its own words
// (which visit, which debt, which barber); a line may be worked from what the refusal carries.
import { BusinessRefusal, refusalCodes, type RefusalCode, type RefusalDetails } from "../../core/store/refusals";
import { isoToDisplayDate } from "../widgets/dateText";
import { formatMoney, formatMoneyWithOriginal } from "../widgets/formatMoney";

/** Where a refusal is met: each place reads the table with its own words first. */
export const refusalPlaces = [
  /** Every place but the two that keep to their own lines (users, settings). */
  "common",
  /** The money pages' forms (cash, expenses, advances, partners, the closing). */
  "money",
  /** A barber's payout: the money pages' lines, two of them in its own words. */
  "payout",
  "debt",
  "payable",
  /** The amount of a debt or payable edited below what was paid, said with what the row holds as paid. */
  "owedEdit",
  /** The amount of an advance edited below what was repaid, said with what was repaid. */
  "advanceEdit",
  /** The HR page: attendance, leaves and adjustments. */
  "staff",
  /** A leave refused for the days it shares with another (said as the leave form's check). */
  "leave",
  /** A profit distribution refused (said as the panel's check, as when the panel finds it first). */
  "distribution",
  /** Booking, editing and assigning a visit. */
  "booking",
  /** The edit dialog's conflict, said with the edited window. */
  "visitEdit",
  /** The card's automatic assignment. */
  "autoAssign",
  "checkout",
  /** Undoing a visit's completion. */
  "undo",
  "visitDelete",
  "bulkClose",
  "customerDelete",
  /** The users form: its own lines only. */
  "users",
  /** The settings page: its own lines only. */
  "settings",
] as const;

export type RefusalPlace = (typeof refusalPlaces)[number];

/** What a place knows beside the refusal that its line needs. */
export interface RefusalFacts {
  /** How many visits the bulk close was asked to close. */
  BULK_CLOSE_INCOMPLETE: { requested: number };
  /** The visit's start. */
  NO_BARBER_FREE: { start_time: string };
  /** Where the edited visit's window ends, and the busy barber's name when known. */
  BARBER_CONFLICT: { end: string; barber: string | null | undefined };
}

type Carried<C extends RefusalCode> = C extends keyof RefusalDetails ? RefusalDetails[C] : unknown;
type Known<C extends RefusalCode> = C extends keyof RefusalFacts ? RefusalFacts[C] : unknown;

/** A refusal's line: fixed, or worked from what the refusal carries (and what its place knows). */
export type RefusalLine<C extends RefusalCode> = string | ((detail: Carried<C> & Known<C>) => string);

/** A place's lines, by code. */
export type RefusalLines = { readonly [C in RefusalCode]?: RefusalLine<C> };

type RefusalTable = { readonly [C in RefusalCode]: { readonly [P in RefusalPlace]?: RefusalLine<C> } };

/**
 * Why a debt or a payable of which something was paid is not deleted, and what can be done
 * instead: its amount (not below what was paid), date and notes can be edited, and, while something
 * is left, it can be paid to the end. `open` unknown: the edit only.
 */
export function deleteLockedText(kind: "debt" | "payable", open?: boolean): string {
  const why =
    kind === "debt"
      ? "لا يمكن حذف دين سُدِّد منه شيء: دفعاته دخلت الصندوق وحصص الصانعات منها محسوبة."
      : "لا يمكن حذف التزام سُدِّد منه شيء: دفعاته خرجت من الصندوق.";
  const instead = open ? "يمكن إكمال سداده، أو تعديل مبلغه (لا يقل عن المسدَّد) وتاريخه وملاحظاته." : "يمكن تعديل مبلغه (لا يقل عن المسدَّد) وتاريخه وملاحظاته.";
  return `${why} ${instead}`;
}

const sessionEnded = "انتهت الجلسة — سجّلي الدخول من جديد.";
const visitGone = "لم يعد هذا الموعد موجوداً — ربما حُذف أو تغيّر من نافذة أخرى. أغلقي النافذة لتحديث القائمة.";
const visitNotInDay = "لم يعد هذا الموعد موجوداً في اليوم المختار.";
const debtLocked = deleteLockedText("debt");
const payableLocked = deleteLockedText("payable");
const paidTermsLocked = "لا يمكن تغيير العملة أو سعر الصرف بعد سداد جزء من المبلغ.";
const noWalkInDebt = "لا يُسجَّل دين على الزبونة غير الدائمة — اختاري زبونة مسجّلة.";

export const refusalTable = {
  NOT_FOUND: {
    money: "لم يعد هذا السجل موجوداً — حدّثي الصفحة.",
    payout: "لم تعد هذه الصانعة نشطة.",
    debt: "لم يعد هذا الدين موجوداً — حدّثي الصفحة.",
    payable: "لم يعد هذا الالتزام موجوداً — حدّثي الصفحة.",
    staff: "لم تعد هذه الصانعة أو هذا السجل موجوداً — حدّثي الصفحة.",
    booking: visitNotInDay,
    checkout: visitNotInDay,
    undo: visitGone,
    visitDelete: visitGone,
  },
  COMPLETED_APPOINTMENT: {
    booking: "هذا الموعد مكتمل — يُعاد فتحه عبر التراجع عن الإكمال فقط.",
    visitEdit: "هذا الموعد مكتمل — تُعدَّل خدماته ومبالغه عبر «تصحيح القبض» فقط.",
    visitDelete: "لا يمكن حذف موعد مكتمل — تراجعي عن إكماله أولاً، أو غيّري حالته إلى «ملغى».",
  },
  HAS_PAYMENTS: { visitDelete: "لا يمكن حذف هذا الموعد: عليه دفعات مسجلة. غيّري حالته إلى «ملغى» بدل حذفه." },
  HAS_DEBTS: { visitDelete: "لا يمكن حذف هذا الموعد: عليه دين مسجل. غيّري حالته إلى «ملغى» بدل حذفه." },
  DEBT_HAS_REPAYMENTS: {
    debt: debtLocked,
    payable: debtLocked,
    checkout:
      "دين هذا الموعد سُدد جزء منه، وحصص الصانعات دخلت الكشوف فعلاً — لا يمكن التصحيح أو التراجع هنا. راجع سجل العمليات لتفاصيل السداد.",
    undo: "دين هذا الموعد سُدد جزء منه (حصص الصانعات دخلت الكشوف)، لذلك لا يمكن التراجع.",
  },
  PAYABLE_HAS_PAYMENTS: { debt: payableLocked, payable: payableLocked },
  PAID_TERMS_LOCKED: { debt: paidTermsLocked, payable: paidTermsLocked },
  CREDIT_WOULD_ORPHAN: {
    checkout: (d) =>
      `لا يمكن تنفيذ هذا التعديل: استُهلك من الرصيد الدائن للزبونة في زيارة لاحقة مبلغ ${formatMoney(d.amount ?? 0)}، وتقليصُ رصيد هذا الموعد سيترك ذلك الاستهلاك بلا غطاء. تراجعي أولاً عن أحدث زيارة استهلكت الرصيد (الترتيب من الأحدث إلى الأقدم)، ثم أعيدي المحاولة.`,
    undo: (d) => `لا يمكن التراجع: الرصيد الدائن الذي منحه هذا الموعد صُرف منه ${d.amount ?? 0} في زيارات لاحقة. تراجعي عن تلك الزيارات أولاً.`,
  },
  CREDIT_BEYOND_BALANCE: {
    checkout: (d) => `الرصيد الدائن للزبونة لا يكفي: المتاح لها ${formatMoney(d.amount ?? 0)} فقط — خفّضي الدفع من الرصيد ثم أعيدي المحاولة.`,
  },
  AMOUNT_BELOW_PAID: {
    money: "لا يمكن أن يقل المبلغ عمّا سُدِّد منه — ما سُدِّد يبقى محسوباً.",
    owedEdit: (d) => `لا يمكن خفض المبلغ دون ما دُفع فعلاً (${formatMoneyWithOriginal(d.paid_syp, d.paid, d.currency)})`,
    advanceEdit: (d) => `لا يمكن خفض مبلغ السلفة دون ما سُدِّد منها فعلاً (${formatMoney(d.paid_syp)})`,
  },
  DERIVED_CASH_ROW_PROTECTED: { money: "سطر مشتقّ — يُدار من شاشة مصدره" },
  DERIVED_ADJUSTMENT_PROTECTED: { staff: "هذه المكافأة من سداد دين ولا تُحذف من هنا." },
  APPOINTMENT_NOT_OPEN: {
    money: "لم يعد هذا الموعد مفتوحاً.",
    checkout: "هذا الموعد لم يعد مفتوحاً للقبض — ربما قُبض للتو من شاشة أخرى.",
  },
  APPOINTMENT_NOT_COMPLETED: {
    checkout: "هذا الموعد لم يعد مكتملاً — لا يوجد قبض لتصحيحه.",
    undo: "هذا الموعد لم يعد مكتملاً — لا يوجد إكمال للتراجع عنه.",
  },
  BARBER_CONFLICT: {
    money: "للصانعة موعد آخر في هذا الوقت.",
    booking: "تعارض في المواعيد! هذه الصانعة لديه حجز في هذا الوقت.",
    visitEdit: (d) =>
      `تعارض في المواعيد: موعد الزبونة «${d.customer_name}» يبدأ الساعة ${d.start_time}، بينما تنتهي نافذة موعدك بعد التعديل عند ${d.end} ويُضاف إليها استراحة الصانعة${d.barber ? ` (${d.barber})` : ""} المطلوبة ${d.break_minutes} دقيقة قبل الموعد التالي. قدّم وقت الموعد أو انقص مدته أو اختاري صانعة آخر.`,
  },
  NO_BARBER_FREE: {
    booking: "لا يوجد صانعة متاحة لهذا الموعد.",
    autoAssign: ({ start_time }) =>
      `لا يوجد صانعة متاحة لوقت هذا الموعد (${start_time}) — إما أن الجميع مشغولون في هذه الخانة أو أن الوقت خارج أوقات دوامهم. أسند الصانعة يدوياً أو غيّر وقت الموعد ثم أعد المحاولة.`,
  },
  ALREADY_PAID: {
    money: "هذا القسط أو هذه السلفة مُحصَّلة من قبل — لم يُحصَّل شيء مرة ثانية.",
    payout: "سُجّلت هذه الدفعة من قبل — لم يُدفع شيء مرة ثانية.",
    debt: "هذا الدين مسدَّد بالكامل — لم يُسجَّل أي سداد.",
    payable: "هذا الالتزام مسدَّد بالكامل — لم يُسجَّل أي سداد.",
  },
  WALK_IN_PROTECTED: {
    debt: noWalkInDebt,
    payable: noWalkInDebt,
    customerDelete: "الزبونة غير الدائمة سجل نظامي أساسي ولا يمكن حذفها.",
  },
  CUSTOMER_HAS_APPOINTMENTS: { customerDelete: "لا يمكن حذف هذه الزبونة لأنها مرتبطة بمواعيد مسجلة." },
  CUSTOMER_HAS_DEBTS: { customerDelete: "لا يمكن حذف هذه الزبونة لأنها مرتبطة بديون مسجلة." },
  INVALID_AMOUNT: { common: "المبلغ أو السعر غير صالح.", staff: "المبلغ يجب أن يكون أكبر من صفر." },
  RATE_UNKNOWN: { common: "لم يُسجَّل سعر صرف لهذا المبلغ — أدخلي سعر الصرف الذي سُجّل به قبل السداد." },
  AMOUNT_TOO_LARGE: { common: "المبلغ أكبر من الحد المسموح (١٬٠٠٠٬٠٠٠٬٠٠٠٬٠٠٠ ل.س) — راجعي الرقم." },
  AMOUNT_NOT_WHOLE: { common: "المبالغ بالليرة السورية تُسجَّل بلا كسور — أدخلي عدداً صحيحاً." },
  NOT_LOGGED_IN: { common: sessionEnded, users: sessionEnded, settings: sessionEnded },
  OWNER_ONLY: {
    common: "هذه العملية لصاحبة الصالون فقط.",
    users: "إدارة المستخدمات لصاحبة الصالون فقط — سجّلي الدخول بحساب صاحبة الصالون.",
    settings: "هذه العملية لصاحبة الصالون فقط — سجّلي الدخول بحساب صاحبة الصالون.",
  },
  ACCESS_DENIED: { common: "ليست لديكِ صلاحية لهذه العملية." },
  LAST_OWNER: { users: "لا يمكن تغيير دور آخر صاحبة صالون نشطة في النظام." },
  PIN_INVALID: { users: "الرقم السري يجب أن يكون 4 أرقام بالضبط" },
  PIN_IN_USE: { users: "هذا الرقم السري مستخدم بالفعل لحساب آخر — يجب أن يكون لكل حساب رقم سري فريد" },
  USERNAME_IN_USE: { users: "اسم المستخدمة مستخدم بالفعل" },
  ROLE_INVALID: { users: "اختاري دوراً من الأدوار المتاحة" },
  INVALID_DATES: { staff: "التاريخ غير صالح، أو آخر يوم يسبق أول يوم." },
  INVALID_DAYS: { staff: "عدد الأيام يجب أن يكون عدداً صحيحاً من ١ فما فوق." },
  LEAVE_OVERLAPS: {
    leave: (d) =>
      `تتداخل هذه الإجازة مع إجازة مسجّلة للصانعة من ${isoToDisplayDate(d.from_date)} إلى ${isoToDisplayDate(d.to_date)} — اختاري أياماً غير محجوزة.`,
  },
  INVALID_CHOICE: { staff: "اختيار غير معروف." },
  BULK_CLOSE_INCOMPLETE: {
    bulkClose: ({ closed, cause, requested }) =>
      closed === 0
        ? `تعذّر الإغلاق الجماعي، ولم تُغلق أي مهمة: ${cause}`
        : `انقطع الإغلاق الجماعي: أُغلقت ${closed} من ${requested} مهمة وقُبضت نقداً، لكن تعذّر تحديث الشاشة (${cause}). افتحي الصفحة من جديد قبل أي إغلاق آخر.`,
  },
  SHARES_OVER_100: { distribution: (d) => `لا يمكن التوزيع: مجموع حصص الشركاء النشطين ${d.sum}% يتجاوز ١٠٠٪ — راجعي النسب أولاً.` },
  PERIOD_OVERLAPS: {
    distribution: (d) =>
      `لا يمكن التوزيع: سبق توزيع أرباح على ${d.partner_name} عن الفترة ${d.period_from} ← ${d.period_to} وهي تتداخل مع هذه الفترة — اختاري فترة لا تتداخل معها.`,
  },
} as const satisfies RefusalTable;

type Table = typeof refusalTable;

/** The lines a place has in its own words, with their exact types. */
type OwnLines<P extends RefusalPlace> = {
  readonly [C in RefusalCode as P extends keyof Table[C] ? C : never]: Table[C][P & keyof Table[C]];
};

/** Places that say only their own lines; any other refusal there is the place's failure line. */
const ownLinesOnly: ReadonlySet<RefusalPlace> = new Set(["users", "settings"]);
/** A place that takes another's lines where it has none of its own. */
const takesFrom: Partial<Record<RefusalPlace, RefusalPlace>> = { payout: "money" };

function linesOf(place: RefusalPlace): RefusalLines {
  const lines: Partial<Record<RefusalCode, unknown>> = {};
  const base = takesFrom[place];
  for (const code of refusalCodes) {
    const entry: Partial<Record<RefusalPlace, unknown>> = refusalTable[code];
    const line = entry[place] ?? (base && entry[base]) ?? (ownLinesOnly.has(place) ? undefined : entry.common);
    if (line !== undefined) lines[code] = line;
  }
  return lines as RefusalLines;
}

/** Each place's lines: its own, then the ones it takes (the common ones, the money pages' for a payout). */
export const refusalLinesAt = Object.fromEntries(refusalPlaces.map((place) => [place, linesOf(place)])) as {
  readonly [P in RefusalPlace]: RefusalLines & OwnLines<P>;
};

const knownCodes: ReadonlySet<string> = new Set(refusalCodes);

function messageOf(error: unknown): string {
  return error instanceof Error ? error.message : typeof error === "string" ? error : "";
}

/**
 * The code of the refusal behind a failure: a store refusal's own, or the code a failure's message
 * begins with (before any ":"), as a refusal rebuilt from its text carries it; else null.
 */
export function refusalCode(error: unknown): RefusalCode | null {
  if (error instanceof BusinessRefusal) return error.code;
  const head = messageOf(error).split(":", 1)[0] ?? "";
  return knownCodes.has(head) ? (head as RefusalCode) : null;
}

/** What a refusal carries: a store refusal's detail, or the amount after the ":" of its message. */
function carried(error: unknown): object | undefined {
  if (error instanceof BusinessRefusal) return error.detail;
  const message = messageOf(error);
  const amount = Number(message.split(":")[1]);
  return message.includes(":") && Number.isFinite(amount) ? { amount } : undefined;
}

/**
 * The line of the refusal behind `error` among `lines`, worked from what the refusal carries and
 * from `facts` (what the place knows beside it); null for a failure that is no refusal or a code
 * the lines do not name.
 */
export function refusalLine(error: unknown, lines: RefusalLines, facts?: object): string | null {
  const code = refusalCode(error);
  const line: unknown = code === null ? undefined : lines[code];
  if (typeof line === "string") return line;
  if (typeof line !== "function") return null;
  return (line as (detail: object) => string)({ ...carried(error), ...facts });
}

/** The lines of the refusals a customer's deletion can meet. */
export const customerDeletionReasons = refusalLinesAt.customerDelete;
