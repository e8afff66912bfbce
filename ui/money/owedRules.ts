// What the debts and payables pages show and check, as pure functions: the filters and the empty
// line, the order of the list and the header's total, the texts that differ between a debt and a
// payable, the repayment's reading (an amount above the rest goes back to the rest, a rate must be
// above 0) with its exchange difference, and the checks of the add and edit dialogs.
import { isOpen, restSyp, type OwedFigures, type OwedKind, type OwedRow } from "../core/debtFigures";
import { baseCurrency, sumAmounts } from "../core/money";
import { missingRateText, numberText, parseTypedNumber, readNumber, refusalLinesAt } from "../frame/kit";
import { formatMoney, formatOwedMoney } from "../frame/widgets/formatMoney";
import type { RefusalDetails } from "../core/store/refusals";
import type { Checked } from "./moneyRules";

export type OwedFilter = "open" | "paid" | "all";

export const owedFilters: readonly (readonly [OwedFilter, string])[] = [
  ["open", "المفتوحة"],
  ["paid", "المسددة"],
  ["all", "الكل"],
];

/** The dialogs' own line for an amount of 0 or less. */
export const owedAmountText = "أدخل مبلغاً صحيحاً";

export function owedEmptyText(kind: OwedKind, filter: OwedFilter): string {
  const word = filter === "open" ? "مفتوحة" : filter === "paid" ? "مسددة" : "";
  return `${kind === "debt" ? "لا توجد ديون " : "لا توجد التزامات "}${word}`;
}

/** Newest date first; rows of the same date keep their order. */
export function newestFirst<T extends { date: string }>(rows: readonly T[]): T[] {
  return [...rows].sort((a, b) => (a.date < b.date ? 1 : a.date > b.date ? -1 : 0));
}

/** The header's figures: the open rows' rests in SYP at their recorded rates, and how many they are. */
export function openTotal(rows: readonly (OwedRow & { status: string })[]): { total: number; count: number } {
  const open = rows.filter(isOpen);
  return { total: sumAmounts(open.map(restSyp)), count: open.length };
}

/** The texts in which the two pages differ. */
export const owedTexts = {
  debt: {
    payTitle: "سداد الدين",
    totalLabel: "إجمالي الدين: ",
    sypLabel: "المقبوض بالليرة: ",
    editPaid: "تعديل المبلغ (لا يقل عن المسدَّد) والتاريخ والملاحظات — العملة وسعر الصرف مثبّتان بعد السداد",
    deleteTitle: "حذف الدين",
  },
  payable: {
    payTitle: "سداد الالتزام",
    totalLabel: "إجمالي الالتزام: ",
    sypLabel: "المدفوع بالليرة: ",
    editPaid: "تعديل المبلغ (لا يقل عن المسدَّد) والتاريخ والملاحظات — العملة وسعر الصرف مثبّتان بعد السداد",
    deleteTitle: "حذف الالتزام",
  },
} as const;

/** The delete question, with the amount as the list's "من" line shows it. */
export function deleteQuestion(kind: OwedKind, amount: string, party?: string): string {
  return kind === "debt"
    ? `هل أنت متأكد من حذف هذا الدين (${amount})؟ لا يمكن التراجع.`
    : `هل أنت متأكد من حذف هذا الالتزام (${amount}) لصالح «${party ?? ""}»؟ لا يمكن التراجع.`;
}

/** The amount field's text after typing: a value above the rest is replaced by the rest. */
export function capToRest(text: string, rest: number): string {
  const value = parseTypedNumber(text);
  return value !== null && value > rest ? numberText(rest) : text;
}

/** A rate typed into a dialog: a number above 0, or the line that names the field. Empty: no rate yet. */
export function readRate(text: string, label: string): Checked<number> {
  if (text.trim() === "") return { ok: false, message: missingRateText };
  const reading = readNumber(text, { label });
  if (!reading.ok) return reading;
  const rate = reading.value ?? 0;
  return rate > 0 ? { ok: true, value: rate } : { ok: false, message: `${label}: يجب أن يكون السعر أكبر من صفر` };
}

export const payRateLabel = "سعر الصرف عند السداد";
export const recordedRateLabel = "سعر الصرف عند التسجيل";
export const recordedRateMissingText = "أدخلي سعر الصرف عند التسجيل أولاً";

/**
 * A figure of a row (its amount, paid part or rest) in SYP with its own-currency value beside it;
 * a foreign row without a recorded rate has no SYP value, so its own-currency value alone.
 */
export function owedMoney(f: Pick<OwedFigures, "currency" | "rateKnown">, syp: number, own: number): string {
  return formatOwedMoney(f.rateKnown, syp, own, f.currency);
}

/** What a row was: "من" its amount, and for a foreign row without a rate that its rate is not recorded. */
export function ofText(f: Pick<OwedFigures, "currency" | "rateKnown" | "amount">, amountSyp: number): string {
  return f.rateKnown ? owedMoney(f, amountSyp, f.amount) : `${formatMoney(f.amount, f.currency)} (سعر الصرف غير مسجّل)`;
}

/** Under the pay dialog's field of the recorded rate of a row stored without one. */
export function recordedRateNote(kind: OwedKind): string {
  return `لم يُسجَّل سعر صرف ${kind === "debt" ? "لهذا الدين" : "لهذا الالتزام"} — أدخلي السعر الذي سُجّل به، ويُثبَّت مع هذا السداد.`;
}

/**
 * What "تأكيد السداد" sends: the amount (null, doing nothing, while it is 0 or less) and the rate
 * at payment (1 for SYP), or the line that stops it.
 */
export function readRepayment(
  currency: string,
  amountText: string,
  rateText: string,
  recordedText?: string,
): Checked<{ amount: number; rate: number; recorded?: number } | null> {
  const amount = readNumber(amountText, { label: "المبلغ المراد سداده" });
  if (!amount.ok) return amount;
  if (!((amount.value ?? 0) > 0)) return { ok: true, value: null };
  if (currency === baseCurrency) return { ok: true, value: { amount: amount.value ?? 0, rate: 1 } };
  // A row stored without its rate: the rate it was recorded at is asked for first.
  let recorded: number | undefined;
  if (recordedText !== undefined) {
    if (recordedText.trim() === "") return { ok: false, message: recordedRateMissingText };
    const read = readRate(recordedText, recordedRateLabel);
    if (!read.ok) return read;
    recorded = read.value;
  }
  const rate = readRate(rateText, payRateLabel);
  if (!rate.ok) return rate;
  return { ok: true, value: { amount: amount.value ?? 0, rate: rate.value, ...(recorded !== undefined ? { recorded } : {}) } };
}

/** The exchange difference as the pay dialog shows it: "+" and "(ربح)" from 0 up, its minus sign and "(خسارة)" below. */
export function differenceText(difference: number): { text: string; gain: boolean } {
  const gain = difference >= 0;
  return { text: `${gain ? "+" : ""}${formatMoney(difference)} ${gain ? "(ربح)" : "(خسارة)"}`, gain };
}

export interface OwedTerms {
  amount: string;
  currency: string;
  /** The rate field's text; ignored for SYP. */
  rate: string;
}

/** An amount, its currency and its rate as the add and edit dialogs save them, or the line that stops the save. */
export function checkTerms(terms: OwedTerms, rate: number | null | "typed"): Checked<{ amount: number; currency: string; exchange_rate: number }> {
  const amount = readNumber(terms.amount, { label: "المبلغ" });
  if (!amount.ok) return amount;
  if (!((amount.value ?? 0) > 0)) return { ok: false, message: owedAmountText };
  let used: number;
  if (terms.currency === baseCurrency) used = 1;
  else if (rate === "typed") {
    const typed = readRate(terms.rate, "سعر الصرف");
    if (!typed.ok) return typed;
    used = typed.value;
  } else if (rate === null) return { ok: false, message: missingRateText };
  else used = rate;
  return { ok: true, value: { amount: amount.value ?? 0, currency: terms.currency, exchange_rate: used } };
}

/** A trimmed text, or `empty` when nothing is left (undefined: left out; null: cleared). */
export function trimmed<E extends null | undefined>(text: string, empty: E): string | E {
  const t = text.trim();
  return t === "" ? empty : t;
}

export const partyRequiredText = "أدخل اسم الجهة الدائنة";
export const customerRequiredText = "اختاري زبونة";

/**
 * The line the edit dialogs show for AMOUNT_BELOW_PAID, with what the row held as paid when the
 * store refused (formatted as their "المدفوع سابقاً" line): more may have been paid since the
 * dialog opened.
 */
export function belowPaidText(paid: RefusalDetails["AMOUNT_BELOW_PAID"]): string {
  return refusalLinesAt.owedEdit.AMOUNT_BELOW_PAID(paid);
}
