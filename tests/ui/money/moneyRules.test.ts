// What the money pages check and show before anything is written: the entry, expense and advance
// forms' lines in order, the wizard's steps, the conversion line and the closing's live difference.
import { describe, expect, it } from "vitest";
import {
  checkAdvance, checkCashEntry, checkExpense, conversionLine, editRate, liveDifference, openingSteps,
  type AdvanceValues, type CashEntryValues, type OpeningItem,
} from "../../../ui/money/moneyRules";
import { formatMoney } from "../../../ui/frame/widgets/formatMoney";

const entry = (extra: Partial<CashEntryValues> = {}): CashEntryValues => ({
  type: "owner_withdrawal", amount: "100", currency: "SYP", date: "2025-03-01", name: "", notes: "", barberId: "", customerId: "", ...extra,
});

describe("the cash entry", () => {
  it.each([
    ["an amount of 0 first, even without a barber", entry({ type: "barber_payment", amount: "0" }), 1, "أدخلي مبلغاً صحيحاً أكبر من صفر"],
    ["a barber's payout without a barber", entry({ type: "barber_payment" }), 1, "اختاري صانعة"],
    ["a foreign amount without a rate", entry({ currency: "EUR" }), null, "حدّد سعر الصرف أولاً"],
    ["text that is not a number", entry({ amount: "abc" }), 1, "المبلغ: أدخلي رقماً"],
  ] as const)("refuses %s", (_name, values, rate, message) => {
    expect(checkCashEntry(values, rate)).toEqual({ ok: false, message });
  });

  it.each([
    ["a payout carries the barber", entry({ type: "barber_payment", barberId: "b1", name: "هبة" }), { party_name: "هبة", ref_type: "barber", ref_id: "b1" }],
    ["a refund to a chosen customer carries her", entry({ type: "customer_refund", customerId: "c1", name: "سلمى" }), { party_name: "سلمى", ref_type: "customer", ref_id: "c1" }],
    ["a refund by a free name carries no reference", entry({ type: "customer_refund", name: " زائرة " }), { party_name: "زائرة" }],
  ] as const)("%s", (_name, values, expected) => {
    const checked = checkCashEntry(values, 1);
    expect(checked).toEqual({ ok: true, value: { type: values.type, amount: 100, currency: "SYP", exchange_rate: 1, date: "2025-03-01", ...expected } });
  });
});

describe("the opening-balances wizard", () => {
  const item = (key: number, extra: Partial<OpeningItem>): OpeningItem => ({ key, kind: "payable", name: "", refId: "", amount: "0", currency: "SYP", ...extra });
  const rates = (code: string) => (code === "SYP" ? 1 : code === "USD" ? 130 : null);

  it("writes the cash, then each complete line in order; lines without a name, a person or an amount are skipped", () => {
    const items = [
      item(1, { name: "  " , amount: "500" }),
      item(2, { kind: "advance", refId: "b1", amount: "50000" }),
      item(3, { kind: "debt", refId: "", amount: "20" }),
      item(4, { kind: "debt", refId: "c1", amount: "20", currency: "USD" }),
      item(5, { name: "مستودع", amount: "0" }),
    ];
    expect(openingSteps({ amount: "0", currency: "SYP" }, items, rates)).toEqual({
      ok: true,
      value: [
        { kind: "advance", key: 2, name: "", refId: "b1", amount: 50000, currency: "SYP", rate: 1 },
        { kind: "debt", key: 4, name: "", refId: "c1", amount: 20, currency: "USD", rate: 130 },
      ],
    });
    expect(openingSteps({ amount: "100", currency: "USD" }, [], rates)).toEqual({ ok: true, value: [{ kind: "cash", amount: 100, currency: "USD", rate: 130 }] });
  });

  it.each([
    ["a foreign cash amount without a rate", { amount: "100", currency: "EUR" }, [], "رصيد الصندوق الأولي: حدّد سعر الصرف أولاً"],
    ["a line in a currency without a rate", { amount: "0", currency: "SYP" }, [item(1, { name: "مورد", amount: "5", currency: "EUR" })], "التزام مورّد سابق: حدّد سعر الصرف أولاً"],
    ["a negative cash amount", { amount: "-5", currency: "SYP" }, [], "رصيد الصندوق الأولي: يجب ألا تقل القيمة عن ٠"],
  ] as const)("stops before any write on %s", (_name, cash, items, message) => {
    expect(openingSteps(cash, items, rates)).toEqual({ ok: false, message });
  });
});

describe("the expense form", () => {
  const values = { amount: "10", currency: "USD", categoryId: "", method: "card", beneficiary: " ", notes: "" };
  it.each([
    ["a new one takes the current rate", undefined, 140, 140],
    ["an edit of the same sum keeps the rate it was booked at, even with no rate now", { amount: 10, currency: "USD", exchange_rate: 130 }, null, 130],
    ["an edit of another sum takes the current rate", { amount: 12, currency: "USD", exchange_rate: 130 }, 140, 140],
  ] as const)("%s", (_name, stored, rate, used) => {
    expect(checkExpense(values, rate, stored)).toEqual({
      ok: true, value: { category_id: null, amount: 10, currency: "USD", exchange_rate: used, method: "card", beneficiary: null, notes: null },
    });
  });

  // 10 USD booked at 130 (1,300) while the rate is 140 now: the form showed 1,400 and saved 1,300.
  it.each([
    ["the stored sum shows its booked rate", 10, "USD", 130],
    ["another sum shows today's rate", 12, "USD", 140],
    ["another currency shows its own rate", 10, "EUR", 150],
    ["an emptied amount shows today's rate", null, "USD", 140],
  ] as const)("an edit's line: %s", (_name, amount, currency, shown) => {
    const stored = { amount: 10, currency: "USD", exchange_rate: 130 };
    const current = currency === "EUR" ? 150 : 140;
    const rate = editRate(stored, amount, currency, current);
    expect(rate).toBe(shown);
    if (amount !== null) {
      const saved = checkExpense({ ...values, amount: String(amount), currency }, rate, stored);
      expect(saved).toMatchObject({ ok: true, value: { exchange_rate: shown } });
    }
  });

  it("refuses a foreign amount without a rate and an amount of 0", () => {
    expect(checkExpense(values, null)).toEqual({ ok: false, message: "حدّد سعر الصرف أولاً" });
    expect(checkExpense({ ...values, amount: "0" }, 140)).toEqual({ ok: false, message: "أدخلي مبلغاً صحيحاً أكبر من صفر" });
  });
});

describe("the advance form", () => {
  const v = (extra: Partial<AdvanceValues> = {}): AdvanceValues => ({
    barberId: "b1", amount: "100000", currency: "SYP", date: "2025-03-01", reason: " ", deduction: "installments", count: "3", method: "cash", ...extra,
  });
  it.each([
    ["no barber", v({ barberId: "" }), "اختاري صانعة"],
    ["an amount of 0", v({ amount: "0" }), "أدخلي مبلغاً صحيحاً أكبر من صفر"],
    ["one installment", v({ count: "1" }), "عدد الأقساط: يجب أن تكون القيمة بين ٢ و١٢"],
    ["thirteen installments", v({ count: "13" }), "عدد الأقساط: يجب أن تكون القيمة بين ٢ و١٢"],
    ["a fraction of an installment", v({ count: "2.5" }), "عدد الأقساط: أدخلي عدداً صحيحاً بلا كسور"],
    ["an empty count", v({ count: "" }), "عدد الأقساط: أدخلي قيمة"],
  ] as const)("refuses %s", (_name, values, message) => {
    expect(checkAdvance(values, 1)).toEqual({ ok: false, message });
  });

  it("a full deduction ignores the count and saves 1; an emptied reason is cleared", () => {
    expect(checkAdvance(v({ deduction: "full", count: "99" }), 1)).toMatchObject({ ok: true, value: { deduction_type: "full", installments_count: 1, reason: null } });
  });
});

describe("figures shown", () => {
  it.each([
    [100, "USD", 130, true, "= ١٣٬٠٠٠ ل.س (سعر الصرف: ١٣٠)"],
    [20, "USD", 130, false, "= ٢٬٦٠٠ ل.س"],
    [5, "EUR", null, true, "حدّد سعر الصرف أولاً"],
    [100, "SYP", 1, true, null],
  ] as const)("the conversion of %s %s at %s", (amount, currency, rate, withRate, line) => {
    expect(conversionLine(amount, currency, rate, withRate)).toBe(line);
  });

  it.each([
    // The day of the closing example: 42,000 expected.
    [40000, 42000, { text: `الفرق: ${formatMoney(-2000)}`, even: false }],
    [42000, 42000, { text: "الفرق: ٠ ل.س — مطابق ✓", even: true }],
    [0, 42000, null],
    [null, 42000, null],
  ] as const)("the live difference of a count of %s", (counted, expected, shown) => {
    expect(liveDifference(counted, expected)).toEqual(shown);
  });
});
