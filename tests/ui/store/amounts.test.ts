// Amounts the books take, against the real core: every money action refuses an amount (or its SYP
// value) above 10^12 and lira with a fraction, before anything is written; foreign amounts keep
// their decimals. 99999999999999999999 used to be stored as 1e20, and 10.5 SYP left a closing that
// could never read "مطابق".
import { describe, expect, it } from "vitest";
import type { AppStore } from "../../../ui/core/store";
import { bookVisit, checkout, openSalon, syp, today, type Salon } from "../fixtures/salon";
import { useFreshStore } from "../fixtures/store";

const h = useFreshStore();

const huge = 99999999999999999999;
const bound = 1_000_000_000_000;

type Act = (s: AppStore, salon: Salon, amount: number, currency: string, rate: number) => Promise<unknown>;

const actions: Record<string, Act> = {
  "a cash entry": (s, _salon, amount, currency, rate) => s.addCashTransaction({ type: "other_in", amount, currency, exchange_rate: rate, date: today }),
  "an expense": (s, _salon, amount, currency, rate) => s.addExpense({ amount, currency, exchange_rate: rate, date: today, method: "cash" }),
  "an advance": (s, salon, amount, currency, rate) =>
    s.addAdvance({ barber_id: salon.lama, amount, currency, exchange_rate: rate, date: today, deduction_type: "full", installments_count: 1 }),
  "a debt": (s, salon, amount, currency, rate) => s.addDebt({ customer_id: salon.salma, amount, currency, exchange_rate: rate, date: today }),
  "a payable": (s, _salon, amount, currency, rate) => s.addPayable({ party_name: "مورد", amount, currency, exchange_rate: rate, date: today }),
  "a checkout's payment": async (s, salon, amount, currency, rate) => {
    const visit = await bookVisit(h, salon);
    return s.completeAppointment(checkout(visit.id, { amount, currency, exchange_rate: rate, method: "cash" }));
  },
};

/** The rows the actions write, counted. */
async function written(): Promise<number> {
  const counts = await Promise.all((["cash_transactions", "expenses", "advances", "debts", "payables", "payments"] as const).map(async (c) => (await h.rows(c)).length));
  return counts.reduce((a, b) => a + b, 0);
}

describe("amounts the books take", () => {
  it.each<[string, number, string, number, string | null]>([
    ["10.5 SYP", 10.5, "SYP", 1, "AMOUNT_NOT_WHOLE"],
    ["99999999999999999999 SYP", huge, "SYP", 1, "AMOUNT_TOO_LARGE"],
    ["one lira above 10^12", bound + 1, "SYP", 1, "AMOUNT_TOO_LARGE"],
    ["10^12 SYP exactly", bound, "SYP", 1, null],
    ["10.5 USD at 130 (1,365 SYP)", 10.5, "USD", 130, null],
    ["10^10 USD at 130, worth 1.3 x 10^12 SYP", 10_000_000_000, "USD", 130, "AMOUNT_TOO_LARGE"],
  ])("%s", async (_name, amount, currency, rate, refusal) => {
    const salon = await openSalon(h);
    for (const [action, act] of Object.entries(actions)) {
      const before = await written();
      const run = act(h.state(), salon, amount, currency, rate);
      if (refusal) {
        await expect(run, action).rejects.toThrow(new RegExp(`^${refusal}$`));
        expect(await written(), action).toBe(before);
      } else {
        await expect(run, action).resolves.not.toThrow();
      }
    }
  });

  it("refuses lira with a fraction in a repayment, a discount, a count, a reward and a wage", async () => {
    const salon = await openSalon(h);
    const s = h.state;
    await s().addDebt({ customer_id: salon.salma, amount: 1000, currency: "SYP", exchange_rate: 1, date: today });
    await expect(s().payDebt(s().openDebts[0]?.id ?? "", 10.5, 1)).rejects.toThrow(/^AMOUNT_NOT_WHOLE$/);
    await expect(s().editDebt(s().openDebts[0]?.id ?? "", { amount: 999.5 })).rejects.toThrow(/^AMOUNT_NOT_WHOLE$/);
    const visit = await bookVisit(h, salon);
    await expect(s().completeAppointment(checkout(visit.id, syp(900), { discount: 100.5 }))).rejects.toThrow(/^AMOUNT_NOT_WHOLE$/);
    await expect(s().closeDay({ date: today, cash_actual: 10.5 })).rejects.toThrow(/^AMOUNT_NOT_WHOLE$/);
    await expect(s().addAdjustment({ barber_id: salon.lama, kind: "reward", amount: 10.5, date: today })).rejects.toThrow(/^AMOUNT_NOT_WHOLE$/);
    // A wage of 1e20 turned the partners' profit into -5.4e19.
    await expect(s().updateBarber(salon.lama, { pay_model: "monthly", fixed_wage: huge })).rejects.toThrow(/^AMOUNT_TOO_LARGE$/);
    await expect(s().addService({ name: "باهظة", price: huge, currency: "SYP", duration_minutes: 30, is_active: true })).rejects.toThrow(/^AMOUNT_TOO_LARGE$/);
    expect((await h.rows("debts")).map((d) => [d.amount, d.paid_amount])).toEqual([[1000, 0]]);
    expect((await h.rows("barbers")).find((b) => b.id === salon.lama)?.fixed_wage ?? 0).toBe(0);
    expect(await h.rows("daily_closings")).toEqual([]);
    expect(await h.rows("pay_adjustments")).toEqual([]);
    expect((await h.rows("appointments")).map((a) => a.status)).toEqual(["booked"]);
  });
});
