// Checkouts against the real core, each case worked by hand and checked row by row: the payments,
// the visit's cash row, the service rows' commissions, the debt with the barbers' held-back shares,
// the visit's money fields, the customer's counters and the activity text. Then corrections and
// undos with their refusals, the refused second checkout, and the bulk close.
import { describe, expect, it, vi } from "vitest";
import { checkoutPreview } from "../../../ui/appointments/checkoutPreview";
import { receiptTotals } from "../../../ui/appointments/receipt";
import { BusinessRefusal } from "../../../ui/core/store/refusals";
import type { CheckoutInput } from "../../../ui/core/checkout";
import { availableCredit } from "../../../ui/core/creditLedger";
import { walkInCustomerId } from "../../../ui/core/domain";
import { defaultChoices, previewCases } from "../fixtures/checkoutCases";
import { bookVisit, bothServices, checkout, openSalon, syp, today, type Salon } from "../fixtures/salon";
import { useFreshStore } from "../fixtures/store";

const h = useFreshStore();

interface Expected {
  payments: { amount: number; currency: string; exchange_rate: number; amount_syp: number; method: string }[];
  /** The visit's service_revenue row (SYP), or null. */
  cash: number | null;
  /** Commissions of the cut (هبة) and the colour (لمى). */
  commissions: [number, number];
  debt: { amount: number; shares: [number, number] } | null;
  visit: { total_amount: number; discount: number; final_amount: number; paid_amount_syp: number; forgiven_amount_syp: number | null; credit_granted_syp: number | null; credit_used_syp: number | null };
  customer: { visit_count: number; total_paid: number };
  details: string;
}

interface Case {
  name: string;
  /** Something the customer did before (a visit that left her credit). */
  before?: (salon: Salon) => Promise<void>;
  input: (visitId: string) => CheckoutInput;
  expected: Expected;
}

const cash = (amount: number) => ({ amount, currency: "SYP", exchange_rate: 1, amount_syp: amount, method: "cash" });
const noCredit = { forgiven_amount_syp: null, credit_granted_syp: null, credit_used_syp: null };

const cases: Case[] = [
  {
    name: "paid in full in SYP",
    input: (id) => checkout(id, syp(1000)),
    expected: {
      payments: [cash(1000)],
      cash: 1000,
      commissions: [240, 200],
      debt: null,
      visit: { total_amount: 1000, discount: 0, final_amount: 1000, paid_amount_syp: 1000, ...noCredit },
      customer: { visit_count: 1, total_paid: 1000 },
      details: "مقبوض 1000",
    },
  },
  {
    // 1000 - 90 = 910 = 7 USD at the day's 130.
    name: "paid in USD cash at the day's rate, with a discount",
    input: (id) => checkout(id, { amount: 7, currency: "USD", exchange_rate: usdRate(), method: "cash" }, { discount: 90 }),
    expected: {
      payments: [{ amount: 7, currency: "USD", exchange_rate: 130, amount_syp: 910, method: "cash" }],
      cash: 910,
      commissions: [240, 200],
      debt: null,
      visit: { total_amount: 1000, discount: 90, final_amount: 910, paid_amount_syp: 910, ...noCredit },
      customer: { visit_count: 1, total_paid: 910 },
      details: "مقبوض 910",
    },
  },
  {
    // 1000 / 130 is 7.7: 8 USD are worth 1040, an overshoot of less than one dollar that settles
    // the due and is no tip.
    name: "paid in whole USD just over the due",
    input: (id) => checkout(id, { amount: 8, currency: "USD", exchange_rate: 130, method: "cash" }),
    expected: {
      payments: [{ amount: 8, currency: "USD", exchange_rate: 130, amount_syp: 1000, method: "cash" }],
      cash: 1000,
      commissions: [240, 200],
      debt: null,
      visit: { total_amount: 1000, discount: 0, final_amount: 1000, paid_amount_syp: 1000, ...noCredit },
      customer: { visit_count: 1, total_paid: 1000 },
      details: "مقبوض 1000",
    },
  },
  {
    // 10 USD by card is 1300: a tip of 300 raises the commissions by 1.3, and no cash arrives.
    name: "paid 10 USD by card",
    input: (id) => checkout(id, { amount: 10, currency: "USD", exchange_rate: 130, method: "card" }),
    expected: {
      payments: [{ amount: 10, currency: "USD", exchange_rate: 130, amount_syp: 1300, method: "card" }],
      cash: null,
      commissions: [312, 260],
      debt: null,
      visit: { total_amount: 1000, discount: 0, final_amount: 1000, paid_amount_syp: 1300, ...noCredit },
      customer: { visit_count: 1, total_paid: 1300 },
      details: "مقبوض 1300 · إكرامية 300",
    },
  },
  {
    // final 900, paid 500: factor 5/9 gives 133 and 111; the debt of 400 holds 4/9 of 240 and 200.
    name: "part paid, the rest as a debt",
    input: (id) => checkout(id, syp(500), { discount: 100 }),
    expected: {
      payments: [cash(500)],
      cash: 500,
      commissions: [133, 111],
      debt: { amount: 400, shares: [107, 89] },
      visit: { total_amount: 1000, discount: 100, final_amount: 900, paid_amount_syp: 500, ...noCredit },
      customer: { visit_count: 1, total_paid: 500 },
      details: "مقبوض 500 · دين 400",
    },
  },
  {
    name: "part paid, the rest forgiven",
    input: (id) => checkout(id, syp(500), { discount: 100, forgive_remainder: true }),
    expected: {
      payments: [cash(500)],
      cash: 500,
      commissions: [133, 111],
      debt: null,
      visit: { total_amount: 1000, discount: 100, final_amount: 900, paid_amount_syp: 500, ...noCredit, forgiven_amount_syp: 400 },
      customer: { visit_count: 1, total_paid: 500 },
      details: "مقبوض 500 · إعفاء 400",
    },
  },
  {
    // An earlier visit paid 1100 for 1000 and kept 100 as credit; now 100 of credit and 900 cash.
    name: "paid partly from store credit",
    before: async (salon) => {
      const earlier = await bookVisit(h, salon, { start: "09:00" });
      await h.state().completeAppointment(checkout(earlier.id, syp(1100), { credit_grant_syp: 100 }));
    },
    input: (id) => checkout(id, syp(900), { credit_used_syp: 100 }),
    expected: {
      payments: [cash(900)],
      cash: 900,
      commissions: [240, 200],
      debt: null,
      visit: { total_amount: 1000, discount: 0, final_amount: 1000, paid_amount_syp: 900, ...noCredit, credit_used_syp: 100 },
      customer: { visit_count: 2, total_paid: 2000 },
      details: "مقبوض 900 · من الرصيد 100",
    },
  },
  {
    name: "over-paid, the excess a tip",
    input: (id) => checkout(id, syp(1000), { discount: 100 }),
    expected: {
      payments: [cash(1000)],
      cash: 1000,
      commissions: [267, 222],
      debt: null,
      visit: { total_amount: 1000, discount: 100, final_amount: 900, paid_amount_syp: 1000, ...noCredit },
      customer: { visit_count: 1, total_paid: 1000 },
      details: "مقبوض 1000 · إكرامية 100",
    },
  },
  {
    // The whole 1000 enters the drawer; 100 of it is the customer's credit, not revenue.
    name: "over-paid, the excess kept as store credit",
    input: (id) => checkout(id, syp(1000), { discount: 100, credit_grant_syp: 100 }),
    expected: {
      payments: [cash(1000)],
      cash: 1000,
      commissions: [240, 200],
      debt: null,
      visit: { total_amount: 1000, discount: 100, final_amount: 900, paid_amount_syp: 1000, ...noCredit, credit_granted_syp: 100 },
      customer: { visit_count: 1, total_paid: 900 },
      details: "مقبوض 1000 · رصيد دائن ممنوح 100",
    },
  },
  {
    name: "deferred with nothing paid",
    input: (id) => checkout(id, syp(0, "credit")),
    expected: {
      payments: [{ amount: 0, currency: "SYP", exchange_rate: 1, amount_syp: 0, method: "credit" }],
      cash: null,
      commissions: [0, 0],
      debt: { amount: 1000, shares: [240, 200] },
      visit: { total_amount: 1000, discount: 0, final_amount: 1000, paid_amount_syp: 0, ...noCredit },
      customer: { visit_count: 1, total_paid: 0 },
      details: "مقبوض 0 · دين 1000",
    },
  },
];

function usdRate(): number {
  return h.state().exchangeRates.find((r) => r.currency_code === "USD")?.rate ?? Number.NaN;
}

async function ownerId(): Promise<string | undefined> {
  return (await h.rows("users")).find((u) => u.role === "owner")?.id;
}

/** Everything a checkout writes about one visit, read back from the core. */
async function visitMoney(visitId: string, salon: Salon) {
  const [payments, cashRows, services, debts, visits, customers] = await Promise.all([
    h.rows("payments"),
    h.rows("cash_transactions"),
    h.rows("appointment_services"),
    h.rows("debts"),
    h.rows("appointments"),
    h.rows("customers"),
  ]);
  const lines = services.filter((s) => s.appointment_id === visitId);
  return {
    payments: payments.filter((p) => p.appointment_id === visitId),
    cashRows: cashRows.filter((c) => c.ref_id === visitId),
    commissions: [salon.cut, salon.colour].map((id) => lines.find((l) => l.service_id === id)?.commission_amount),
    debts: debts.filter((d) => d.appointment_id === visitId),
    visit: visits.find((v) => v.id === visitId),
    customer: customers.find((c) => c.id === salon.salma),
  };
}

describe("checkout", () => {
  for (const c of cases) {
    it(c.name, async () => {
      const salon = await openSalon(h);
      await c.before?.(salon);
      const visit = await bookVisit(h, salon);
      await h.state().completeAppointment(c.input(visit.id));

      const owner = await ownerId();
      const got = await visitMoney(visit.id, salon);
      const e = c.expected;
      expect(got.payments).toEqual(
        e.payments.map((p) => ({ ...p, id: expect.any(String), appointment_id: visit.id, received_by: owner, notes: null, created_at: "2025-03-01T09:15:00.000Z" })),
      );
      expect(got.cashRows).toEqual(
        e.cash === null
          ? []
          : [
              {
                id: expect.any(String), type: "service_revenue", direction: "in", amount: e.cash, currency: "SYP", exchange_rate: 1,
                amount_syp: e.cash, party_name: "إيراد خدمة نقدي", ref_type: "appointment", ref_id: visit.id, period_from: null,
                period_to: null, date: today, notes: null, created_by: owner, created_at: "2025-03-01T09:15:00.000Z",
              },
            ],
      );
      expect(got.commissions).toEqual(e.commissions);
      expect(got.debts).toEqual(
        e.debt === null
          ? []
          : [
              {
                id: expect.any(String), customer_id: salon.salma, appointment_id: visit.id, amount: e.debt.amount, currency: "SYP",
                exchange_rate: 1, amount_syp: e.debt.amount, paid_amount: 0, exchange_diff_syp: 0,
                barber_shares: [{ amount: e.debt.shares[0], barber_id: salon.hiba }, { amount: e.debt.shares[1], barber_id: salon.lama }],
                status: "open", date: today, notes: null, created_by: owner, created_at: "2025-03-01T09:15:00.000Z",
              },
            ],
      );
      expect(got.visit).toMatchObject({ status: "completed", ...e.visit });
      expect(got.customer).toMatchObject({ ...e.customer, last_visit: today });
      expect((await h.rows("activity_log")).filter((r) => r.entity_id === visit.id && r.action === "complete").map((r) => r.details)).toEqual([
        e.details,
      ]);
      // The store shows what the core holds.
      expect(h.state().appointments.find((a) => a.id === visit.id)?.status).toBe("completed");
      expect(h.state().customers.find((c) => c.id === salon.salma)).toMatchObject(e.customer);
    });
  }

  it("refuses a second checkout of the same visit and writes nothing for it", async () => {
    const salon = await openSalon(h);
    const visit = await bookVisit(h, salon);
    const input = checkout(visit.id, syp(500), { discount: 100 });
    const [first, second] = await Promise.allSettled([h.state().completeAppointment(input), h.state().completeAppointment(input)]);
    expect(first.status).toBe("fulfilled");
    expect(second).toMatchObject({ status: "rejected", reason: { message: "APPOINTMENT_NOT_OPEN" } });

    const got = await visitMoney(visit.id, salon);
    expect(got.payments).toHaveLength(1);
    expect(got.debts).toHaveLength(1);
    expect(got.cashRows.map((r) => r.amount_syp)).toEqual([500]);
    expect(got.customer).toMatchObject({ visit_count: 1, total_paid: 500 });
  });

  it("keeps a completed visit completed, so no status change opens it to a second checkout", async () => {
    const salon = await openSalon(h);
    const visit = await bookVisit(h, salon);
    await h.state().completeAppointment(checkout(visit.id, syp(1000)));
    for (const status of ["in_progress", "arrived", "booked", "cancelled"]) {
      await expect(h.state().updateAppointmentStatus(visit.id, status)).rejects.toThrow("COMPLETED_APPOINTMENT");
    }
    await expect(h.state().completeAppointment(checkout(visit.id, syp(1000)))).rejects.toThrow("APPOINTMENT_NOT_OPEN");
    expect((await h.rows("appointments")).find((a) => a.id === visit.id)?.status).toBe("completed");
    const got = await visitMoney(visit.id, salon);
    expect(got.payments).toHaveLength(1);
    expect(got.customer).toMatchObject({ visit_count: 1, total_paid: 1000 });
  });

  it.each([
    ["a cancelled visit", "cancelled"],
    ["a visit marked no-show", "no_show"],
  ])("refuses the checkout of %s", async (_name, status) => {
    const salon = await openSalon(h);
    const visit = await bookVisit(h, salon);
    await h.state().updateAppointmentStatus(visit.id, status);
    await expect(h.state().completeAppointment(checkout(visit.id, syp(1000)))).rejects.toThrow("APPOINTMENT_NOT_OPEN");
    expect((await visitMoney(visit.id, salon)).payments).toEqual([]);
  });

  it.each<[string, Partial<CheckoutInput>]>([
    ["a negative discount", { discount: -50 }],
    ["a payment that is not a number", { payments: [syp(Number.NaN)] }],
    ["a negative payment", { payments: [syp(-10)] }],
    ["a rate of 0", { payments: [{ amount: 5, currency: "USD", exchange_rate: 0, method: "cash" }] }],
  ])("refuses %s with INVALID_AMOUNT before writing", async (_name, bad) => {
    const salon = await openSalon(h);
    const visit = await bookVisit(h, salon);
    await expect(h.state().completeAppointment(checkout(visit.id, syp(1000), bad))).rejects.toThrow("INVALID_AMOUNT");
    expect((await h.rows("appointments")).find((a) => a.id === visit.id)?.status).toBe("booked");
    expect(await h.rows("payments")).toEqual([]);
  });
});

describe("the checkout dialog's preview is what the store writes", () => {
  for (const c of previewCases) {
    it(c.name, async () => {
      const salon = await openSalon(h);
      if (c.credit) {
        const earlier = await bookVisit(h, salon, { start: "09:00" });
        await h.state().completeAppointment(checkout(earlier.id, syp(1000 + c.credit), { credit_grant_syp: c.credit }));
      }
      const visit = await bookVisit(h, salon);
      const lines = h.state().dayServices.filter((l) => l.appointment_id === visit.id);
      const balance = availableCredit(await h.rows("appointments"), salon.salma, visit.id);
      const rate = c.choices.currency === "USD" ? usdRate() : 1;
      const p = checkoutPreview(visit.id, lines, balance, { ...defaultChoices, ...c.choices, rate }, [salon.hiba, salon.lama]);
      expect(p.input).not.toBeNull();
      await h.state().completeAppointment(p.input!);

      const got = await visitMoney(visit.id, salon);
      expect(got.visit).toMatchObject({
        final_amount: p.due,
        discount: p.discount,
        paid_amount_syp: p.paid,
        credit_used_syp: p.used || null,
        credit_granted_syp: p.grant || null,
        forgiven_amount_syp: p.figures.forgiven || null,
      });
      expect(got.payments.map((r) => [r.amount, r.amount_syp])).toEqual([[c.expected.sent, p.paid]]);
      expect(got.commissions).toEqual(c.expected.commissions);
      expect(got.debts.map((d) => d.amount)).toEqual(p.figures.debt > 0 ? [p.remainder] : []);
      const tip = (await h.rows("activity_log")).find((r) => r.entity_id === visit.id && r.action === "complete")?.details?.match(/إكرامية (\d+)/)?.[1];
      expect(Number(tip ?? 0)).toBe(p.tip);
    });
  }
});

describe("store credit", () => {
  it("refuses credit beyond the customer's balance, whatever is sent, and writes nothing", async () => {
    const salon = await openSalon(h);
    const first = await bookVisit(h, salon, { start: "08:00" });
    await expect(h.state().completeAppointment(checkout(first.id, syp(0), { credit_used_syp: 1000 }))).rejects.toThrow(/^CREDIT_BEYOND_BALANCE:0$/);
    expect((await visitMoney(first.id, salon)).payments).toEqual([]);
    await h.state().completeAppointment(checkout(first.id, syp(1300), { credit_grant_syp: 300 }));
    const visit = await bookVisit(h, salon);
    await expect(h.state().completeAppointment(checkout(visit.id, syp(500), { credit_used_syp: 500 }))).rejects.toThrow(/^CREDIT_BEYOND_BALANCE:300$/);
    expect((await visitMoney(visit.id, salon)).payments).toEqual([]);
    // Her 300 can be spent, once.
    await h.state().completeAppointment(checkout(visit.id, syp(700), { credit_used_syp: 300 }));
    const third = await bookVisit(h, salon, { start: "13:00" });
    await expect(h.state().completeAppointment(checkout(third.id, syp(900), { credit_used_syp: 100 }))).rejects.toThrow(/^CREDIT_BEYOND_BALANCE:0$/);
  });

  it("a correction may spend again what the visit itself spent, and no credit it grants itself", async () => {
    const salon = await openSalon(h);
    const earlier = await bookVisit(h, salon, { start: "08:00" });
    await h.state().completeAppointment(checkout(earlier.id, syp(1300), { credit_grant_syp: 300 }));
    const visit = await bookVisit(h, salon);
    await h.state().completeAppointment(checkout(visit.id, syp(700), { credit_used_syp: 300 }));
    await h.state().correctAppointmentCompletion(visit.id, { discount: 100, payments: [syp(600)], credit_used_syp: 300 });
    expect((await visitMoney(visit.id, salon)).visit).toMatchObject({ final_amount: 900, paid_amount_syp: 600, credit_used_syp: 300 });
    // A visit of a customer without credit "spending" 500 and keeping the same 500 as new credit.
    const own = await bookVisit(h, salon, { customer: (await h.state().addCustomer({ name: "ريم" })).id, start: "13:00" });
    await h.state().completeAppointment(checkout(own.id, syp(1000)));
    await expect(
      h.state().correctAppointmentCompletion(own.id, { discount: 0, payments: [syp(1000)], credit_used_syp: 500, credit_grant_syp: 500 }),
    ).rejects.toThrow(/^CREDIT_BEYOND_BALANCE:0$/);
    expect((await h.rows("appointments")).find((a) => a.id === own.id)).toMatchObject({ paid_amount_syp: 1000, credit_used_syp: null });
  });

  it("the walk-in customer has no credit to spend", async () => {
    const salon = await openSalon(h);
    const visit = await bookVisit(h, salon, { customer: walkInCustomerId });
    await expect(h.state().completeAppointment(checkout(visit.id, syp(500), { credit_used_syp: 500 }))).rejects.toThrow(/^CREDIT_BEYOND_BALANCE:0$/);
  });
});

describe("the receipt of a stored checkout", () => {
  // 2,000 (the cut 600 and the colour 400, twice) paid 2,500 in cash with 300 kept as credit: the
  // receipt printed cash 2,500, paid 2,200 and a tip of 200, and never the 300.
  it.each<[string, { amount: number; keep: number; use: number }, string[]]>([
    ["300 of 500 over kept as credit", { amount: 2500, keep: 300, use: 0 }, ["الإجمالي: 2000", "المستحق: 2000", "المدفوع فعلياً: 2200", "منها إكرامية: +200", "حُفظ رصيداً دائناً للزيارة القادمة: +300"]],
    ["the 300 spent on the next visit", { amount: 1700, keep: 0, use: 300 }, ["الإجمالي: 2000", "المدفوع فعلياً: 2000", "منها من الرصيد الدائن: 300"]],
  ])("%s", async (_name, paid, lines) => {
    const salon = await openSalon(h);
    const services = [...bothServices(salon), ...bothServices(salon)];
    if (paid.use > 0) {
      const earlier = await bookVisit(h, salon, { start: "08:00", services: [{ service_id: salon.cut, barber_id: salon.hiba }] });
      await h.state().completeAppointment(checkout(earlier.id, syp(900), { credit_grant_syp: 300 }));
    }
    const visit = await bookVisit(h, salon, { services });
    await h.state().completeAppointment(checkout(visit.id, syp(paid.amount), { credit_grant_syp: paid.keep, credit_used_syp: paid.use }));
    const stored = (await h.rows("appointments")).find((a) => a.id === visit.id);
    if (!stored) throw new Error("the visit is gone");
    expect(receiptTotals(stored).map((l) => `${l.label} ${l.sign ?? ""}${l.amount}`)).toEqual(lines);
  });
});

describe("correction and undo", () => {
  /** Discount 100, 500 paid in cash, a debt of 400. */
  async function visitWithDebt(salon: Salon) {
    const visit = await bookVisit(h, salon);
    await h.state().completeAppointment(checkout(visit.id, syp(500), { discount: 100 }));
    return visit;
  }

  it("corrects a visit: the old money goes, the new checkout is booked, two activity rows", async () => {
    const salon = await openSalon(h);
    const visit = await visitWithDebt(salon);
    h.clock.advance(60_000);
    await h.state().correctAppointmentCompletion(visit.id, { discount: 0, payments: [syp(1000)] });

    const got = await visitMoney(visit.id, salon);
    expect(got.payments.map((p) => [p.amount_syp, p.method])).toEqual([[1000, "cash"]]);
    expect(got.cashRows.map((r) => [r.type, r.amount_syp])).toEqual([["service_revenue", 1000]]);
    expect(got.debts).toEqual([]);
    expect(got.commissions).toEqual([240, 200]);
    expect(got.visit).toMatchObject({ status: "completed", discount: 0, final_amount: 1000, paid_amount_syp: 1000 });
    expect(got.customer).toMatchObject({ visit_count: 1, total_paid: 1000, last_visit: today });
    const rows = (await h.rows("activity_log")).filter((r) => r.created_at === "2025-03-01T09:16:00.000Z");
    expect(rows.map((r) => [r.action, r.details])).toEqual([
      ["complete", "مقبوض 1000"],
      ["correct", "تصحيح: خصم 100 ← 0 · مقبوض 500 ← 1000"],
    ]);
  });

  it("keeps the customer's last visit at the corrected visit's own date when it is older", async () => {
    const salon = await openSalon(h);
    await h.state().setSelectedDate("2025-02-20");
    const visit = await bookVisit(h, salon, { date: "2025-02-20" });
    await h.state().completeAppointment(checkout(visit.id, syp(1000)));
    await h.state().correctAppointmentCompletion(visit.id, { discount: 0, payments: [syp(1000)] }, "خطأ إدخال");
    expect((await h.rows("customers")).find((c) => c.id === salon.salma)?.last_visit).toBe("2025-02-20");
    expect((await h.rows("activity_log")).find((r) => r.action === "correct")?.details).toBe(
      "تصحيح: خصم 0 ← 0 · مقبوض 1000 ← 1000 · السبب: خطأ إدخال",
    );
  });

  it("undoes a visit: payments, unpaid debt, cash row and counters go back; commissions at full price", async () => {
    const salon = await openSalon(h);
    const visit = await visitWithDebt(salon);
    await h.state().closeDay({ cash_actual: 500 });
    await h.state().undoCompletion(visit.id, "خطأ");

    const got = await visitMoney(visit.id, salon);
    expect(got.payments).toEqual([]);
    expect(got.debts).toEqual([]);
    expect(got.cashRows).toEqual([]);
    expect(got.commissions).toEqual([240, 200]);
    expect(got.visit).toMatchObject({
      status: "in_progress", total_amount: 0, discount: 0, final_amount: 0,
      paid_amount_syp: null, forgiven_amount_syp: null, credit_granted_syp: null, credit_used_syp: null,
    });
    expect(got.customer).toMatchObject({ visit_count: 0, total_paid: 0, last_visit: null });
    expect((await h.rows("activity_log")).find((r) => r.action === "undo_complete")).toMatchObject({
      entity_id: visit.id,
      details: "تراجع عن الإكمال: أُرجع 500 · حُذف دين غير مسدد · السبب: خطأ · تعديل بعد الإغلاق",
    });
    // Undone, the visit can be checked out again.
    await h.state().completeAppointment(checkout(visit.id, syp(1000)));
    expect((await visitMoney(visit.id, salon)).customer).toMatchObject({ visit_count: 1, total_paid: 1000 });
  });

  it("refuses to undo or correct a visit whose debt was partly repaid, and changes nothing", async () => {
    const salon = await openSalon(h);
    const visit = await visitWithDebt(salon);
    const debt = h.state().openDebts[0];
    await h.state().payDebt(debt?.id ?? "", 50, 1);
    const before = await visitMoney(visit.id, salon);

    await expect(h.state().undoCompletion(visit.id)).rejects.toThrow("DEBT_HAS_REPAYMENTS");
    await expect(h.state().correctAppointmentCompletion(visit.id, { discount: 0, payments: [syp(1000)] })).rejects.toThrow(
      "DEBT_HAS_REPAYMENTS",
    );
    expect(await visitMoney(visit.id, salon)).toEqual(before);
  });

  it("refuses to take back credit that a later visit spent: CREDIT_WOULD_ORPHAN with the amount", async () => {
    const salon = await openSalon(h);
    const granting = await bookVisit(h, salon, { start: "09:00" });
    await h.state().completeAppointment(checkout(granting.id, syp(1500), { credit_grant_syp: 500 }));
    const spending = await bookVisit(h, salon, { start: "11:00" });
    await h.state().completeAppointment(checkout(spending.id, syp(700), { credit_used_syp: 300 }));
    const before = await visitMoney(granting.id, salon);

    await expect(h.state().undoCompletion(granting.id)).rejects.toThrow("CREDIT_WOULD_ORPHAN:300");
    await expect(
      h.state().correctAppointmentCompletion(granting.id, { discount: 0, payments: [syp(1000)], credit_grant_syp: 100 }),
    ).rejects.toThrow("CREDIT_WOULD_ORPHAN:200");
    expect(await visitMoney(granting.id, salon)).toEqual(before);

    // Keeping at least the spent 300 as credit is allowed; so is undoing the later visit first.
    await h.state().correctAppointmentCompletion(granting.id, { discount: 0, payments: [syp(1300)], credit_grant_syp: 300 });
    await h.state().undoCompletion(spending.id);
    await h.state().undoCompletion(granting.id);
    expect((await h.rows("customers")).find((c) => c.id === salon.salma)).toMatchObject({ visit_count: 0, total_paid: 0 });
  });

  it("lets only the owner correct or undo, and a refusal changes nothing", async () => {
    const salon = await openSalon(h);
    const visit = await visitWithDebt(salon);
    await h.state().addUser({ username: "mona", display_name: "منى", pin: "5555", role: "manager" });
    expect(await h.state().login("5555")).toBe(true);
    const before = await visitMoney(visit.id, salon);

    await expect(h.state().undoCompletion(visit.id)).rejects.toThrow("OWNER_ONLY");
    await expect(h.state().correctAppointmentCompletion(visit.id, { discount: 0, payments: [syp(1000)] })).rejects.toThrow("OWNER_ONLY");
    expect(await visitMoney(visit.id, salon)).toEqual(before);

    h.state().logout();
    await expect(h.state().undoCompletion(visit.id)).rejects.toThrow("NOT_LOGGED_IN");
  });

  it("refuses a visit that is not completed or not loaded, and writes nothing", async () => {
    const salon = await openSalon(h);
    const open = await bookVisit(h, salon);
    const before = await h.rows("activity_log");
    // Refusals now (these used to return without a word).
    await expect(h.state().undoCompletion(open.id)).rejects.toThrow(/^APPOINTMENT_NOT_COMPLETED$/);
    await expect(h.state().correctAppointmentCompletion(open.id, { discount: 0, payments: [syp(1000)] })).rejects.toThrow(
      /^APPOINTMENT_NOT_COMPLETED$/,
    );
    await expect(h.state().undoCompletion("no-such-visit")).rejects.toThrow(/^NOT_FOUND$/);
    expect(await h.rows("activity_log")).toEqual(before);
    expect((await h.rows("payments")).length).toBe(0);
  });
});

describe("bulk close", () => {
  it("completes the open visits at full price in cash; a customer with two visits gains both", async () => {
    const salon = await openSalon(h);
    const first = await bookVisit(h, salon, { start: "09:00", services: [{ service_id: salon.cut, barber_id: salon.hiba }] });
    const second = await bookVisit(h, salon, { start: "11:00" });
    const done = await bookVisit(h, salon, { start: "13:00" });
    await h.state().completeAppointment(checkout(done.id, syp(1000)));
    await h.state().updateAppointmentStatus(first.id, "arrived");

    expect(await h.state().bulkCompleteAppointments([first.id, second.id, done.id, "not-loaded"])).toBe(2);

    const payments = await h.rows("payments");
    expect(payments.filter((p) => p.appointment_id !== done.id).map((p) => [p.appointment_id, p.amount_syp, p.method])).toEqual([
      [first.id, 600, "cash"],
      [second.id, 1000, "cash"],
    ]);
    const revenue = (await h.rows("cash_transactions")).filter((r) => r.type === "service_revenue");
    expect(revenue.map((r) => [r.ref_id, r.amount_syp])).toEqual([
      [done.id, 1000],
      [first.id, 600],
      [second.id, 1000],
    ]);
    expect((await h.rows("appointments")).find((a) => a.id === first.id)).toMatchObject({
      status: "completed", total_amount: 600, discount: 0, final_amount: 600, paid_amount_syp: 600,
    });
    expect((await h.rows("customers")).find((c) => c.id === salon.salma)).toMatchObject({ visit_count: 3, total_paid: 2600 });
    expect((await h.rows("activity_log")).filter((r) => r.details?.startsWith("إغلاق جماعي")).map((r) => r.details)).toEqual([
      "إغلاق جماعي: 600",
      "إغلاق جماعي: 1000",
    ]);
  });

  it("says how many visits it left closed when it fails: none for a failed batch, all for a failed reload", async () => {
    const salon = await openSalon(h);
    const first = await bookVisit(h, salon, { start: "09:00" });
    const second = await bookVisit(h, salon, { start: "11:00" });
    const real = h.host.invoke.bind(h.host);
    const failing = (when: (cmd: string, wrote: boolean) => boolean) => {
      let wrote = false;
      return vi.spyOn(h.host, "invoke").mockImplementation(async (cmd, args) => {
        if (when(cmd, wrote)) throw new Error("disk I/O error");
        const answer = await real(cmd, args);
        if (cmd === "apply_writes") wrote = true;
        return answer as never;
      });
    };
    const closedBy = async () => {
      const error = await h.state().bulkCompleteAppointments([first.id, second.id]).catch((e: unknown) => e);
      expect(error).toBeInstanceOf(BusinessRefusal);
      return (error as BusinessRefusal).detail;
    };

    const spy = failing((cmd) => cmd === "apply_writes");
    expect(await closedBy()).toEqual({ closed: 0, cause: "disk I/O error" });
    expect((await h.rows("payments")).length).toBe(0);
    spy.mockRestore();

    failing((cmd, wrote) => wrote && cmd !== "apply_writes");
    expect(await closedBy()).toEqual({ closed: 2, cause: "disk I/O error" });
    vi.restoreAllMocks();
    expect((await h.rows("payments")).map((p) => p.appointment_id).sort()).toEqual([first.id, second.id].sort());
  });
});
