// Money as the screens show it, and foreign-currency balances still open.
import { describe, expect, it } from "vitest";
import { displayDigits, displayNumber, formatMoney, formatMoneyWithOriginal, formatRate, openForeignBalances } from "../../../ui/frame/widgets/formatMoney";
import { rangeText } from "../../../ui/frame/widgets/PaperHeader";

describe("formatMoney", () => {
  it.each([
    [1500, "SYP", "١٬٥٠٠ ل.س"],
    [1499.5, "SYP", "١٬٥٠٠ ل.س"],
    [12.5, "USD", "١٢٫٥٠ $"],
    [0.005, "USD", "٠٫٠١ $"],
    [1234567.891, "TRY", "١٬٢٣٤٬٥٦٧٫٨٩ ₺"],
    [3, "EUR", "٣٫٠٠ EUR"],
    [0, "SYP", "٠ ل.س"],
  ])("%d in %s is %j", (amount, currency, text) => {
    expect(formatMoney(amount, currency)).toBe(text);
  });

  it("takes SYP when no currency is given, and keeps the sign", () => {
    expect(formatMoney(250)).toBe("٢٥٠ ل.س");
    expect(formatMoney(-2500)).toMatch(/-٢٬٥٠٠ ل\.س$/);
  });

  it("adds the original amount only for another currency that has one", () => {
    expect(formatMoneyWithOriginal(13000, 100, "USD")).toBe("١٣٬٠٠٠ ل.س (١٠٠٫٠٠ $)");
    expect(formatMoneyWithOriginal(13000, 13000, "SYP")).toBe("١٣٬٠٠٠ ل.س");
    expect(formatMoneyWithOriginal(13000, undefined, "USD")).toBe("١٣٬٠٠٠ ل.س");
    expect(formatMoneyWithOriginal(13000, 0, "USD")).toBe("١٣٬٠٠٠ ل.س (٠٫٠٠ $)");
  });
});

describe("one digit set on paper", () => {
  it("dates, times and counts take the digits money is written in", () => {
    expect(displayDigits("الخميس 17 كانون الأول 2026 — ٦:٤٦:٠٧ م")).toBe("الخميس ١٧ كانون الأول ٢٠٢٦ — ٦:٤٦:٠٧ م");
    expect(displayDigits("10:05 · 3 مواعيد")).toBe("١٠:٠٥ · ٣ مواعيد");
    expect(displayDigits(String(1234567890))).toBe(formatMoney(1234567890).replace(/٬| ل\.س/g, ""));
    expect(rangeText({ from: "2026-03-01", to: "2026-03-31" }, false)).toBe("من الأحد ١ آذار ٢٠٢٦ إلى الثلاثاء ٣١ آذار ٢٠٢٦");
  });

  it("a count or a share is a figure of the same locale, a fraction with its sign", () => {
    expect([0, 7, 12.5, 1234].map(displayNumber)).toEqual(["٠", "٧", "١٢٫٥", "١٬٢٣٤"]);
  });

  it("a rate keeps its fraction as stored", () => {
    expect([formatRate(3.75), formatRate(132.5), formatRate(130), formatRate(0.0125)]).toEqual(["٣٫٧٥", "١٣٢٫٥", "١٣٠", "٠٫٠١٢٥"]);
  });
});

describe("openForeignBalances", () => {
  it("sums positive open remainders per foreign currency, largest first", () => {
    const rows = [
      { status: "open", currency: "USD", amount: 10, paid_amount: 4 },
      { status: "open", currency: "USD", amount: 5, paid_amount: 0 },
      { status: "open", currency: "TRY", amount: 500, paid_amount: 100 },
      { status: "paid", currency: "USD", amount: 900, paid_amount: 0 },
      { status: "open", currency: "SYP", amount: 9000, paid_amount: 0 },
      { status: "open", currency: "TRY", amount: 50, paid_amount: 80 },
      { status: "open", currency: "EUR", amount: 20, paid_amount: 20 },
    ];
    expect(openForeignBalances(rows)).toEqual(["٤٠٠٫٠٠ ₺", "١١٫٠٠ $"]);
    expect(openForeignBalances([])).toEqual([]);
  });
});
