// The screens' kit: rates, typed numbers and their rules, the refusal lines, the save gate and the
// typed word.
import { describe, expect, it } from "vitest";
import { BusinessRefusal, refusalCodes } from "../../../ui/core/store/refusals";
import {
  failureReason,
  refusalLine,
  refusalLinesAt,
  refusalTable,
  type RefusalPlace,
  rateFor,
  readNumber,
  readNumbers,
  SaveGate,
  typedWordMatches,
  type NumberRule,
  type SaveState,
} from "../../../ui/frame/kit";

describe("rateFor", () => {
  const rates = [
    { currency_code: "USD", rate: 120, created_at: "2026-03-01T08:00:00.000Z" },
    { currency_code: "USD", rate: 130, created_at: "2026-03-02T08:00:00.000Z" },
    { currency_code: "TRY", rate: 0, created_at: "2026-03-02T08:00:00.000Z" },
    { currency_code: "EUR", rate: Number.NaN, created_at: "2026-03-02T08:00:00.000Z" },
  ];
  it.each<[string, number | null]>([
    ["SYP", 1],
    ["USD", 130], // the newest row, not the first
    ["TRY", null], // a stored 0 is no rate
    ["EUR", null],
    ["GBP", null], // no row at all
  ])("%s -> %s", (code, rate) => {
    expect(rateFor(code, rates)).toBe(rate);
  });
  it("answers 1 for SYP even with no rows", () => {
    expect(rateFor("SYP", [])).toBe(1);
  });
});

describe("readNumber", () => {
  const rate: NumberRule = { label: "نسبة العمولة", min: 0, max: 100 };
  const days: NumberRule = { label: "أيام الإجازة", min: 0, whole: true };
  const override: NumberRule = { label: "عمولة خاصة", min: 0, max: 100, empty: "none" };
  const duration: NumberRule = { label: "المدة", min: 5, whole: true, empty: "required" };
  it.each<[string, string, NumberRule, number | null | string]>([
    ["a plain number", "40", rate, 40],
    ["blanks around it", " 12.5 ", rate, 12.5],
    ["Arabic-Indic digits and decimal sign", "١٢٫٥", rate, 12.5],
    ["Eastern Arabic digits", "۱۴", days, 14],
    ["the lowest value allowed", "0", rate, 0],
    ["the highest value allowed", "100", rate, 100],
    ["an emptied field counts as 0", "", rate, 0],
    ["an emptied field that may stay empty", "  ", override, null],
    ["a typed 0 where empty means none", "0", override, 0],
    ["above the range", "100.5", rate, "نسبة العمولة: يجب أن تكون القيمة بين ٠ و١٠٠"],
    ["below the range", "-1", rate, "نسبة العمولة: يجب أن تكون القيمة بين ٠ و١٠٠"],
    ["below a minimum without maximum", "-3", days, "أيام الإجازة: يجب ألا تقل القيمة عن ٠"],
    ["a fraction where whole numbers are asked", "2.5", days, "أيام الإجازة: أدخلي عدداً صحيحاً بلا كسور"],
    ["under the minimum before the fraction", "4.5", duration, "المدة: يجب ألا تقل القيمة عن ٥"],
    ["an empty required field", "", duration, "المدة: أدخلي قيمة"],
    ["letters", "12a", rate, "نسبة العمولة: أدخلي رقماً"],
    ["Latin digits grouped as the program shows money", "2,050", days, 2050],
    ["Arabic-Indic digits with the Arabic thousands sign", "٢٬٠٥٠", days, 2050],
    ["groups of millions and a fraction", "1,234,567.5", override, "عمولة خاصة: يجب أن تكون القيمة بين ٠ و١٠٠"],
    ["a grouped fraction in Arabic-Indic digits", "١٬٢٣٤٫٥", { label: "المبلغ" }, 1234.5],
    ["a copied negative figure with its direction mark", "\u061C-٢٬٠٥٠", { label: "المبلغ" }, -2050],
    ["a group of two digits is no grouping", "10,00", days, "أيام الإجازة: أدخلي رقماً"],
    ["a group of four digits is no grouping", "1,5000", days, "أيام الإجازة: أدخلي رقماً"],
    ["a leading group of four digits", "2050,000", days, "أيام الإجازة: أدخلي رقماً"],
    ["a grouping sign at the end", "1,000,", days, "أيام الإجازة: أدخلي رقماً"],
    ["a grouping sign in the fraction", "1.000,5", { label: "المبلغ" }, "المبلغ: أدخلي رقماً"],
    ["the Arabic comma is no grouping sign", "2\u060C050", days, "أيام الإجازة: أدخلي رقماً"],
    ["an amount with its currency", "٢٬٠٥٠ ل.س", { label: "المبلغ" }, "المبلغ: أدخلي رقماً"],
    ["an exponent", "1e2", rate, "نسبة العمولة: أدخلي رقماً"],
  ])("%s", (_case, text, rule, expected) => {
    const reading = readNumber(text, rule);
    if (typeof expected === "string") expect(reading).toEqual({ ok: false, message: expected });
    else expect(reading).toEqual({ ok: true, value: expected });
  });

  it("reads fields in order and stops at the first failing one", () => {
    expect(
      readNumbers([
        ["wage", "1000", { label: "الأجر", min: 0 }],
        ["rate", "120", rate],
        ["days", "x", days],
      ]),
    ).toEqual({ ok: false, message: "نسبة العمولة: يجب أن تكون القيمة بين ٠ و١٠٠" });
    expect(readNumbers([["wage", "", { label: "الأجر", min: 0 }], ["override", "", override]])).toEqual({
      ok: true,
      values: { wage: 0, override: null },
    });
  });
});

describe("refusal lines", () => {
  it("has a line somewhere for every code the store refuses with", () => {
    const bare = refusalCodes.filter((code) => Object.keys(refusalTable[code]).length === 0);
    expect(bare).toEqual([]);
  });

  it.each<[string, RefusalPlace, unknown, string | null]>([
    ["the place's own words before the common line", "staff", new BusinessRefusal("INVALID_AMOUNT"), "المبلغ يجب أن يكون أكبر من صفر."],
    ["the common line where the place has none", "debt", new BusinessRefusal("ACCESS_DENIED"), "ليست لديكِ صلاحية لهذه العملية."],
    ["a payout takes the money pages' lines", "payout", new BusinessRefusal("DERIVED_CASH_ROW_PROTECTED"), "سطر مشتقّ — يُدار من شاشة مصدره"],
    ["a place that keeps to its own lines", "users", new BusinessRefusal("ACCESS_DENIED"), null],
    ["a code no table names", "money", new Error("RATE_MISSING"), null],
  ])("%s", (_case, place, error, line) => {
    expect(refusalLine(error, refusalLinesAt[place])).toBe(line);
  });

  it("falls back to the failure's own message for a code no table names", () => {
    expect(failureReason(new Error("RATE_MISSING:3"), refusalLinesAt.money)).toBe("RATE_MISSING:3");
  });
});

describe("save failures and the save gate", () => {
  it.each<[string, unknown, string]>([
    ["a refusal the screen knows", new BusinessRefusal("DERIVED_ADJUSTMENT_PROTECTED"), "سجل تلقائي"],
    ["a refusal every screen knows", new BusinessRefusal("ACCESS_DENIED"), "ليست لديكِ صلاحية لهذه العملية."],
    ["a refusal with an amount", new BusinessRefusal("INVALID_AMOUNT", 5), "المبلغ أو السعر غير صالح."],
    ["a failure of the core, as it came", new Error("database is locked"), "database is locked"],
    ["something that is not an error", 42, ""],
  ])("%s", (_case, error, reason) => {
    expect(failureReason(error, { DERIVED_ADJUSTMENT_PROTECTED: "سجل تلقائي" })).toBe(reason);
  });

  function gate() {
    const states: SaveState[] = [];
    return { states, gate: new SaveGate((s) => states.push(s)) };
  }

  it("runs a second save started while the first runs not at all", async () => {
    const { gate: g } = gate();
    let writes = 0;
    let finish!: () => void;
    const save = () =>
      new Promise<void>((resolve) => {
        writes += 1;
        finish = resolve;
      });
    const first = g.run(save);
    const second = g.run(save);
    expect(g.busy).toBe(true);
    finish();
    expect(await first).toBe(true);
    expect(await second).toBe(false);
    expect(writes).toBe(1);
    expect(g.busy).toBe(false);
  });

  it("after a failure reports its reason, is usable again, and the next save clears the reason", async () => {
    const { gate: g, states } = gate();
    expect(await g.run(() => Promise.reject(new Error("disk full")))).toBe(false);
    expect(states.at(-1)).toEqual({ saving: false, failure: "disk full", check: null });
    expect(await g.run(async () => {})).toBe(true);
    expect(states.map((s) => s.saving)).toEqual([true, false, true, false]);
    expect(states.at(-1)).toEqual({ saving: false, failure: null, check: null });
  });

  it("a store refusal is told by its line alone; a refusal no line names is a failure", async () => {
    const { gate: g, states } = gate();
    expect(await g.run(() => Promise.reject(new BusinessRefusal("AMOUNT_NOT_WHOLE")))).toBe(false);
    expect(states.at(-1)).toEqual({ saving: false, failure: "المبالغ بالليرة السورية تُسجَّل بلا كسور — أدخلي عدداً صحيحاً.", check: null, refused: true });
    expect(await g.run(() => Promise.reject(new BusinessRefusal("LAST_OWNER")))).toBe(false);
    expect(states.at(-1)).toEqual({ saving: false, failure: "LAST_OWNER", check: null });
  });

  it("a check's line stops the save without counting as a failure", async () => {
    const { gate: g, states } = gate();
    expect(await g.run(async () => "أدخل اسم الباقة")).toBe(false);
    expect(states.at(-1)).toEqual({ saving: false, failure: null, check: "أدخل اسم الباقة" });
  });
});

describe("typed word", () => {
  it.each<[string, boolean]>([
    ["حذف", true],
    ["  حذف\t", true],
    ["\u00a0حذف\u00a0", true], // a no-break space pasted with it
    ["حذ", false],
    ["حذفف", false],
    ["ح ذف", false],
    ["", false],
  ])("%j", (typed, matches) => {
    expect(typedWordMatches(typed, "حذف")).toBe(matches);
  });
});
