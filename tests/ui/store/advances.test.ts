// Barbers' advances against the real core: the cash row out, the weekly schedule, paying an
// installment (once), settling, editing while keeping what was repaid, opening advances without a
// cash row, deletion, and a schedule that never holds a negative installment.
import { describe, expect, it } from "vitest";
import { cashBalance } from "../../../ui/core/cashBox";
import type { AdvanceForm, AdvanceReturn } from "../../../ui/core/store";
import { barberPay } from "../../../ui/statements/barberFigures";
import { readBarberRows } from "../../../ui/statements/statementReads";
import { bookVisit, checkout, openSalon, today, type Salon } from "../fixtures/salon";
import { useFreshStore } from "../fixtures/store";

const h = useFreshStore();
const march = { from: "2025-03-01", to: "2025-03-31" };

function form(salon: Salon, extra: Partial<AdvanceForm> = {}): AdvanceForm {
  return {
    barber_id: salon.lama,
    amount: 1000,
    currency: "SYP",
    exchange_rate: 1,
    date: "2025-03-01",
    reason: "إيجار",
    deduction_type: "installments",
    installments_count: 3,
    ...extra,
  };
}

async function schedule() {
  return (await h.rows("advance_installments")).map((r) => [r.amount, r.due_date, r.paid]);
}

async function advanceRow() {
  return (await h.rows("advances"))[0];
}

async function cashRows() {
  return (await h.rows("cash_transactions")).map((r) => [r.type, r.direction, r.amount, r.amount_syp, r.party_name, r.ref_type, r.notes]);
}

describe("advances", () => {
  it("pays an advance out of the drawer and plans weekly installments that add up to it", async () => {
    const salon = await openSalon(h);
    await h.state().addAdvance(form(salon));
    expect(await advanceRow()).toMatchObject({ amount_syp: 1000, remaining: 1000, approved_by: h.state().currentUser?.id });
    expect(await schedule()).toEqual([
      [333, "2025-03-08", false],
      [333, "2025-03-15", false],
      [334, "2025-03-22", false],
    ]);
    expect(await cashRows()).toEqual([["advance_payment", "out", 1000, 1000, "لمى", "advance", "إيجار"]]);
  });

  it("pays an installment once, lowering what remains", async () => {
    const salon = await openSalon(h);
    await h.state().addAdvance(form(salon));
    const first = h.state().openAdvanceInstallments[0]?.id ?? "";
    // The second call is refused with ALREADY_PAID (it used to return without a word).
    const calls = await Promise.allSettled([h.state().payInstallment(first), h.state().payInstallment(first)]);
    expect(calls.map((c) => (c.status === "rejected" ? String(c.reason) : c.status))).toEqual(["fulfilled", "BusinessRefusal: ALREADY_PAID"]);
    expect((await advanceRow())?.remaining).toBe(667);
    expect((await h.rows("advance_installments"))[0]).toMatchObject({ paid: true, paid_date: "2025-03-01" });
  });

  it("keeps what was repaid when edited, re-plans the rest and rewrites its cash row in place", async () => {
    const salon = await openSalon(h);
    await h.state().addAdvance(form(salon));
    await h.state().payInstallment(h.state().openAdvanceInstallments[0]?.id ?? "");
    const cashId = (await h.rows("cash_transactions"))[0]?.id;
    await h.state().updateAdvance(h.state().openAdvances[0]?.id ?? "", form(salon, { amount: 1500, installments_count: 2, date: "2025-03-05", barber_id: salon.hiba }));

    expect(await advanceRow()).toMatchObject({ amount: 1500, amount_syp: 1500, remaining: 1167, barber_id: salon.hiba, date: "2025-03-05" });
    expect(await schedule()).toEqual([
      [333, "2025-03-08", true],
      [584, "2025-03-12", false],
      [583, "2025-03-19", false],
    ]);
    expect((await h.rows("cash_transactions")).map((r) => [r.id, r.amount_syp, r.party_name, r.date])).toEqual([[cashId, 1500, "هبة", "2025-03-05"]]);
  });

  it("settles a foreign-currency advance in full", async () => {
    const salon = await openSalon(h);
    await h.state().addAdvance(form(salon, { amount: 100, currency: "USD", exchange_rate: 130, deduction_type: "full", installments_count: 1 }));
    expect(await advanceRow()).toMatchObject({ amount: 100, amount_syp: 13000, remaining: 13000 });
    expect(await schedule()).toEqual([]);
    const id = h.state().openAdvances[0]?.id ?? "";
    await h.state().settleAdvance(id);
    // Nothing remains: ALREADY_PAID (it used to return without a word), and it is no longer open.
    await expect(h.state().settleAdvance(id)).rejects.toThrow(/^ALREADY_PAID$/);
    expect(h.state().openAdvances).toEqual([]);
    expect((await advanceRow())?.remaining).toBe(0);
    expect((await h.rows("activity_log")).filter((r) => r.entity_type === "advance").map((r) => r.details)).toEqual([
      "تحصيل كامل سلفة لمى: 13000 SYP",
    ]);
  });

  it("marks every open installment paid today when settled", async () => {
    const salon = await openSalon(h);
    await h.state().addAdvance(form(salon));
    await h.state().settleAdvance(h.state().openAdvances[0]?.id ?? "");
    expect((await schedule()).map(([, , paid]) => paid)).toEqual([true, true, true]);
    expect((await advanceRow())?.remaining).toBe(0);
  });

  it.each([
    ["an opening advance writes no cash row but its schedule", { is_opening: true }, 3, 0],
    ["installments with a count of 1 plan none", { installments_count: 1 }, 0, 1],
  ])("%s", async (_name, extra, installments, cash) => {
    const salon = await openSalon(h);
    await h.state().addAdvance(form(salon, extra));
    expect((await h.rows("advance_installments")).length).toBe(installments);
    expect((await h.rows("cash_transactions")).length).toBe(cash);
  });

  it("deletes an advance with its installments, paid ones too, and its cash row", async () => {
    const salon = await openSalon(h);
    await h.state().addAdvance(form(salon));
    await h.state().payInstallment(h.state().openAdvanceInstallments[0]?.id ?? "");
    await h.state().deleteAdvance(h.state().openAdvances[0]?.id ?? "");
    expect([await h.rows("advances"), await h.rows("advance_installments"), await h.rows("cash_transactions")]).toEqual([[], [], []]);
  });

  it("never plans a negative installment: 500 in 40", async () => {
    const salon = await openSalon(h);
    await h.state().addAdvance(form(salon, { amount: 500, installments_count: 40 }));
    const amounts = (await h.rows("advance_installments")).map((r) => r.amount);
    expect(amounts).toHaveLength(40);
    expect(amounts.reduce((a, b) => a + b, 0)).toBe(500);
    expect(Math.min(...amounts)).toBeGreaterThanOrEqual(12);
    expect(Math.max(...amounts)).toBeLessThanOrEqual(13);
  });

  // 1000 in 3 (333, 333, 334) with the first 333 repaid: the edit keeps the 333 and spreads the rest.
  it.each<[string, number, { remaining: number; open: number[] } | "AMOUNT_BELOW_PAID"]>([
    ["lowered to what was repaid", 333, { remaining: 0, open: [] }],
    ["lowered to 600", 600, { remaining: 267, open: [89, 89, 89] }],
    ["lowered below what was repaid", 200, "AMOUNT_BELOW_PAID"],
    ["lowered to 332", 332, "AMOUNT_BELOW_PAID"],
  ])("an advance with 333 repaid %s", async (_name, amount, expected) => {
    const salon = await openSalon(h);
    await h.state().addAdvance(form(salon));
    await h.state().payInstallment(h.state().openAdvanceInstallments[0]?.id ?? "");
    const id = h.state().openAdvances[0]?.id ?? "";
    const edit = h.state().updateAdvance(id, form(salon, { amount }));
    if (expected === "AMOUNT_BELOW_PAID") {
      // It used to keep a remaining of 0, so raising it again to 1000 left 800 owed where 667 was.
      await expect(edit).rejects.toThrow(/^AMOUNT_BELOW_PAID$/);
      expect(await advanceRow()).toMatchObject({ amount: 1000, remaining: 667 });
      expect((await schedule()).map(([a]) => a)).toEqual([333, 333, 334]);
      return;
    }
    await edit;
    expect(await advanceRow()).toMatchObject({ amount, remaining: expected.remaining });
    const rows = await h.rows("advance_installments");
    expect(rows.filter((r) => r.paid).map((r) => r.amount)).toEqual([333]);
    expect(rows.filter((r) => !r.paid).map((r) => r.amount)).toEqual(expected.open);
  });

  // Only an advance paid in cash leaves the drawer; older rows have no method and count as cash.
  it.each<[string, string | undefined, string[], number]>([
    ["paid in cash", "cash", ["advance_payment"], -1000],
    ["with no method given", undefined, ["advance_payment"], -1000],
    ["paid by card", "card", [], 0],
    ["paid by transfer", "transfer", [], 0],
  ])("an advance %s", async (_name, method, types, drawer) => {
    const salon = await openSalon(h);
    await h.state().addAdvance(form(salon, method ? { method } : {}));
    expect(await advanceRow()).toMatchObject({ method: method ?? "cash", amount_syp: 1000, remaining: 1000 });
    const cash = await h.rows("cash_transactions");
    expect(cash.map((r) => r.type)).toEqual(types);
    expect(cash.reduce((sum, r) => sum + (r.direction === "in" ? r.amount_syp : -r.amount_syp), 0)).toBe(drawer);
  });

  it("adds or removes the drawer row when its method is edited, and keeps an opening one without", async () => {
    const salon = await openSalon(h);
    await h.state().addAdvance(form(salon, { method: "card" }));
    const id = h.state().openAdvances[0]?.id ?? "";
    const types = async () => (await h.rows("cash_transactions")).map((r) => [r.type, r.amount_syp]);
    await h.state().updateAdvance(id, form(salon, { method: "cash" }));
    expect(await types()).toEqual([["advance_payment", 1000]]);
    await h.state().updateAdvance(id, form(salon, { method: "transfer" }));
    expect(await types()).toEqual([]);
    await h.state().deleteAdvance(id);
    // One from before the salon used the program stays out of the drawer when edited in cash.
    await h.state().addAdvance(form(salon, { is_opening: true }));
    await h.state().updateAdvance(h.state().openAdvances[0]?.id ?? "", form(salon, { amount: 1200 }));
    expect(await types()).toEqual([]);
  });

  it("refuses an amount that is not a number or below 0", async () => {
    const salon = await openSalon(h);
    await expect(h.state().addAdvance(form(salon, { amount: -100 }))).rejects.toThrow("INVALID_AMOUNT");
    await expect(h.state().addAdvance(form(salon, { amount: Number.NaN }))).rejects.toThrow("INVALID_AMOUNT");
    expect(await h.rows("advances")).toEqual([]);
  });
});

describe("an advance paid back", () => {
  // هبة (40 %) does a styling of 100,000 on 1 March: 40,000 of commission. She has an advance of
  // 30,000 in 3 installments of 10,000 and one of 20,000 in full, both paid out of the drawer
  // (drawer -50,000; her statement 40,000 - 50,000 = عليها 10,000). She pays back one installment
  // («تحصيل») and the whole 20,000 («تحصيل كامل»), 30,000 in all, remaining 20,000:
  //
  // | way    | drawer  | her pay lines | net due of March                         |
  // |--------|---------|---------------|------------------------------------------|
  // | drawer | -20,000 | 0             | 40,000 - 20,000 = 20,000 (لها)           |
  // | pay    | -50,000 | 30,000        | 40,000 - 20,000 - 30,000 = -10,000 (عليها)|
  //
  // Off her pay, her net due stays as it was: the 30,000 kept back is a line of March, so her payout
  // never hands back what she repaid.
  it.each<[AdvanceReturn, number, number, number]>([
    ["drawer", -20000, 0, 20000],
    ["pay", -50000, 30000, -10000],
  ])("the way back «%s» is written: the drawer, or a line on her statement that her payout nets", async (way, drawer, deducted, netDue) => {
    const salon = await openSalon(h);
    const s = h.state;
    await s().addService({ name: "تسريحة", price: 100000, currency: "SYP", duration_minutes: 60, is_active: true });
    const styling = s().services.find((x) => x.name === "تسريحة")?.id ?? "";
    const visit = await bookVisit(h, salon, { services: [{ service_id: styling, barber_id: salon.hiba }] });
    await s().completeAppointment(checkout(visit.id, { amount: 100000, currency: "SYP", exchange_rate: 1, method: "card" }));
    await s().addAdvance(form(salon, { barber_id: salon.hiba, amount: 30000 }));
    await s().addAdvance(form(salon, { barber_id: salon.hiba, amount: 20000, deduction_type: "full", installments_count: 1 }));
    const hiba = () => s().barbers.find((b) => b.id === salon.hiba)!;
    const statement = async () => barberPay(hiba(), march, await readBarberRows(s(), march, hiba(), s().openDebts));
    const drawerNow = async () => cashBalance(await h.rows("cash_transactions"));
    expect([await drawerNow(), (await statement()).netDue]).toEqual([-50000, -10000]);

    await s().payInstallment(s().openAdvanceInstallments[0]?.id ?? "", way);
    const full = s().openAdvances.find((a) => a.amount_syp === 20000)?.id ?? "";
    await s().settleAdvance(full, way);

    const pay = await statement();
    expect([await drawerNow(), pay.remainingAdvances, pay.advanceDeductions, pay.netDue]).toEqual([drawer, 20000, deducted, netDue]);
    const traces = way === "drawer"
      ? (await h.rows("cash_transactions")).filter((r) => r.direction === "in").map((r) => [r.type, r.amount_syp, r.party_name, r.ref_type, r.date])
      : (await h.rows("pay_adjustments")).map((r) => [r.kind, r.amount, r.barber_id, r.ref_type, r.date]);
    expect(traces).toEqual(way === "drawer"
      ? [["advance_payment", 10000, "هبة", "advance_repayment", today], ["advance_payment", 20000, "هبة", "advance_repayment", today]]
      : [["advance_deduction", 10000, salon.hiba, "advance", today], ["advance_deduction", 20000, salon.hiba, "advance", today]]);
    expect((await h.rows("activity_log")).filter((r) => r.entity_type === "advance").map((r) => r.details)).toEqual([
      `تحصيل كامل سلفة هبة: 20000 SYP · ${way === "drawer" ? "سُدّدت نقداً إلى الدرج" : "خُصمت من مستحقات الصانعة"}`,
    ]);
    // Deleting an advance takes what came back of it with it.
    await s().deleteAdvance(full);
    expect([...(await h.rows("cash_transactions")), ...(await h.rows("pay_adjustments"))].filter((r) => r.ref_id === full)).toEqual([]);
  });
});
