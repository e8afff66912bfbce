// The plans of debts and payables (add, edit, delete), of the customers, the accounts and the partners without a core: the one batch each writes.
import { describe, expect, it } from "vitest";
import { hashPin } from "../../../ui/core/pin";
import type { CashTransactionRow, DebtRow, PayableRow, PartnerRow, UserRow } from "../../../ui/core/records";
import {
  planAddDebt,
  planAddPayable,
  planDeleteDebt,
  planDeletePayable,
  planEditDebt,
  planEditPayable,
} from "../../../ui/core/store/plans/owedPlan";
import { planDeleteCustomers, planImportCustomers } from "../../../ui/core/store/plans/customerPlan";
import { distributionBlock, planDistribution } from "../../../ui/core/store/plans/partnerPlan";
import { planDisableUser, planUpdateUser } from "../../../ui/core/store/plans/userPlan";
import type { Stamp } from "../../../ui/core/store/plans/stamp";

function stamp(): Stamp {
  let n = 0;
  return { now: "2025-03-01T09:15:00.000Z", today: "2025-03-01", newId: () => `new${++n}`, actor: { id: "u1", display_name: "صاحبة الصالون" } };
}

const debt: DebtRow = {
  id: "d1", customer_id: "c1", amount: 10, currency: "USD", exchange_rate: 130, amount_syp: 1300, paid_amount: 4,
  exchange_diff_syp: 0, status: "open", date: "2025-02-01", created_at: "t",
};
const payable: PayableRow = {
  id: "p1", party_name: "مورّد", amount: 500, currency: "SYP", exchange_rate: 1, amount_syp: 500, paid_amount: 0,
  exchange_diff_syp: 0, status: "open", date: "2025-02-01", created_at: "t",
};

describe("debts and payables: add", () => {
  it("writes the open row valued in SYP, signed by the actor, and its activity row", () => {
    const writes = planAddDebt({ customer_id: "c1", amount: 11.25, currency: "TRY", exchange_rate: 2.8, date: "2025-03-01" }, stamp());
    expect(writes).toEqual([
      {
        op: "insert", collection: "debts",
        record: expect.objectContaining({ id: "new1", created_by: "u1", created_at: "2025-03-01T09:15:00.000Z", amount_syp: 32, paid_amount: 0, status: "open" }),
      },
      { op: "insert", collection: "activity_log", record: expect.objectContaining({ action: "create", entity_type: "debt", entity_id: "new1", details: "11.25 TRY", user_id: "u1" }) },
    ]);
  });

  it.each([
    ["an amount that is not a number", Number.NaN, 1],
    ["a rate of 0", 100, 0],
    ["a negative rate", 100, -2],
    ["a rate that is not a number", 100, Number.POSITIVE_INFINITY],
  ])("refuses %s with INVALID_AMOUNT", (_what, amount, rate) => {
    const form = { amount, currency: "USD", exchange_rate: rate, date: "2025-03-01" };
    expect(() => planAddDebt({ ...form, customer_id: "c1" }, stamp())).toThrow(/^INVALID_AMOUNT$/);
    expect(() => planAddPayable({ ...form, party_name: "x" }, stamp())).toThrow(/^INVALID_AMOUNT$/);
  });

  it("books an SYP amount at the rate 1 whatever is sent, and no manual debt on the walk-in customer", () => {
    const form = { amount: 400, currency: "SYP", exchange_rate: 132, date: "2025-03-01" };
    expect(planAddDebt({ ...form, customer_id: "c1" }, stamp())[0]).toMatchObject({ record: { exchange_rate: 1, amount_syp: 400 } });
    expect(planAddPayable({ ...form, party_name: "x" }, stamp())[0]).toMatchObject({ record: { exchange_rate: 1, amount_syp: 400 } });
    expect(() => planAddDebt({ ...form, customer_id: "walk_in" }, stamp())).toThrow(/^WALK_IN_PROTECTED$/);
  });
});

describe("debts and payables: edit", () => {
  it.each([
    ["a new amount above what was paid stays open", { amount: 12 }, { amount: 12, amount_syp: 1560, status: "open" }],
    ["a new amount equal to what was paid is paid", { amount: 4 }, { amount: 4, amount_syp: 520, status: "paid" }],
    ["the same currency and rate sent again", { amount: 12, currency: "USD", exchange_rate: 130 }, { amount: 12, currency: "USD", exchange_rate: 130, amount_syp: 1560, status: "open" }],
    ["a note alone keeps the value", { notes: "x" }, { notes: "x", amount_syp: 1300, status: "open" }],
  ])("%s", (_what, patch, record) => {
    expect(planEditDebt(debt, patch, stamp())[0]).toEqual({ op: "update", collection: "debts", id: "d1", record });
  });

  it.each([
    ["an amount below what was paid", debt, { amount: 3 }, "AMOUNT_BELOW_PAID"],
    ["a rate of 0", payable, { exchange_rate: 0 }, "INVALID_AMOUNT"],
    ["an amount of 0", payable, { amount: 0 }, "INVALID_AMOUNT"],
    ["another rate once something was paid", debt, { exchange_rate: 140 }, "PAID_TERMS_LOCKED"],
    ["another currency once something was paid", debt, { currency: "EUR" }, "PAID_TERMS_LOCKED"],
  ] as const)("refuses %s", (_what, row, patch, code) => {
    const plan = () => ("customer_id" in row ? planEditDebt(row, patch, stamp()) : planEditPayable(row, patch, stamp()));
    expect(plan).toThrow(new RegExp(`^${code}$`));
  });

  it("revalues an unpaid row at a new rate; an SYP row keeps the rate 1", () => {
    const unpaid = { ...debt, paid_amount: 0 };
    expect(planEditDebt(unpaid, { exchange_rate: 140 }, stamp())[0]).toMatchObject({ record: { exchange_rate: 140, amount_syp: 1400 } });
    expect(planEditDebt(unpaid, { currency: "SYP", exchange_rate: 132, amount: 400 }, stamp())[0]).toMatchObject({ record: { currency: "SYP", exchange_rate: 1, amount_syp: 400 } });
  });

  it("scales a checkout debt's barbers' shares to its new value, rounded half up", () => {
    const visitDebt: DebtRow = { ...debt, currency: "SYP", exchange_rate: 1, amount: 400, amount_syp: 400, paid_amount: 0, barber_shares: [{ barber_id: "b1", amount: 107 }, { barber_id: "b2", amount: 89 }] };
    expect(planEditDebt(visitDebt, { amount: 200 }, stamp())[0]).toMatchObject({ record: { amount_syp: 200, barber_shares: [{ barber_id: "b1", amount: 54 }, { barber_id: "b2", amount: 45 }] } });
    expect(planEditDebt(visitDebt, { notes: "x" }, stamp())[0]).not.toHaveProperty("record.barber_shares");
  });

  it("leaves the status of an unpaid row alone and keeps only the payable's own fields", () => {
    const patch = { party_name: "آخر", amount: 600, customer_id: "intruder" } as Parameters<typeof planEditPayable>[1];
    expect(planEditPayable(payable, patch, stamp())[0]).toEqual({
      op: "update", collection: "payables", id: "p1", record: { party_name: "آخر", amount: 600, amount_syp: 600 },
    });
  });
});

describe("debts and payables: delete", () => {
  it.each([
    ["a debt with a paid amount", () => planDeleteDebt(debt, 0, stamp()), "DEBT_HAS_REPAYMENTS"],
    ["a debt with a collection row though its paid amount reads 0", () => planDeleteDebt({ ...debt, paid_amount: 0 }, 1, stamp()), "DEBT_HAS_REPAYMENTS"],
    ["a payable with a paid amount", () => planDeletePayable({ ...payable, paid_amount: 1 }, 0, stamp()), "PAYABLE_HAS_PAYMENTS"],
    ["a payable with a payment row", () => planDeletePayable(payable, 2, stamp()), "PAYABLE_HAS_PAYMENTS"],
  ])("keeps %s", (_what, plan, code) => {
    expect(plan).toThrow(new RegExp(`^${code}$`));
  });

  it("deletes an unpaid one with a plain activity row", () => {
    const debtWrites = planDeleteDebt({ ...debt, paid_amount: 0 }, 0, stamp());
    const payableWrites = planDeletePayable(payable, 0, stamp());
    expect([debtWrites, payableWrites].map((ws) => ws.map((w) => `${w.op} ${w.collection}`))).toEqual([
      ["delete debts", "insert activity_log"],
      ["delete payables", "insert activity_log"],
    ]);
    expect(payableWrites[1]).toMatchObject({ record: { action: "delete", entity_id: "p1" } });
    expect((payableWrites[1] as { record: object }).record).not.toHaveProperty("details");
  });
});

describe("customers' plans", () => {
  it("an import trims its texts, leaves blanks out, keeps VIP only when it is true, and logs one row", () => {
    const writes = planImportCustomers(
      [
        { name: "  لمى ", phone: " 0991 ", email: "   ", is_vip: "yes" },
        { name: "ريم", whatsapp: 963, is_vip: true },
      ],
      stamp(),
    );
    expect(writes.map((w) => ("record" in w ? w.record : null))).toEqual([
      expect.objectContaining({ id: "new1", name: "لمى", phone: "0991", email: undefined, is_vip: undefined, visit_count: 0 }),
      expect.objectContaining({ id: "new2", name: "ريم", whatsapp: "963", is_vip: true }),
      expect.objectContaining({ action: "import", details: "استيراد دفعة: 2 زبونة" }),
    ]);
  });

  it("an import or a deletion of nobody writes nothing, not even its activity row", () => {
    expect(planImportCustomers([], stamp())).toEqual([]);
    expect(planDeleteCustomers([], "حذف دفعة: 0 زبونة", stamp())).toEqual([]);
  });
});

describe("users' plans", () => {
  const user = (id: string, role: string, is_active: boolean, pin: string): UserRow =>
    ({ id, username: id, display_name: id, role, is_active, pin_hash: hashPin(pin), created_at: "t" }) as UserRow;
  const users = [user("o1", "owner", true, "1111"), user("o2", "owner", false, "2222"), user("r1", "reception", true, "3333")];

  it.each<[string, () => unknown, string]>([
    ["the last active owner given another role", () => planUpdateUser(users, "o1", { role: "manager" }), "LAST_OWNER"],
    ["the last active owner disabled by an edit", () => planUpdateUser(users, "o1", { is_active: false }), "LAST_OWNER"],
    ["the last active owner disabled", () => planDisableUser(users, "o1"), "LAST_OWNER"],
    ["a PIN a disabled account holds", () => planUpdateUser(users, "r1", { pin: "2222" }), "PIN_IN_USE"],
    ["a username in use", () => planUpdateUser(users, "r1", { username: "o2" }), "USERNAME_IN_USE"],
    ["a role that does not exist", () => planUpdateUser(users, "r1", { role: "admin" }), "ROLE_INVALID"],
    ["a PIN of three digits", () => planUpdateUser(users, "r1", { pin: "123" }), "PIN_INVALID"],
    ["an account that does not exist", () => planDisableUser(users, "nobody"), "NOT_FOUND"],
  ])("refuses %s", (_what, plan, code) => {
    expect(plan).toThrow(new RegExp(`^${code}$`));
  });

  it("a second owner may be disabled, an empty PIN keeps the stored one, a new one is stored as its digest", () => {
    expect(planDisableUser(users, "o2")).toEqual([{ op: "update", collection: "users", id: "o2", record: { is_active: false } }]);
    expect(planUpdateUser(users, "r1", { pin: " ", display_name: " ريم " })[0]).toEqual({
      op: "update", collection: "users", id: "r1", record: { display_name: "ريم" },
    });
    expect(planUpdateUser(users, "r1", { pin: "4444" })[0]).toMatchObject({ record: { pin_hash: hashPin("4444") } });
  });
});

describe("the partners' profit distribution", () => {
  const partner = (id: string, share_percent: number, is_active = true) => ({ id, name: id, share_percent, is_active, created_at: "t" }) as PartnerRow;
  const period = { netProfit: 1001, period_from: "2025-02-01", period_to: "2025-02-28", date: "2025-03-01" };
  const payout = (ref_id: string, period_from: string) => ({ id: `k-${ref_id}`, ref_id, period_from, period_to: "2025-02-28" }) as CashTransactionRow;

  it("pays each active partner with a share once per period, rounding each share, with one activity row", () => {
    const partners = [partner("a", 50), partner("b", 25), partner("off", 25, false), partner("zero", 0), partner("paid", 10)];
    const { writes, count, total } = planDistribution(partners, [payout("paid", "2025-02-01"), payout("b", "2025-01-01")], period, stamp());
    expect(writes.map((w) => ("record" in w ? [w.collection, (w.record as { ref_id?: string }).ref_id, (w.record as { amount?: number }).amount] : null))).toEqual([
      ["cash_transactions", "a", 501],
      ["cash_transactions", "b", 250],
      ["activity_log", undefined, undefined],
    ]);
    expect([count, total]).toEqual([2, 751]);
  });

  it("writes nothing when everybody is paid for the period", () => {
    expect(planDistribution([partner("a", 50)], [payout("a", "2025-02-01")], period, stamp())).toEqual({ writes: [], count: 0, total: 0 });
  });

  it("takes 33.5 % of 999 as 335 (334.665 rounded half up)", () => {
    expect(planDistribution([partner("a", 33.5)], [], { ...period, netProfit: 999 }, stamp())).toMatchObject({ count: 1, total: 335 });
  });

  const februaryHalf = { period_from: "2025-02-01", period_to: "2025-02-14" };
  const paidFor = (ref_id: string, period_from: string, period_to: string) => ({ ref_id, period_from, period_to });
  it.each([
    ["shares of 60 % and 50 %", [partner("a", 60), partner("b", 50)], [], { code: "SHARES_OVER_100", sum: 110 }],
    ["halves adding up to 100.5 %", [partner("a", 50.5), partner("b", 50)], [], { code: "SHARES_OVER_100", sum: 100.5 }],
    ["exactly 100 %, a stopped partner aside", [partner("a", 60), partner("b", 40), partner("off", 50, false)], [], null],
    ["a month paid to a, overlapping its first half", [partner("a", 50)], [paidFor("a", "2025-02-01", "2025-02-28")],
      { code: "PERIOD_OVERLAPS", partner_name: "a", period_from: "2025-02-01", period_to: "2025-02-28" }],
    ["the last day shared", [partner("a", 50)], [paidFor("a", "2025-01-15", "2025-02-01")],
      { code: "PERIOD_OVERLAPS", partner_name: "a", period_from: "2025-01-15", period_to: "2025-02-01" }],
    ["the day after", [partner("a", 50)], [paidFor("a", "2025-02-15", "2025-02-28")], null],
    ["the same period again (a is skipped, not refused)", [partner("a", 50)], [paidFor("a", "2025-02-01", "2025-02-14")], null],
    ["an overlap of another partner's payout", [partner("a", 50)], [paidFor("b", "2025-02-01", "2025-02-28")], null],
    ["an overlap of a partner who gets nothing", [partner("a", 0)], [paidFor("a", "2025-02-01", "2025-02-28")], null],
  ])("blocks %s", (_what, partners, payouts, block) => {
    expect(distributionBlock(partners, payouts, februaryHalf, 1000)).toEqual(block);
  });
});
