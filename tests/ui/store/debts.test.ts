// Debts and payables against the real core: repayments capped at what is owed, exchange
// differences, one cash row per repayment, the barbers' reward shares of a checkout debt, edits
// and their refusals, deletions only while nothing was repaid, the rate 1 of an SYP repayment,
// the roles, and repayments judged by the row as the database holds it.
import { execFileSync } from "node:child_process";
import { describe, expect, it } from "vitest";
import { owedFigures, pendingBarberShare } from "../../../ui/core/debtFigures";
import { formatMoney, formatMoneyWithOriginal } from "../../../ui/frame/widgets/formatMoney";
import { deferredDebtShare } from "../../../ui/core/pay";
import { belowPaidText, ofText } from "../../../ui/money/owedRules";
import { bookVisit, checkout, openSalon, syp, today } from "../fixtures/salon";
import { useFreshStore } from "../fixtures/store";

const h = useFreshStore();

async function usdDebt(): Promise<string> {
  const salon = await openSalon(h);
  await h.state().addDebt({ customer_id: salon.salma, amount: 100, currency: "USD", exchange_rate: 130, date: "2025-02-10", notes: "قديم" });
  return h.state().openDebts[0]?.id ?? "";
}

async function debtRow(id: string) {
  return (await h.rows("debts")).find((d) => d.id === id);
}

async function cashFor(refId: string) {
  return (await h.rows("cash_transactions")).filter((r) => r.ref_id === refId);
}

describe("debts", () => {
  it("records a debt in its currency, and repays it at today's rate with the exchange gain", async () => {
    const id = await usdDebt();
    expect(await debtRow(id)).toMatchObject({ amount: 100, currency: "USD", exchange_rate: 130, amount_syp: 13000, paid_amount: 0, status: "open" });
    expect(await h.rows("cash_transactions")).toEqual([]);

    await h.state().payDebt(id, 40, 140, undefined, "دفعة أولى");
    expect(await debtRow(id)).toMatchObject({ paid_amount: 40, exchange_diff_syp: 400, status: "open" });
    // A second repayment of 100 repays only the 60 left.
    await h.state().payDebt(id, 100, 140, "2025-03-03");
    expect(await debtRow(id)).toMatchObject({ paid_amount: 100, exchange_diff_syp: 1000, status: "paid" });
    expect((await cashFor(id)).map((r) => [r.type, r.direction, r.amount, r.currency, r.exchange_rate, r.amount_syp, r.party_name, r.ref_type, r.date, r.notes])).toEqual([
      ["debt_collection", "in", 40, "USD", 140, 5600, "سلمى", "debt", today, "دفعة أولى"],
      ["debt_collection", "in", 60, "USD", 140, 8400, "سلمى", "debt", "2025-03-03", null],
    ]);
  });

  // Refused now (these used to return without a word).
  it.each([
    ["0", 0, "INVALID_AMOUNT"],
    ["a negative amount", -5, "INVALID_AMOUNT"],
    ["anything on a paid debt", 10, "ALREADY_PAID"],
  ])("refuses a repayment of %s and writes nothing", async (name, amount, code) => {
    const id = await usdDebt();
    if (name.includes("paid")) await h.state().payDebt(id, 100, 130);
    const before = [await debtRow(id), await h.rows("cash_transactions"), (await h.rows("activity_log")).length];
    await expect(h.state().payDebt(id, amount, 130)).rejects.toMatchObject({ code });
    expect([await debtRow(id), await h.rows("cash_transactions"), (await h.rows("activity_log")).length]).toEqual(before);
  });

  it("pays the barbers their held-back shares as rewards, each repayment its part", async () => {
    const salon = await openSalon(h);
    const visit = await bookVisit(h, salon);
    await h.state().completeAppointment(checkout(visit.id, syp(500), { discount: 100 }));
    const debt = h.state().openDebts[0];
    await h.state().payDebt(debt?.id ?? "", 200, 1);

    // Shares 107 and 89 of a debt of 400. Each repayment releases what was held before less what
    // is held after (held = round(share x rest / 400)):
    //   repaid   held هبة  held لمى   reward هبة  reward لمى
    //   200      54        45         107 - 54 = 53   89 - 45 = 44
    //   400      0         0          54          45
    // so the rewards add up to the shares (107, 89), never to one more.
    expect((await h.rows("pay_adjustments")).map((r) => [r.barber_id, r.kind, r.amount, r.reason, r.date, r.ref_type, r.ref_id])).toEqual([
      [salon.hiba, "reward", 53, `حصة من سداد دين الزبونة «سلمى» بتاريخ ${today} — الصانعة هبة`, today, "debt", debt?.id],
      [salon.lama, "reward", 44, `حصة من سداد دين الزبونة «سلمى» بتاريخ ${today} — الصانعة لمى`, today, "debt", debt?.id],
    ]);
    const [reward] = await h.rows("pay_adjustments");
    await expect(h.state().deleteAdjustment(reward?.id ?? "")).rejects.toThrow("DERIVED_ADJUSTMENT_PROTECTED");

    await h.state().payDebt(debt?.id ?? "", 500, 1);
    expect((await h.rows("pay_adjustments")).map((r) => r.amount)).toEqual([53, 44, 54, 45]);
    expect(await debtRow(debt?.id ?? "")).toMatchObject({ paid_amount: 400, status: "paid" });

    // The repayments came in and the rewards may be paid out already: the debt stays.
    const before = [await h.rows("debts"), await h.rows("cash_transactions"), await h.rows("pay_adjustments")];
    await expect(h.state().deleteDebt(debt?.id ?? "")).rejects.toThrow(/^DEBT_HAS_REPAYMENTS$/);
    expect([await h.rows("debts"), await h.rows("cash_transactions"), await h.rows("pay_adjustments")]).toEqual(before);
  });

  it("holds a debt's commission by one rule on the debts page, the statement and the repayment, a stored rate of 0 read as 1", async () => {
    const salon = await openSalon(h);
    // An older checkout debt of 100,000 stored with the rate 0, her share 111, half repaid in two steps:
    //   paid      held = round(111 x rest / 100,000)   reward = held before - held after
    //   0         111                                  -
    //   50,000    round(55.5) = 56                     55
    //   100,000   0                                    56   (55 + 56 = 111)
    const row = { id: "d-old", customer_id: salon.salma, amount: 100000, currency: "SYP", exchange_rate: 0, amount_syp: 100000,
      paid_amount: 0, exchange_diff_syp: 0, status: "open", date: "2025-01-10", created_at: "t", barber_shares: JSON.stringify([{ barber_id: salon.hiba, amount: 111 }]) };
    await h.host.invoke("insert_row", { collection: "debts", json: JSON.stringify(row) });
    const held = async () => {
      const debts = await h.rows("debts");
      return [pendingBarberShare(debts[0] ?? {}), deferredDebtShare(debts, salon.hiba)];
    };
    expect(await held()).toEqual([111, 111]);
    await h.state().payDebt("d-old", 50000, 1);
    expect(await held()).toEqual([56, 56]);
    await h.state().payDebt("d-old", 50000, 1);
    expect(await held()).toEqual([0, 0]);
    expect((await h.rows("pay_adjustments")).map((r) => [r.barber_id, r.amount])).toEqual([[salon.hiba, 55], [salon.hiba, 56]]);
  });

  it("shows as held on the debts page the sum of each barber's held part: page = rule = SQL, paid and held adding up to the shares", async () => {
    const salon = await openSalon(h);
    // A checkout debt of 70,000 holding 20,000 for هبة and 6,000 for لمى, 52,001 repaid: 17,999 left.
    //   held هبة  round(20,000 x 17,999 / 70,000) = round(5,142.57) = 5,143   reward 14,857
    //   held لمى  round( 6,000 x 17,999 / 70,000) = round(1,542.77) = 1,543   reward  4,457
    //   held on the page 5,143 + 1,543 = 6,686 (not round(26,000 x 17,999 / 70,000) = 6,685);
    //   rewards 19,314 + held 6,686 = 26,000, the shares.
    const row = { id: "d-split", customer_id: salon.salma, amount: 70000, currency: "SYP", exchange_rate: 1, amount_syp: 70000,
      paid_amount: 0, exchange_diff_syp: 0, status: "open", date: "2025-02-20", created_at: "t",
      barber_shares: JSON.stringify([{ barber_id: salon.hiba, amount: 20000 }, { barber_id: salon.lama, amount: 6000 }]) };
    await h.host.invoke("insert_row", { collection: "debts", json: JSON.stringify(row) });
    await h.state().payDebt("d-split", 52001, 1);

    const debts = await h.rows("debts");
    const page = pendingBarberShare(debts[0] ?? {});
    const rule = [deferredDebtShare(debts, salon.hiba), deferredDebtShare(debts, salon.lama)];
    // What the database holds: each barber's share less the rewards its repayments paid her.
    const bySql = JSON.parse(execFileSync("sqlite3", ["-json", h.host.dbPath], {
      input: `SELECT json_extract(s.value, '$.amount') - coalesce((SELECT sum(p.amount) FROM pay_adjustments p
        WHERE p.ref_type = 'debt' AND p.ref_id = d.id AND p.barber_id = json_extract(s.value, '$.barber_id')), 0) AS held
        FROM debts d, json_each(d.barber_shares) s WHERE d.id = 'd-split' ORDER BY s.key`,
    }).toString()) as { held: number }[];
    expect([page, rule, bySql.map((r) => r.held)]).toEqual([6686, [5143, 1543], [5143, 1543]]);
    expect((await h.rows("pay_adjustments")).map((r) => r.amount)).toEqual([14857, 4457]);
  });

  // An older 50 $ row stored at the rate 0, repaid 10 $ at today's 130. Against the 1 it was read
  // as, that booked a gain of 10 x (130 − 1) = 1,290 (and showed «من ٠ ل.س»); now its recorded
  // rate of 120 is asked for first and written with it:
  //   kind      recorded   amount_syp        difference
  //   debt      120        50 x 120 = 6,000  10 x (130 − 120) = +100
  //   payable   120        6,000             10 x (120 − 130) = −100
  it.each([
    ["debt", 100],
    ["payable", -100],
  ] as const)("asks a foreign %s stored without a rate for its rate before its first repayment, and books no gain against a rate of 0", async (kind, difference) => {
    const salon = await openSalon(h);
    const collection = kind === "debt" ? "debts" : "payables";
    const row = { id: "old", amount: 50, currency: "USD", exchange_rate: 0, amount_syp: 0, paid_amount: 0, exchange_diff_syp: 0, status: "open", date: "2025-01-10", created_at: "t",
      ...(kind === "debt" ? { customer_id: salon.salma } : { party_name: "مورد" }) };
    await h.host.invoke("insert_row", { collection, json: JSON.stringify(row) });
    const stored = async () => (await h.rows(collection))[0];
    const before = await stored();
    expect(ofText(owedFigures(before ?? row), before?.amount_syp ?? 0)).toBe(`${formatMoney(50, "USD")} (سعر الصرف غير مسجّل)`);
    const pay = (recorded?: number) => (kind === "debt" ? h.state().payDebt("old", 10, 130, undefined, undefined, recorded) : h.state().payPayable("old", 10, 130, undefined, undefined, recorded));

    await expect(pay()).rejects.toMatchObject({ code: "RATE_UNKNOWN" });
    await expect(pay(0)).rejects.toMatchObject({ code: "INVALID_AMOUNT" });
    expect([await stored(), await h.rows("cash_transactions")]).toEqual([before, []]);

    await pay(120);
    expect(await stored()).toMatchObject({ exchange_rate: 120, amount_syp: 6000, paid_amount: 10, exchange_diff_syp: difference, status: "open" });
    expect((await h.rows("cash_transactions")).map((r) => [r.amount, r.currency, r.exchange_rate, r.amount_syp])).toEqual([[10, "USD", 130, 1300]]);
    // Its rate is its own from then on: a later one given is not taken.
    await pay(200);
    expect(await stored()).toMatchObject({ exchange_rate: 120, amount_syp: 6000, paid_amount: 20, exchange_diff_syp: 2 * difference });
    const after = owedFigures((await stored()) ?? row);
    expect([after.rateKnown, after.restSyp, ofText(after, 6000)]).toEqual([true, 3600, formatMoneyWithOriginal(6000, 50, "USD")]);
  });

  it("scales a checkout debt's shares when its amount is edited: 400 down to 200 owes half of each", async () => {
    const salon = await openSalon(h);
    const visit = await bookVisit(h, salon);
    await h.state().completeAppointment(checkout(visit.id, syp(500), { discount: 100 }));
    const id = h.state().openDebts[0]?.id ?? "";
    await h.state().editDebt(id, { amount: 200 });
    await h.state().payDebt(id, 200, 1);
    expect((await h.rows("pay_adjustments")).map((r) => [r.barber_id, r.amount])).toEqual([[salon.hiba, 54], [salon.lama, 45]]);
  });

  it("repays an SYP debt at the rate 1 whatever rate is sent: no false gain", async () => {
    const salon = await openSalon(h);
    await h.state().addDebt({ customer_id: salon.salma, amount: 400, currency: "SYP", exchange_rate: 132, date: today });
    const id = h.state().openDebts[0]?.id ?? "";
    await h.state().payDebt(id, 400, 132);
    expect(await debtRow(id)).toMatchObject({ exchange_rate: 1, amount_syp: 400, exchange_diff_syp: 0, status: "paid" });
    expect((await cashFor(id)).map((r) => [r.exchange_rate, r.amount_syp])).toEqual([[1, 400]]);
  });

  it("deletes an unpaid debt; never records a manual debt on the walk-in customer", async () => {
    const salon = await openSalon(h);
    await expect(h.state().addDebt({ customer_id: "walk_in", amount: 100, currency: "SYP", exchange_rate: 1, date: today })).rejects.toThrow(/^WALK_IN_PROTECTED$/);
    await h.state().addDebt({ customer_id: salon.salma, amount: 100, currency: "SYP", exchange_rate: 1, date: today });
    await h.state().deleteDebt(h.state().openDebts[0]?.id ?? "");
    expect(await h.rows("debts")).toEqual([]);
    expect(h.state().openDebts).toEqual([]);
  });

  it("refuses an edit below what was paid; an edit down to it marks the debt paid, and up again open", async () => {
    const salon = await openSalon(h);
    await h.state().addDebt({ customer_id: salon.salma, amount: 100, currency: "SYP", exchange_rate: 1, date: today });
    const id = h.state().openDebts[0]?.id ?? "";
    await h.state().payDebt(id, 40, 1);
    await expect(h.state().editDebt(id, { amount: 30 })).rejects.toThrow("AMOUNT_BELOW_PAID");
    expect(await debtRow(id)).toMatchObject({ amount: 100, status: "open" });
    await h.state().editDebt(id, { amount: 40 });
    expect(await debtRow(id)).toMatchObject({ amount: 40, amount_syp: 40, status: "paid" });
    await h.state().editDebt(id, { amount: 120, notes: null });
    expect(await debtRow(id)).toMatchObject({ amount: 120, amount_syp: 120, paid_amount: 40, status: "open", notes: null });
    await expect(h.state().editDebt(id, { amount: 1 })).rejects.toThrow("AMOUNT_BELOW_PAID");
  });

  it("says in a refusal below what was paid what the row holds as paid, also when more was paid since the dialog read it", async () => {
    const salon = await openSalon(h);
    await h.state().addDebt({ customer_id: salon.salma, amount: 100000, currency: "SYP", exchange_rate: 1, date: today });
    const id = h.state().openDebts[0]?.id ?? "";
    // 4,000 paid when the dialog opened, 36,000 more before it saved: 40,000 paid, lowered to 30,000.
    await h.state().payDebt(id, 4000, 1);
    await h.state().payDebt(id, 36000, 1);
    const refusal = await h.state().editDebt(id, { amount: 30000 }).catch((e: unknown) => e);
    expect(refusal).toMatchObject({ code: "AMOUNT_BELOW_PAID", detail: { paid: 40000, paid_syp: 40000, currency: "SYP" } });
    expect(belowPaidText((refusal as { detail: { paid: number; paid_syp: number; currency: string } }).detail)).toBe("لا يمكن خفض المبلغ دون ما دُفع فعلاً (٤٠٬٠٠٠ ل.س)");
    // A USD debt's line names both, as the dialog's paid line does.
    await h.state().addDebt({ customer_id: salon.salma, amount: 100, currency: "USD", exchange_rate: 130, date: today });
    const usd = h.state().openDebts.find((d) => d.currency === "USD")?.id ?? "";
    await h.state().payDebt(usd, 40, 130);
    const usdRefusal = await h.state().editDebt(usd, { amount: 30 }).catch((e: unknown) => e);
    expect(belowPaidText((usdRefusal as { detail: { paid: number; paid_syp: number; currency: string } }).detail)).toBe("لا يمكن خفض المبلغ دون ما دُفع فعلاً (٥٬٢٠٠ ل.س (٤٠٫٠٠ $))");
  });

  it("works from the row as stored: two quick repayments never pay the same rest twice", async () => {
    const id = await usdDebt();
    const calls = await Promise.allSettled([h.state().payDebt(id, 100, 130), h.state().payDebt(id, 100, 130)]);
    expect(calls.map((c) => c.status)).toEqual(["fulfilled", "rejected"]);
    expect((await cashFor(id)).map((r) => r.amount)).toEqual([100]);

    // Repaid elsewhere since the store last loaded it: nothing is left to pay.
    const other = await usdDebt2();
    await h.host.invoke("update_row", { collection: "debts", id: other, json: JSON.stringify({ paid_amount: 100, status: "paid" }) });
    await expect(h.state().payDebt(other, 100, 130)).rejects.toThrow(/^ALREADY_PAID$/);
    expect(await cashFor(other)).toEqual([]);
  });

  async function usdDebt2(): Promise<string> {
    const other = await h.state().addCustomer({ name: "ريم" });
    await h.state().addDebt({ customer_id: other.id, amount: 100, currency: "USD", exchange_rate: 130, date: today });
    return h.state().openDebts.find((d) => d.customer_id === other.id)?.id ?? "";
  }
});

describe("payables", () => {
  async function usdPayable(): Promise<string> {
    await h.startAsOwner();
    await h.state().addPayable({ party_name: "مستودع الأمل", description: "مواد", amount: 100, currency: "USD", exchange_rate: 130, date: "2025-02-01", due_date: "2025-04-01" });
    return h.state().openPayables[0]?.id ?? "";
  }

  it("pays at a higher rate than recorded as a loss, with one supplier row out per payment", async () => {
    const id = await usdPayable();
    await h.state().payPayable(id, 30, 140);
    await h.state().payPayable(id, 100, 120);
    expect((await h.rows("payables"))[0]).toMatchObject({ amount_syp: 13000, paid_amount: 100, exchange_diff_syp: -300 + 700, status: "paid" });
    expect((await cashFor(id)).map((r) => [r.type, r.direction, r.amount, r.currency, r.exchange_rate, r.amount_syp, r.party_name, r.ref_type])).toEqual([
      ["supplier_payment", "out", 30, "USD", 140, 4200, "مستودع الأمل", "payable"],
      ["supplier_payment", "out", 70, "USD", 120, 8400, "مستودع الأمل", "payable"],
    ]);
  });

  it("pays 100 USD at 140 of a payable recorded at 130: a loss of 1000 and 14000 out", async () => {
    const id = await usdPayable();
    await h.state().payPayable(id, 100, 140);
    expect((await h.rows("payables"))[0]).toMatchObject({ exchange_diff_syp: -1000, status: "paid" });
    expect((await cashFor(id))[0]).toMatchObject({ amount_syp: 14000, direction: "out" });
  });

  it("refuses an edit below what was paid or in other terms, clears the due date, and keeps a payable once paid", async () => {
    const id = await usdPayable();
    await h.state().payPayable(id, 60, 130);
    await expect(h.state().editPayable(id, { amount: 50 })).rejects.toThrow("AMOUNT_BELOW_PAID");
    await expect(h.state().editPayable(id, { currency: "SYP", exchange_rate: 1 })).rejects.toThrow(/^PAID_TERMS_LOCKED$/);
    await expect(h.state().editPayable(id, { exchange_rate: 120 })).rejects.toThrow(/^PAID_TERMS_LOCKED$/);
    await h.state().editPayable(id, { party_name: "مستودع النور", amount: 60, currency: "USD", exchange_rate: 130, due_date: null });
    expect((await h.rows("payables"))[0]).toMatchObject({ party_name: "مستودع النور", amount: 60, amount_syp: 7800, status: "paid", due_date: null });
    await expect(h.state().deletePayable(id)).rejects.toThrow(/^PAYABLE_HAS_PAYMENTS$/);
    expect(await h.rows("payables")).toHaveLength(1);
    expect(await cashFor(id)).toHaveLength(1);
  });

  it("deletes an unpaid payable, and pays an SYP one at the rate 1", async () => {
    await h.startAsOwner();
    await h.state().addPayable({ party_name: "أ", amount: 100, currency: "SYP", exchange_rate: 1, date: today });
    await h.state().addPayable({ party_name: "ب", amount: 400, currency: "SYP", exchange_rate: 1, date: today });
    const [first, second] = h.state().openPayables;
    await h.state().deletePayable(first?.id ?? "");
    await h.state().payPayable(second?.id ?? "", 400, 0.5);
    expect((await h.rows("payables")).map((p) => [p.party_name, p.exchange_diff_syp, p.status])).toEqual([["ب", 0, "paid"]]);
    expect((await cashFor(second?.id ?? ""))[0]).toMatchObject({ exchange_rate: 1, amount_syp: 400 });
  });

  it("works from the row as stored", async () => {
    const id = await usdPayable();
    const calls = await Promise.allSettled([h.state().payPayable(id, 100, 130), h.state().payPayable(id, 100, 130)]);
    expect(calls.map((c) => c.status)).toEqual(["fulfilled", "rejected"]);
    expect((await cashFor(id)).map((r) => r.amount)).toEqual([100]);
  });
});

describe("debts and payables by role", () => {
  it("refuses a user who cannot open their page, and lets the cash box's wizard add them", async () => {
    const salon = await openSalon(h);
    await h.state().addDebt({ customer_id: salon.salma, amount: 100, currency: "SYP", exchange_rate: 1, date: today });
    const debt = h.state().openDebts[0]?.id ?? "";
    await h.state().addUser({ username: "r", display_name: "استقبال", pin: "2222", role: "reception" });
    await h.state().addUser({ username: "c", display_name: "صندوق", pin: "3333", role: "custom", allowed_pages: ["cash_box"] });
    h.state().logout();
    expect(await h.state().login("2222")).toBe(true);
    await expect(h.state().payDebt(debt, 10, 1)).rejects.toThrow(/^ACCESS_DENIED$/);
    await expect(h.state().deleteDebt(debt)).rejects.toThrow(/^ACCESS_DENIED$/);
    await expect(h.state().addPayable({ party_name: "x", amount: 1, currency: "SYP", exchange_rate: 1, date: today })).rejects.toThrow(/^ACCESS_DENIED$/);
    h.state().logout();
    expect(await h.state().login("3333")).toBe(true);
    await h.state().addPayable({ party_name: "x", amount: 1, currency: "SYP", exchange_rate: 1, date: today });
    await expect(h.state().payDebt(debt, 10, 1)).rejects.toThrow(/^ACCESS_DENIED$/);
    expect(await h.rows("payables")).toHaveLength(1);
    expect(await cashFor(debt)).toEqual([]);
  });
});
