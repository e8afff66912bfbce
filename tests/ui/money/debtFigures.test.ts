// What a debt or payable comes to: the rest in its currency and in SYP at its recorded rate, a
// repayment's SYP value and exchange difference at today's rate, and the barbers' commission still
// waiting on a checkout's debt; older rows without the money fields read as SYP debts.
import { describe, expect, it } from "vitest";
import { owedFigures, pendingBarberShare, restSypAt, settlement, type OwedRow } from "../../../ui/core/debtFigures";

const usd50: OwedRow = { amount: 50, currency: "USD", exchange_rate: 120, amount_syp: 6000, paid_amount: 20 };

describe("a row's figures", () => {
  it.each([
    ["50 USD at 120 with 20 paid", usd50, { currency: "USD", rate: 120, amount: 50, paid: 20, rest: 30, paidSyp: 2400, restSyp: 3600 }],
    ["an older row without amount and currency: an SYP debt of its SYP amount", { amount_syp: 700, paid_amount: 200 }, { currency: "SYP", rate: 1, amount: 700, paid: 200, rest: 500, paidSyp: 200, restSyp: 500 }],
    ["an SYP row's rate of 0 reads as 1", { amount: 10, currency: "SYP", exchange_rate: 0, amount_syp: 10 }, { rate: 1, rateKnown: true, rest: 10, restSyp: 10 }],
    // Its SYP figures are its stored amount_syp's 0, never the 10 of 10 $ read at 1.
    ["a foreign row at a rate of 0 has no known SYP value", { amount: 10, currency: "USD", exchange_rate: 0, amount_syp: 0, paid_amount: 2 }, { rateKnown: false, rest: 8, paidSyp: 0, restSyp: 0 }],
    ["a foreign row without a rate, likewise", { amount: 10, currency: "USD" }, { rateKnown: false, rest: 10, restSyp: 0 }],
    ["fractions rounded once, halves up, at their decimal value", { amount: 11.25, currency: "EUR", exchange_rate: 2.8, paid_amount: 0.1 }, { rest: 11.15, paidSyp: 0, restSyp: 31 }],
    ["a half SYP rounds up", { amount: 2.5, currency: "USD", exchange_rate: 1.5, paid_amount: 1.5 }, { rest: 1, restSyp: 2 }],
  ] as const)("%s", (_name, row, expected) => {
    expect(owedFigures(row)).toMatchObject(expected);
  });

  it("values the rest at another rate", () => {
    expect(restSypAt(usd50, 130)).toBe(3900);
    expect(restSypAt({ amount: 0.5, currency: "USD", exchange_rate: 1, paid_amount: 0 }, 3)).toBe(2);
  });
});

describe("a repayment at today's rate", () => {
  const payable: OwedRow = { amount: 100, currency: "USD", exchange_rate: 120, amount_syp: 12000, paid_amount: 0 };
  it.each([
    ["a debt repaid above the recorded rate: a gain", "debt", usd50, 10, 130, { syp: 1300, difference: 100 }],
    ["a debt repaid below it: a loss", "debt", usd50, 10, 110, { syp: 1100, difference: -100 }],
    ["a payable paid below the recorded rate: a gain", "payable", payable, 40, 110, { syp: 4400, difference: 400 }],
    ["a payable paid above it: a loss", "payable", payable, 40, 130, { syp: 5200, difference: -400 }],
    ["at the recorded rate: nothing", "debt", usd50, 30, 120, { syp: 3600, difference: 0 }],
    ["an SYP row without a rate counts from 1", "debt", { amount: 10 }, 2, 1, { syp: 2, difference: 0 }],
    // Once booked against 1 (or 0), 10 $ at 130 made a false gain of 1,290.
    ["a foreign row without a rate: no difference until its rate is given", "debt", { amount: 50, currency: "USD", exchange_rate: 0 }, 10, 130, { syp: 1300, difference: 0 }],
    ["given its recorded rate of 120, the difference against it", "debt", { amount: 50, currency: "USD", exchange_rate: 0 }, 10, 130, { syp: 1300, difference: 100 }, 120],
    ["a payable given 120, paid at 130: a loss", "payable", { amount: 50, currency: "USD" }, 10, 130, { syp: 1300, difference: -100 }, 120],
  ] as const)("%s", (_name, kind, row, amount, rate, expected, given?: number) => {
    expect(settlement(kind, row, amount, rate, given)).toEqual(expected);
  });
});

describe("the barbers' pending share of a checkout's debt", () => {
  const shares = [{ barber_id: "b1", amount: 30000 }, { barber_id: "b2", amount: 10000 }];
  const debt = (paid: number, extra: object = {}) => ({ amount: 100000, currency: "SYP", exchange_rate: 1, amount_syp: 100000, paid_amount: paid, barber_shares: shares, ...extra });

  it.each([
    ["40,000 of shares with 25,000 of 100,000 paid", debt(25000), undefined, 30000],
    ["one barber's part", debt(25000), "b2", 7500],
    ["a barber without a share", debt(25000), "b9", 0],
    ["fully paid: nothing", debt(100000), undefined, 0],
    ["paid beyond the amount: nothing, never negative", debt(120000), undefined, 0],
    ["shares stored as JSON text", debt(50000, { barber_shares: JSON.stringify(shares) }), undefined, 20000],
    ["unreadable shares and broken entries are skipped", debt(0, { barber_shares: [null, "x", { barber_id: "b1", amount: "5" }, { barber_id: "b1", amount: 9 }] }), undefined, 9],
    ["a stored rate of 0: the fraction of the own amount, round(111 x 1/2)", { amount: 100000, exchange_rate: 0, amount_syp: 100000, paid_amount: 50000, barber_shares: [{ barber_id: "b1", amount: 111 }] }, "b1", 56],
    ["a debt marked paid holds nothing", debt(25000, { status: "paid" }), undefined, 0],
    ["a manual debt without shares", { amount: 400, paid_amount: 0 }, undefined, 0],
    ["an amount of 0", debt(0, { amount: 0, amount_syp: 0 }), undefined, 0],
    // 107 + 89 over 400 with 200 paid: each barber's part, round(53.5) + round(44.5) = 54 + 45, not
    // round(98) of the sum, so that the page says what the statements hold.
    ["each barber's part rounded, then added", { amount: 400, paid_amount: 200, barber_shares: [{ barber_id: "b1", amount: 107 }, { barber_id: "b2", amount: 89 }] }, undefined, 99],
    ["two shares of one barber are her one part", { amount: 400, paid_amount: 200, barber_shares: [{ barber_id: "b1", amount: 107 }, { barber_id: "b1", amount: 89 }] }, undefined, 98],
  ] as const)("%s", (_name, row, barber, expected) => {
    expect(pendingBarberShare(row, barber)).toBe(expected);
  });
});
