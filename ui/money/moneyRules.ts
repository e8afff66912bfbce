// What the money pages show and check, as pure functions: the cash box's filters and empty line,
// a foreign amount's conversion line, the checks of the cash entry, the expense and the advance
// forms, the opening-balances wizard's steps, the advances' list and total, and the closing's
// live difference and the lines of a closed day that changed since its closing.
import type { DrawerLine } from "../core/cashBox";
import type { ClosedDayChange, OutsideDrawerLine } from "../core/closing";
import { cashTypeDirection, cashTypeLabels, isCashType, paymentMethodLabels, type CashType } from "../core/domain";
import { baseCurrency, exact, sypValue } from "../core/money";
import type { AdvanceRow } from "../core/records";
import { advanceRepaid } from "../core/store/plans/advancePlan";
import type { CashEntry } from "../core/store/plans/cashPlan";
import { missingRateText, parseTypedNumber, readNumber, refusalLinesAt } from "../frame/kit";
import { formatMoney, formatRate } from "../frame/widgets/formatMoney";

export const cashFilterTypes: readonly CashType[] = [
  "opening_cash", "capital_injection", "debt_collection", "other_in", "owner_withdrawal", "customer_refund", "barber_payment",
  "supplier_payment", "partner_distribution", "other_out", "service_revenue", "expense_payment", "advance_payment", "closing",
];

export const manualCashTypes: readonly { label: string; types: readonly CashType[] }[] = [
  { label: "وارد للصندوق", types: ["opening_cash", "capital_injection", "other_in"] },
  { label: "صادر من الصندوق", types: ["owner_withdrawal", "customer_refund", "barber_payment", "supplier_payment", "partner_distribution", "other_out"] },
];

export const amountRequiredText = "أدخلي مبلغاً صحيحاً أكبر من صفر";
export const barberRequiredText = "اختاري صانعة";

export function cashEmptyText(typeLabel: string | null): string {
  return typeLabel === null ? "لا توجد حركات" : `لا توجد حركات من نوع «${typeLabel}»`;
}

export function directionNote(type: CashType): { text: string; incoming: boolean } {
  const incoming = cashTypeDirection[type] === "in";
  return { text: incoming ? "هذه الحركة تزيد رصيد الصندوق (وارد)" : "هذه الحركة تنقص رصيد الصندوق (صادر)", incoming };
}

/**
 * The line under a foreign amount: "= {SYP value} (سعر الصرف: {rate})", or the missing-rate line;
 * nothing for SYP. `withRate` false leaves the rate out (the wizard's line).
 */
export function conversionLine(amount: number | null, currency: string, rate: number | null, withRate = true): string | null {
  if (currency === baseCurrency) return null;
  if (rate === null) return missingRateText;
  const value = formatMoney(sypValue(amount ?? 0, currency, rate));
  return withRate ? `= ${value} (سعر الصرف: ${formatRate(rate)})` : `= ${value}`;
}

/** A typed amount above 0, or the line that refuses it. */
export function readPositiveAmount(text: string, label = "المبلغ"): { ok: true; value: number } | { ok: false; message: string } {
  const reading = readNumber(text, { label });
  if (!reading.ok) return reading;
  const value = reading.value ?? 0;
  return value > 0 ? { ok: true, value } : { ok: false, message: amountRequiredText };
}

export const rateAboveZeroText = "أدخلي سعراً أكبر من صفر — لم يتغيّر السعر.";

/** A new exchange rate typed in the rates card when it is above 0, else the line that refuses it. */
export function readNewRate(text: string): { ok: true; value: number } | { ok: false; message: string } {
  const value = parseTypedNumber(text);
  return value !== null && value > 0 ? { ok: true, value } : { ok: false, message: rateAboveZeroText };
}

export type Checked<T> = { ok: true; value: T } | { ok: false; message: string };

export interface CashEntryValues {
  type: CashType;
  amount: string;
  currency: string;
  date: string;
  name: string;
  notes: string;
  barberId: string;
  customerId: string;
}

/** The entry a cash entry dialog saves, or the line that stops it (amount first, then the barber, then the rate). */
export function checkCashEntry(v: CashEntryValues, rate: number | null): Checked<CashEntry> {
  const amount = readPositiveAmount(v.amount);
  if (!amount.ok) return amount;
  if (v.type === "barber_payment" && v.barberId === "") return { ok: false, message: barberRequiredText };
  if (rate === null) return { ok: false, message: missingRateText };
  const entry: CashEntry = { type: v.type, amount: amount.value, currency: v.currency, exchange_rate: rate, date: v.date };
  const name = v.name.trim();
  if (name !== "") entry.party_name = name;
  if (v.type === "barber_payment") {
    entry.ref_type = "barber";
    entry.ref_id = v.barberId;
  } else if (v.type === "customer_refund" && v.customerId !== "") {
    entry.ref_type = "customer";
    entry.ref_id = v.customerId;
  }
  const notes = v.notes.trim();
  if (notes !== "") entry.notes = notes;
  return { ok: true, value: entry };
}

export type OpeningKind = "payable" | "debt" | "advance";

export const openingItemKinds: Readonly<Record<OpeningKind, string>> = {
  payable: "التزام مورّد سابق",
  debt: "دين زبونة سابقة",
  advance: "سلفة صانعة قائمة",
};

export interface OpeningItem {
  /** The line's own key in the list. */
  key: number;
  kind: OpeningKind;
  name: string;
  refId: string;
  amount: string;
  currency: string;
}

/** One write of the wizard: the opening cash (no line) or one line of the list. */
export type OpeningStep =
  | { kind: "cash"; amount: number; currency: string; rate: number }
  | { kind: OpeningKind; key: number; name: string; refId: string; amount: number; currency: string; rate: number };

/**
 * The wizard's writes in order: the opening cash when above 0, then each line that has its name,
 * customer or barber and an amount above 0 (others are skipped). A typed amount that is not a
 * number, or a foreign amount without a rate, stops the whole save before anything is written.
 */
export function openingSteps(
  cash: { amount: string; currency: string },
  items: readonly OpeningItem[],
  rateOf: (code: string) => number | null,
): Checked<OpeningStep[]> {
  const steps: OpeningStep[] = [];
  const cashAmount = readNumber(cash.amount, { label: "رصيد الصندوق الأولي", min: 0 });
  if (!cashAmount.ok) return cashAmount;
  if ((cashAmount.value ?? 0) > 0) {
    const rate = rateOf(cash.currency);
    if (rate === null) return { ok: false, message: `رصيد الصندوق الأولي: ${missingRateText}` };
    steps.push({ kind: "cash", amount: cashAmount.value ?? 0, currency: cash.currency, rate });
  }
  for (const item of items) {
    const reading = readNumber(item.amount, { label: openingItemKinds[item.kind], min: 0 });
    if (!reading.ok) return reading;
    const amount = reading.value ?? 0;
    const named = item.kind === "payable" ? item.name.trim() !== "" : item.refId !== "";
    if (!(amount > 0) || !named) continue;
    const rate = rateOf(item.currency);
    if (rate === null) return { ok: false, message: `${openingItemKinds[item.kind]}: ${missingRateText}` };
    steps.push({ kind: item.kind, key: item.key, name: item.name.trim(), refId: item.refId, amount, currency: item.currency, rate });
  }
  return { ok: true, value: steps };
}

export const expenseMethods: readonly (readonly [string, string])[] = [
  ["cash", "نقداً"],
  ["transfer", "تحويل"],
  ["card", "بطاقة"],
];

export const deductionLabels: Readonly<Record<string, string>> = {
  full: "خصم كامل من الدفعة التالية",
  installments: "خصم على أقساط أسبوعية",
};

export interface AdvanceValues {
  barberId: string;
  amount: string;
  currency: string;
  date: string;
  reason: string;
  deduction: "full" | "installments";
  count: string;
  /** One of the expenses' methods; only cash leaves the drawer. */
  method: string;
}

/** The advance's record fields, or the line that stops the save (barber, amount, count 2-12, rate). */
export function checkAdvance(v: AdvanceValues, rate: number | null): Checked<{
  barber_id: string; amount: number; currency: string; exchange_rate: number; date: string; reason: string | null; deduction_type: string; installments_count: number; method: string;
}> {
  if (v.barberId === "") return { ok: false, message: barberRequiredText };
  const amount = readPositiveAmount(v.amount);
  if (!amount.ok) return amount;
  let count = 1;
  if (v.deduction === "installments") {
    const reading = readNumber(v.count, { label: "عدد الأقساط", min: 2, max: 12, whole: true, empty: "required" });
    if (!reading.ok) return reading;
    count = reading.value ?? 0;
  }
  if (rate === null) return { ok: false, message: missingRateText };
  const reason = v.reason.trim();
  return {
    ok: true,
    value: {
      barber_id: v.barberId, amount: amount.value, currency: v.currency, exchange_rate: rate, date: v.date,
      reason: reason === "" ? null : reason, deduction_type: v.deduction, installments_count: count, method: v.method,
    },
  };
}

/** The closing's live difference, shown only while the count is above 0. */
export function liveDifference(counted: number | null, expected: number): { text: string; even: boolean } | null {
  if (counted === null || !(counted > 0)) return null;
  const difference = exact(counted).minus(expected).toNumber();
  return { text: `الفرق: ${formatMoney(difference)}${difference === 0 ? " — مطابق ✓" : ""}`, even: difference === 0 };
}

/** An amount with its sign in front: "+" for money in, "−" for money out. */
export const signedMoney = (amount: number): string => `${amount < 0 ? "−" : "+"}${formatMoney(Math.abs(amount))}`;
const signed = signedMoney;
const cashLabel = (type: string) => (isCashType(type) ? cashTypeLabels[type] : type);

/** The lines whose rows run against their type's own way: money a visit gave back, an advance paid back. */
const reversedLineLabels: Record<string, string> = {
  "service_revenue|out": "ما رُدّ من قبض مواعيد سابقة",
  "advance_payment|in": "سداد سلف الصانعات",
};

/** A line of the expected cash: the kind of the drawer's rows it sums. */
export function drawerLineLabel(line: DrawerLine): string {
  return `${reversedLineLabels[`${line.type}|${line.direction}`] ?? cashLabel(line.type)}:`;
}

const outsideKinds = { payment: "مقبوض", expense: "مصروف", advance: "سلفة" } as const;

/** A line of the day's card and transfer items. */
export function outsideLineLabel(line: OutsideDrawerLine): string {
  const method = (paymentMethodLabels as Record<string, string>)[line.method] ?? line.method;
  return `${outsideKinds[line.kind]} — ${method}:`;
}
const laterActionLabels = { correct: "تصحيح موعد مكتمل", undo_complete: "تراجع عن موعد مكتمل", delete_cash: "حذف حركة" } as const;

/**
 * The warning of a closed day that changed since its closing, line by line: the expected cash now
 * against the one it was closed against, the rows written since by kind (a withdrawal is not a
 * receipt), the rest as earlier rows changed, and the day's own figures that moved.
 */
export function closedDayChangeLines(change: ClosedDayChange): string[] {
  const lines: string[] = [];
  if (change.then !== null && change.difference !== 0) {
    const kind = change.difference > 0 ? "زيادة" : "نقص";
    lines.push(`النقد المتوقع لهذا اليوم صار ${formatMoney(change.now)} بدل ${formatMoney(change.then)} عند الإغلاق: ${kind} ${formatMoney(Math.abs(change.difference))}.`);
  }
  if (change.added.length > 0) {
    const rows = change.added.map((row) => `${cashLabel(row.type)} ${signed(row.direction === "in" ? row.amount_syp : -row.amount_syp)}`);
    lines.push(`حركات سُجّلت بعد الإغلاق بتاريخ هذا اليوم أو قبله: ${rows.join("، ")}.`);
  }
  if (change.changed !== 0) {
    const actions = change.laterActions.map((a) => (a.action === "delete_cash" && a.details ? `${laterActionLabels[a.action]} «${a.details}»` : laterActionLabels[a.action]));
    const since = actions.length > 0 ? ` — ومما سُجّل بعد الإغلاق: ${[...new Set(actions)].join("، ")}` : "";
    const kind = change.changed > 0 ? "زاد" : "نقص";
    lines.push(`${kind} النقد ${formatMoney(Math.abs(change.changed))} بتعديل حركات سُجّلت قبل الإغلاق أو حذفها أو نقلها إلى تاريخ آخر${since}.`);
  }
  const day: string[] = [];
  if (change.dayPayments) day.push("قبض لمواعيد هذا اليوم");
  if (change.dayCorrections) day.push("تصحيح أو تراجع عن موعد مكتمل من مواعيد هذا اليوم");
  if (change.dayExpenses) day.push("مصروف بتاريخ هذا اليوم");
  if (day.length > 0) lines.push(`سُجّل بعد الإغلاق: ${day.join("، ")}.`);
  return lines;
}

/**
 * The rate an edited expense or advance is valued at, shown and saved alike: the rate it was booked
 * at while the typed amount and the currency are as stored (the store keeps its SYP value then),
 * else the current rate (`current`, null when the currency has none). A new one takes the current.
 */
export function editRate(
  stored: { amount: number; currency: string; exchange_rate: number } | undefined,
  amount: number | null,
  currency: string,
  current: number | null,
): number | null {
  return stored !== undefined && stored.amount === amount && stored.currency === currency ? stored.exchange_rate : current;
}

/** The line of an advance edited below what was repaid, with the repaid figure. */
export function belowRepaidText(advance: Pick<AdvanceRow, "amount_syp" | "remaining">): string {
  const repaid = advanceRepaid(advance);
  return refusalLinesAt.advanceEdit.AMOUNT_BELOW_PAID({ paid: repaid, paid_syp: repaid, currency: "SYP" });
}

export interface ExpenseValues {
  amount: string;
  currency: string;
  categoryId: string;
  method: string;
  beneficiary: string;
  notes: string;
}

/**
 * The expense's fields, or the line that stops the save. An edit that keeps the amount and the
 * currency keeps the rate the expense was booked at, so it needs no current rate.
 */
export function checkExpense(v: ExpenseValues, rate: number | null, stored?: { amount: number; currency: string; exchange_rate: number }): Checked<{
  category_id: string | null; amount: number; currency: string; exchange_rate: number; method: string; beneficiary: string | null; notes: string | null;
}> {
  const amount = readPositiveAmount(v.amount);
  if (!amount.ok) return amount;
  const used = editRate(stored, amount.value, v.currency, rate);
  if (used === null) return { ok: false, message: missingRateText };
  const text = (t: string) => (t.trim() === "" ? null : t.trim());
  return {
    ok: true,
    value: {
      category_id: v.categoryId === "" ? null : v.categoryId, amount: amount.value, currency: v.currency, exchange_rate: used,
      method: v.method, beneficiary: text(v.beneficiary), notes: text(v.notes),
    },
  };
}
