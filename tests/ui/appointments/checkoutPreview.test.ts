// The checkout dialog's preview over the shared table of cases, the rate a payment is valued at,
// and the receipt's totals.
import { describe, expect, it } from "vitest";
import { checkoutPreview, checkoutRate, tipAboveBill } from "../../../ui/appointments/checkoutPreview";
import { receiptBarberIds, receiptTotals } from "../../../ui/appointments/receipt";
import type { AppointmentRow } from "../../../ui/core/records";
import { defaultChoices, previewCases, usdAt130 } from "../fixtures/checkoutCases";

const lines = [
  { barber_id: "hiba", price_at_time: 600, commission_rate: 40 },
  { barber_id: "lama", price_at_time: 400, commission_rate: 50 },
];

describe("checkoutPreview", () => {
  it.each(previewCases)("$name", (c) => {
    const p = checkoutPreview("v1", lines, c.credit ?? 0, { ...defaultChoices, ...c.choices }, ["lama", "hiba"]);
    const e = c.expected;
    expect({
      discount: p.discount, due: p.due, used: p.used, rest: p.rest, restInCurrency: p.restInCurrency, sent: p.input?.payments[0]?.amount,
      paid: p.paid, overpaid: p.overpaid, grant: p.grant, tip: p.tip, remainder: p.remainder, forgiven: p.figures.forgiven,
      commissions: undefined,
    }).toEqual({ ...e, commissions: undefined });
    // The store's barber order, barbers with 0 left out.
    expect(p.commissions).toEqual(
      [{ barber_id: "lama", amount: e.commissions[1] }, { barber_id: "hiba", amount: e.commissions[0] }].filter((x) => x.amount !== 0),
    );
    expect(p.input).toMatchObject({ appointment_id: "v1", discount: e.discount, credit_used_syp: e.used, credit_grant_syp: e.grant, forgive_remainder: e.forgiven > 0 });
  });

  it("90,000 due in USD at 130 with the amount empty: 693 USD sent, valued at the due, no overpayment", () => {
    const big = [{ barber_id: "hiba", price_at_time: 90000, commission_rate: 40 }];
    const p = checkoutPreview("v1", big, 0, { ...defaultChoices, ...usdAt130 }, ["hiba"]);
    expect(p.input?.payments).toEqual([{ amount: 693, currency: "USD", exchange_rate: 130, method: "cash" }]);
    expect([p.paid, p.overpaid, p.tip, p.remainder, p.figures.paymentsSyp]).toEqual([90000, 0, 0, 0, [90000]]);
    expect(p.commissions).toEqual([{ barber_id: "hiba", amount: 36000 }]);
    // 692 USD leave 40 unpaid.
    expect(checkoutPreview("v1", big, 0, { ...defaultChoices, ...usdAt130, amount: 692 }, ["hiba"]).remainder).toBe(40);
  });

  // The due in a foreign currency is shown as the fewest whole units whose rounded value settles it;
  // paying exactly that is rounding, not a tip.
  it.each([
    [3500, "USD", 130, 27],
    [3500, "USD", 132.5, 27],
    [3500, "TRY", 3.75, 934],
    [90000, "USD", 130, 693],
  ])("%d due in %s at %d: the shown %d settles it, one unit more is a tip", (due, currency, rate, shown) => {
    const one = [{ barber_id: "hiba", price_at_time: due, commission_rate: 40 }];
    const choices = { ...defaultChoices, currency, rate };
    expect(checkoutPreview("v1", one, 0, choices, ["hiba"]).restInCurrency).toBe(shown);
    const exact = checkoutPreview("v1", one, 0, { ...choices, amount: shown }, ["hiba"]);
    expect([exact.paid, exact.overpaid, exact.tip, exact.remainder, exact.figures.paymentsSyp]).toEqual([due, 0, 0, 0, [due]]);
    const over = checkoutPreview("v1", one, 0, { ...choices, amount: shown + 1 }, ["hiba"]);
    expect(over.tip).toBe(over.paid - due);
    expect(over.paid).toBe(Math.round((shown + 1) * rate));
  });

  it("3,578 due in USD at 132.5 asks 27 $, whose 3,577.5 rounds to the due, and sends 27 for an empty amount", () => {
    const one = [{ barber_id: "hiba", price_at_time: 3578, commission_rate: 40 }];
    const choices = { ...defaultChoices, currency: "USD", rate: 132.5 };
    const p = checkoutPreview("v1", one, 0, choices, ["hiba"]);
    expect([p.restInCurrency, p.input?.payments[0]?.amount, p.paid, p.tip, p.remainder]).toEqual([27, 27, 3578, 0, 0]);
    expect(checkoutPreview("v1", one, 0, { ...choices, amount: 26 }, ["hiba"]).remainder).toBe(133);
  });

  it("sends nothing while the currency has no rate", () => {
    const p = checkoutPreview("v1", lines, 0, { ...defaultChoices, currency: "TRY", rate: null, amount: 50 }, []);
    expect([p.input, p.restInCurrency]).toEqual([null, null]);
  });

  it("typed values below 0 or not numbers count as 0", () => {
    const p = checkoutPreview("v1", lines, 500, { ...defaultChoices, discount: -100, creditUse: -50, creditKeep: Number.NaN }, []);
    expect([p.discount, p.used, p.grant, p.paid]).toEqual([0, 0, 0, 1000]);
  });
});

describe("tipAboveBill", () => {
  // A bill of 1,000: the question comes only once the tip is larger than the bill itself.
  it.each([
    [{ amount: 100000 }, true],
    [{ amount: 2001 }, true],
    [{ amount: 2000 }, false],
    // What is kept as credit is no tip.
    [{ amount: 100000, creditKeep: 98000 }, false],
    [{ ...usdAt130, amount: 16 }, true],
    [{ ...usdAt130, amount: 15 }, false],
  ])("%j: %s", (choices, asks) => {
    expect(tipAboveBill(checkoutPreview("v1", lines, 0, { ...defaultChoices, ...choices }, []))).toBe(asks);
  });
});

describe("checkoutRate", () => {
  const rates = [
    { currency_code: "USD", rate: 120, created_at: "2025-01-01" },
    { currency_code: "USD", rate: 130, created_at: "2025-03-01" },
  ];
  it.each([
    ["SYP", undefined, 1],
    ["USD", undefined, 130],
    ["TRY", undefined, null],
    // A correction keeps the rate the visit was paid at while its currency stays.
    ["USD", { currency: "USD", exchange_rate: 125 }, 125],
    ["USD", { currency: "TRY", exchange_rate: 4 }, 130],
    ["TRY", { currency: "USD", exchange_rate: 125 }, null],
  ] as const)("%s after %j: %s", (code, stored, rate) => {
    expect(checkoutRate(code, rates, stored)).toBe(rate);
  });
});

describe("receiptTotals", () => {
  const visit = (fields: Partial<AppointmentRow>) => ({ total_amount: 100000, discount: 0, final_amount: 100000, paid_amount_syp: 100000, ...fields }) as AppointmentRow;
  const text = (v: AppointmentRow) => receiptTotals(v).map((l) => `${l.label} ${l.sign ?? ""}${l.amount}`);
  it.each<[string, Partial<AppointmentRow>, string[]]>([
    ["paid in full", {}, ["الإجمالي: 100000", "المدفوع فعلياً: 100000"]],
    ["a discount and a debt", { discount: 10000, final_amount: 90000, paid_amount_syp: 50000 }, ["الإجمالي: 100000", "الخصم: -10000", "المستحق: 90000", "المدفوع فعلياً: 50000", "الباقي ديناً: 40000"]],
    ["60,000 in cash and 40,000 of credit", { paid_amount_syp: 60000, credit_used_syp: 40000 }, ["الإجمالي: 100000", "المدفوع فعلياً: 100000", "منها من الرصيد الدائن: 40000"]],
    ["10,000 over, 4,000 of it kept", { paid_amount_syp: 110000, credit_granted_syp: 4000 }, ["الإجمالي: 100000", "المستحق: 100000", "المدفوع فعلياً: 106000", "منها إكرامية: +6000", "حُفظ رصيداً دائناً للزيارة القادمة: +4000"]],
    // Cash 2,500 = paid 2,200 (of which a tip of 200) + 300 kept.
    ["2,500 on 2,000 with 300 kept", { total_amount: 2000, final_amount: 2000, paid_amount_syp: 2500, credit_granted_syp: 300 }, ["الإجمالي: 2000", "المستحق: 2000", "المدفوع فعلياً: 2200", "منها إكرامية: +200", "حُفظ رصيداً دائناً للزيارة القادمة: +300"]],
    ["a forgiven rest", { paid_amount_syp: 70000, forgiven_amount_syp: 30000 }, ["الإجمالي: 100000", "المستحق: 100000", "المدفوع فعلياً: 70000", "إعفاء: 30000"]],
  ])("%s", (_name, fields, lines) => {
    expect(text(visit(fields))).toEqual(lines);
  });
});

describe("receiptBarberIds", () => {
  it.each<[string, { barber_id: string | null; actual_barber_id: string | null }, (string | null)[], string[]]>([
    ["a booked visit names the barbers of its lines", { barber_id: null, actual_barber_id: null }, ["hiba", "lama", "hiba"], ["hiba", "lama"]],
    ["lines without a barber fall back to the executing barber", { barber_id: "hiba", actual_barber_id: "lama" }, [null], ["lama"]],
    ["then to the booked one", { barber_id: "hiba", actual_barber_id: null }, [null], ["hiba"]],
    ["no barber anywhere", { barber_id: null, actual_barber_id: null }, [null], []],
  ])("%s", (_name, visit, lineBarbers, expected) => {
    expect(receiptBarberIds(visit, lineBarbers.map((barber_id) => ({ barber_id })))).toEqual(expected);
  });
});
