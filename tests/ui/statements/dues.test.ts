// A barber's dues on her statements over rows the store really wrote, figures worked by hand: one
// made inactive keeps her place for every period that holds her dues, and they can be paid out;
// one paid beyond her dues owes the salon the difference.
import { describe, expect, it } from "vitest";
import { settlementOf } from "../../../ui/core/pay";
import { barberPay, listedName, netDueLines } from "../../../ui/statements/barberFigures";
import { readBarberRows, readListedBarbers } from "../../../ui/statements/statementReads";
import { bookVisit, checkout, openSalon, syp, today } from "../fixtures/salon";
import { useFreshStore } from "../fixtures/store";

const h = useFreshStore();
const march = { from: "2025-03-01", to: "2025-03-31" };

describe("a barber made inactive on the barbers' statements", () => {
  // From 1 March: نور paid 310,000 a month with 20 % commission; her styling of 30,000 on the 5th
  // earns 6,000. هبة's cut of 600 at 40 % earns 240. نور is made inactive on 2 April; سارة, made
  // inactive too, did nothing.
  //
  // | period | هبة | لمى | نور (موقوفة)                          | سارة   | total   |
  // |--------|-----|-----|---------------------------------------|--------|---------|
  // | March  | 240 | 0   | 310,000 + 6,000 = 316,000             | absent | 316,240 |
  // | April  | 0   | 0   | 1..2 April: 2/30 x 310,000 = 20,667   | absent | 20,667  |
  // | May    | 0   | 0   | absent                                | absent | 0       |
  const april = { from: "2025-04-01", to: "2025-04-30" };
  const may = { from: "2025-05-01", to: "2025-05-31" };

  it("lists her, marked, while the period holds her dues, and pays them out", async () => {
    const salon = await openSalon(h);
    const s = h.state;
    await s().addBarber({ name: "نور", commission_rate: 20, pay_model: "monthly", fixed_wage: 310000, is_active: true });
    await s().addBarber({ name: "سارة", commission_rate: 40, is_active: true });
    await s().addService({ name: "تسريحة", price: 30000, currency: "SYP", duration_minutes: 60, is_active: true });
    const id = (name: string) => s().barbers.find((b) => b.name === name)?.id ?? "";
    const [nour, sara, styling] = [id("نور"), id("سارة"), s().services.find((x) => x.name === "تسريحة")?.id ?? ""];
    const book = async (barber: string, service: string, price: number) => {
      const visit = await s().addAppointment({ customer_id: salon.salma, barber_id: barber, date: "2025-03-05", start_time: barber === nour ? "10:00" : "12:00", source: "phone", services: [{ service_id: service, barber_id: barber }] });
      if (!visit) throw new Error("the booking was refused");
      await s().completeAppointment(checkout(visit.id, syp(price)));
    };
    await book(nour, styling, 30000);
    await book(salon.hiba, salon.cut, 600);

    h.clock.set("2025-04-02T09:00:00.000Z");
    await s().deleteBarber(nour);
    await s().deleteBarber(sara);
    expect(s().barbers.map((b) => b.name)).toEqual(["هبة", "لمى"]);

    const summary = async (range: { from: string; to: string }) => {
      const { barbers, totals } = await readListedBarbers(s(), range, s().barbers, s().openAdvances);
      const { lines, total } = netDueLines(barbers, range, totals);
      return { lines: lines.map((l) => [listedName(l.barber), l.netDue]), total };
    };
    expect(await summary(march)).toEqual({ lines: [["هبة", 240], ["لمى", 0], ["نور (موقوفة)", 316000]], total: 316240 });
    expect(await summary(april)).toEqual({ lines: [["هبة", 0], ["لمى", 0], ["نور (موقوفة)", 20667]], total: 20667 });
    expect(await summary(may)).toEqual({ lines: [["هبة", 0], ["لمى", 0]], total: 0 });

    // Her statement of March, and its payout.
    const { barbers } = await readListedBarbers(s(), march, s().barbers, s().openAdvances);
    const her = barbers.find((b) => b.id === nour);
    if (!her) throw new Error("نور is not listed");
    const statement = async () => barberPay(her, march, await readBarberRows(s(), march, her, s().openDebts));
    expect(await statement()).toMatchObject({ baseDues: 310000, commissionDues: 6000, dues: 316000, outstandingDue: 316000, endedOn: null });
    await s().payBarber({ barber_id: nour, amount: 316000, currency: "SYP", exchange_rate: 1, date: "2025-03-31" });
    expect((await h.rows("cash_transactions")).filter((r) => r.type === "barber_payment")).toMatchObject([
      { amount_syp: 316000, direction: "out", party_name: "نور", ref_type: "barber", ref_id: nour, date: "2025-03-31" },
    ]);
    expect(await statement()).toMatchObject({ paidToBarber: 316000, outstandingDue: 0 });
    expect((await summary(march)).total).toBe(316240);
  });
});

describe("the remainder after the period's payouts", () => {
  // هبة's cut of 600 at 40 % earns 240 in March.
  //
  // | paid in March | remainder              | reads as                 |
  // |---------------|------------------------|--------------------------|
  // | nothing       | 240                    | due to her: 240          |
  // | 240           | 0                      | settled                  |
  // | 27,840        | 240 - 27,840 = -27,600 | she owes the salon 27,600 |
  it.each<[number[], number, ReturnType<typeof settlementOf>]>([
    [[], 240, { state: "due", amount: 240 }],
    [[240], 0, { state: "settled", amount: 0 }],
    [[20000, 7840], -27600, { state: "owes", amount: 27600 }],
  ])("paid %j", async (payouts, outstanding, reading) => {
    const salon = await openSalon(h);
    const s = h.state;
    const visit = await bookVisit(h, salon, { services: [{ service_id: salon.cut, barber_id: salon.hiba }] });
    await s().completeAppointment(checkout(visit.id, syp(600)));
    for (const amount of payouts) await s().payBarber({ barber_id: salon.hiba, amount, currency: "SYP", exchange_rate: 1, date: today });
    const hiba = s().barbers.find((b) => b.id === salon.hiba);
    if (!hiba) throw new Error("هبة is missing");
    const pay = barberPay(hiba, march, await readBarberRows(s(), march, hiba, s().openDebts));
    expect(pay.outstandingDue).toBe(outstanding);
    expect(settlementOf(pay.outstandingDue)).toEqual(reading);
  });
});
