// What the debts and payables pages show and check before anything is written: the empty lines,
// the order and the header's total, the pay dialog's reading of amount and rate, the difference's
// text, and the add and edit dialogs' terms.
import { describe, expect, it } from "vitest";
import type { OwedKind } from "../../../ui/core/debtFigures";
import { formatMoney } from "../../../ui/frame/widgets/formatMoney";
import { deleteLockedText } from "../../../ui/frame/kit";
import { capToRest, checkTerms, differenceText, newestFirst, openTotal, owedEmptyText, readRepayment } from "../../../ui/money/owedRules";

describe("the list", () => {
  it.each([
    ["debt", "open", "لا توجد ديون مفتوحة"],
    ["debt", "paid", "لا توجد ديون مسددة"],
    ["debt", "all", "لا توجد ديون "],
    ["payable", "open", "لا توجد التزامات مفتوحة"],
    ["payable", "all", "لا توجد التزامات "],
  ] as const)("the empty line of %s / %s", (kind, filter, text) => {
    expect(owedEmptyText(kind, filter)).toBe(text);
  });

  it("sorts newest first and keeps the order of rows of the same date", () => {
    const rows = [{ id: "a", date: "2025-01-02" }, { id: "b", date: "2025-03-01" }, { id: "c", date: "2025-01-02" }, { id: "d", date: "2025-03-01" }];
    expect(newestFirst(rows).map((r) => r.id)).toEqual(["b", "d", "a", "c"]);
  });

  it("totals the open rows' rests at their recorded rates, not today's", () => {
    const rows = [
      { status: "open", amount: 50, currency: "USD", exchange_rate: 120, paid_amount: 20 },
      { status: "open", amount: 1000, currency: "SYP", exchange_rate: 1, paid_amount: 0 },
      { status: "paid", amount: 70, currency: "SYP", exchange_rate: 1, paid_amount: 70 },
    ];
    expect(openTotal(rows)).toEqual({ total: 4600, count: 2 });
  });
});

describe("the pay dialog", () => {
  it.each([
    ["40 over a rest of 30 goes back to 30", "40", "30"],
    ["what is typed within the rest stays", "12.5", "12.5"],
    ["text that is not a number stays for the check", "1x", "1x"],
  ])("%s", (_name, typed, shown) => {
    expect(capToRest(typed, 30)).toBe(shown);
  });

  it.each([
    ["an amount of 0 does nothing", "USD", "0", "130", { ok: true, value: null }],
    ["an SYP debt is repaid at 1 whatever the field says", "SYP", "400", "132", { ok: true, value: { amount: 400, rate: 1 } }],
    ["a foreign one at the typed rate", "USD", "10", "١٣٠", { ok: true, value: { amount: 10, rate: 130 } }],
    ["a rate of 0 is refused", "USD", "10", "0", { ok: false, message: "سعر الصرف عند السداد: يجب أن يكون السعر أكبر من صفر" }],
    ["a negative rate is refused", "USD", "10", "-3", { ok: false, message: "سعر الصرف عند السداد: يجب أن يكون السعر أكبر من صفر" }],
    ["an empty rate is refused", "USD", "10", " ", { ok: false, message: "حدّد سعر الصرف أولاً" }],
    ["an amount that is not a number", "USD", "abc", "130", { ok: false, message: "المبلغ المراد سداده: أدخلي رقماً" }],
  ] as const)("%s", (_name, currency, amount, rate, expected) => {
    expect(readRepayment(currency, amount, rate)).toEqual(expected);
  });

  it("shows a gain from 0 up with its plus sign, a loss with its minus sign", () => {
    expect(differenceText(100)).toEqual({ text: `+${formatMoney(100)} (ربح)`, gain: true });
    expect(differenceText(0)).toEqual({ text: `+${formatMoney(0)} (ربح)`, gain: true });
    expect(differenceText(-100)).toEqual({ text: `${formatMoney(-100)} (خسارة)`, gain: false });
  });
});

describe("the add and edit dialogs' terms", () => {
  it.each([
    ["an SYP amount at 1", { amount: "400", currency: "SYP", rate: "132" }, "typed", { ok: true, value: { amount: 400, currency: "SYP", exchange_rate: 1 } }],
    ["a foreign amount at the store's rate", { amount: "50", currency: "USD", rate: "" }, 120, { ok: true, value: { amount: 50, currency: "USD", exchange_rate: 120 } }],
    ["a foreign amount without a rate in the store", { amount: "50", currency: "EUR", rate: "" }, null, { ok: false, message: "حدّد سعر الصرف أولاً" }],
    ["an edit's typed rate", { amount: "50", currency: "USD", rate: "125" }, "typed", { ok: true, value: { amount: 50, currency: "USD", exchange_rate: 125 } }],
    ["an edit's emptied rate", { amount: "50", currency: "EUR", rate: "" }, "typed", { ok: false, message: "حدّد سعر الصرف أولاً" }],
    ["an edit's rate of 0", { amount: "50", currency: "USD", rate: "0" }, "typed", { ok: false, message: "سعر الصرف: يجب أن يكون السعر أكبر من صفر" }],
    ["an amount of 0", { amount: "0", currency: "SYP", rate: "1" }, 1, { ok: false, message: "أدخل مبلغاً صحيحاً" }],
    ["a negative amount", { amount: "-5", currency: "SYP", rate: "1" }, 1, { ok: false, message: "أدخل مبلغاً صحيحاً" }],
  ] as const)("%s", (_name, terms, rate, expected) => {
    expect(checkTerms(terms, rate)).toEqual(expected);
  });
});

describe("what a row with something paid still allows", () => {
  // A fully paid debt was told to "complete its payment"; it can only be edited now.
  it.each<[string, OwedKind, boolean | undefined, string]>([
    ["an open debt", "debt", true, "يمكن إكمال سداده، أو تعديل مبلغه (لا يقل عن المسدَّد) وتاريخه وملاحظاته."],
    ["a paid debt", "debt", false, "دفعاته دخلت الصندوق وحصص الصانعات منها محسوبة. يمكن تعديل مبلغه (لا يقل عن المسدَّد) وتاريخه وملاحظاته."],
    ["a paid payable", "payable", false, "دفعاته خرجت من الصندوق. يمكن تعديل مبلغه (لا يقل عن المسدَّد) وتاريخه وملاحظاته."],
    ["the store's refusal, which knows no status", "debt", undefined, "يمكن تعديل مبلغه (لا يقل عن المسدَّد) وتاريخه وملاحظاته."],
  ])("%s", (_name, kind, open, ending) => {
    const text = deleteLockedText(kind, open);
    expect(text.endsWith(ending)).toBe(true);
    if (open !== true) expect(text).not.toContain("إكمال سداده");
  });
});
