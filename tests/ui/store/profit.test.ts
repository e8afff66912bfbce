// Pay and profit over rows the store really wrote: a small salon's day, read back from the core
// as the partners page reads it, worked by hand, and its net profit distributed.
import { execFileSync } from "node:child_process";
import { describe, expect, it } from "vitest";
import { computeBarberPay } from "../../../ui/core/pay";
import { computePeriodProfit } from "../../../ui/core/profit";
import { normalizeBarber } from "../../../ui/core/store/normalize";
import { readNetProfit } from "../../../ui/core/store/partnerActions";
import { barberPay } from "../../../ui/statements/barberFigures";
import { readBarberRows } from "../../../ui/statements/statementReads";
import { barberPerformance, barberTotals, topServices } from "../../../ui/reports/reportFigures";
import { readPeriodSums } from "../../../ui/reports/reportReads";
import { bookVisit, bothServices, checkout, openSalon, syp, today } from "../fixtures/salon";
import { useFreshStore } from "../fixtures/store";

const h = useFreshStore();

// What a service line received, written out by hand from the visit's columns: its share of the
// paid SYP by its billed price, halves up (the whole when nothing was billed).
const SQL_LINE_RECEIVED = `(CASE WHEN coalesce(a.final_amount, 0) = 0 OR coalesce(a.total_amount, 0) = 0 THEN coalesce(a.paid_amount_syp, a.final_amount, 0)
  ELSE CAST(floor(coalesce(a.paid_amount_syp, a.final_amount, 0) * s.price_at_time * 1.0 / a.total_amount + 0.5) AS INTEGER) END)`;

describe("pay and profit over the store's own rows", () => {
  it("gives the figures worked by hand, and distributes the net profit", async () => {
    const salon = await openSalon(h);
    const s = h.state;
    await s().addBarber({ name: "رنا", commission_rate: 0, pay_model: "daily", fixed_wage: 100, is_active: true });
    const rana = s().barbers.find((b) => b.name === "رنا")?.id ?? "";
    await s().saveAttendanceDay(today, [{ barber_id: rana, status: "present" }]);
    await s().saveAttendanceDay("2025-03-02", [{ barber_id: rana, status: "late" }]);

    // 1000 paid in full: commissions 240 and 200.
    const visit = await bookVisit(h, salon);
    await s().completeAppointment(checkout(visit.id, syp(1000)));
    // A walk-in's colour of 400 paid 500: a tip, commission round(200 x 1.25) = 250.
    const walkIn = await s().addQuickService({ customer_id: "walk_in", barber_id: salon.lama, services: [{ service_id: salon.colour }] });
    await s().completeAppointment(checkout(walkIn.id, syp(500)));
    await s().addExpense({ amount: 5, currency: "USD", exchange_rate: 130, date: today, method: "cash" });
    await s().addDebt({ customer_id: salon.salma, amount: 10, currency: "USD", exchange_rate: 130, date: today });
    await s().payDebt(s().openDebts[0]?.id ?? "", 10, 140);
    await s().addAdvance({ barber_id: salon.lama, amount: 100, currency: "SYP", exchange_rate: 1, date: today, deduction_type: "full", installments_count: 1 });

    const from = "2025-03-01";
    const to = "2025-03-31";
    const [appointments, appointmentServices, attendance, adjustments, advances] = await Promise.all([
      h.rows("appointments"), h.rows("appointment_services"), h.rows("attendance"), h.rows("pay_adjustments"), h.rows("advances"),
    ]);
    const profit = computePeriodProfit(await readPeriodSums(s(), s().barbers, { from, to }));
    expect(profit).toEqual({
      revenue: 1500, visitRevenue: 1500, walkInRevenue: 500, bookedRevenue: 1000, walkInCount: 1, completedCount: 2, totalExpenses: 650,
      commissions: 690, baseWages: 200, debtCollections: 0, collectionRewards: 0, exchangeDiff: 100,
      netProfit: 1500 - 650 - 690 - 200 + 100,
    });

    const lama = s().barbers.find((b) => b.id === salon.lama);
    expect(lama).toBeDefined();
    if (!lama) return;
    expect(
      computeBarberPay({ barber: lama, from, to, appointmentServices, appointments, attendance, payAdjustments: adjustments, advances }),
    ).toMatchObject({ completedCount: 2, totalRevenue: 800, commissionDues: 450, remainingAdvances: 100, netDue: 350 });

    await s().addPartner({ name: "سارة", share_percent: 50 });
    // The store computes the same net profit itself: 60, of which half is 30.
    expect(await s().distributeProfits({ period_from: from, period_to: to, date: today })).toEqual({ count: 1, total: 30, netProfit: profit.netProfit });
  });

  it("pays no commission on a service done without a barber, and a barber given later earns hers", async () => {
    const salon = await openSalon(h);
    const s = h.state;
    await s().addService({ name: "تمليس", price: 15000, currency: "SYP", duration_minutes: 60, is_active: true, commission_override: 20 });
    const smoothing = s().services.find((x) => x.name === "تمليس")?.id ?? "";
    //   visit  barber                 price    rate    commission
    //   A      none («بدون صانعة»)     15,000   0       0   (was 20 % = 3,000 that nobody is paid)
    //   B      هبة, given before pay   15,000   20 %    3,000
    //   the month: revenue 30,000 − commissions 3,000 = 27,000
    const a = await bookVisit(h, salon, { services: [{ service_id: smoothing }] });
    const b = await bookVisit(h, salon, { start: "12:00", services: [{ service_id: smoothing }] });
    await s().completeAppointment(checkout(a.id, syp(15000)));
    await s().assignBarber(b.id, salon.hiba, { atCheckout: true });
    await s().completeAppointment(checkout(b.id, syp(15000)));
    const rows = await h.rows("appointment_services");
    expect([a.id, b.id].map((id) => rows.filter((r) => r.appointment_id === id).map((r) => [r.barber_id ?? null, r.commission_rate, r.commission_amount]))).toEqual([
      [[null, 0, 0]],
      [[salon.hiba, 20, 3000]],
    ]);
    const profit = computePeriodProfit(await readPeriodSums(s(), s().barbers, { from: "2025-03-01", to: "2025-03-31" }));
    expect(profit).toMatchObject({ revenue: 30000, commissions: 3000, netProfit: 27000 });
    // A correction and an undo of A keep it so.
    await s().correctAppointmentCompletion(a.id, checkout(a.id, syp(20000)));
    await s().undoCompletion(a.id);
    expect((await h.rows("appointment_services")).filter((r) => r.appointment_id === a.id).map((r) => r.commission_amount)).toEqual([0]);
  });

  it("gives the report's barbers' table a line for every barber who worked and one for nobody's work, adding up to its tiles", async () => {
    const salon = await openSalon(h);
    const s = h.state;
    // هبة's visit: her cut 600 (40 %) and لمى's colour 400 (50 %), paid 1,000; لمى has no visit of her
    // own that day. A visit «بدون صانعة»: a cut of 600 paid in full. Revenue is what each one's
    // rows received.
    //   line         visits   revenue   commission
    //   هبة          1        600       240
    //   لمى          0        400       200
    //   بدون صانعة   1        600       0
    //   foot         2        1,600     440   = the tiles
    const hers = await bookVisit(h, salon, { barber: salon.hiba, services: bothServices(salon) });
    await s().completeAppointment(checkout(hers.id, syp(1000)));
    const nobody = await bookVisit(h, salon, { start: "13:00", services: [{ service_id: salon.cut }] });
    await s().completeAppointment(checkout(nobody.id, syp(600)));
    const sums = await readPeriodSums(s(), s().barbers, { from: "2025-03-01", to: "2025-03-31" });
    const named = sums.barbers.map((b) => ({ id: b.id, name: "name" in b && typeof b.name === "string" ? b.name : "" }));
    const lines = barberPerformance(named, sums.visits, sums.services);
    expect(lines.map((l) => [l.name, l.visits, l.revenue, l.commission])).toEqual([
      ["هبة", 1, 600, 240],
      ["لمى", 0, 400, 200],
      ["بدون صانعة", 1, 600, 0],
    ]);
    const profit = computePeriodProfit(sums);
    expect(profit).toMatchObject({ completedCount: 2, revenue: 1600, commissions: 440 });
    expect(barberTotals(lines)).toEqual({ visits: 2, revenue: 1600, commission: 440 });
  });

  it("gives a barber who did a line of another's visit what her line received, as her statement does: page = rule = SQL", async () => {
    const salon = await openSalon(h);
    const s = h.state;
    await s().addBarber({ name: "نور", commission_rate: 30, is_active: true });
    await s().addService({ name: "تسريحة", price: 50000, currency: "SYP", duration_minutes: 60, is_active: true });
    await s().addService({ name: "صبغة كاملة", price: 20000, currency: "SYP", duration_minutes: 60, is_active: true });
    const id = (list: { id: string; name: string }[], name: string) => list.find((x) => x.name === name)?.id ?? "";
    const nour = id(s().barbers, "نور");
    const styling = id(s().services, "تسريحة");
    const colour = id(s().services, "صبغة كاملة");
    // هبة's visit: her styling 50,000 (40 %) and نور's colour 20,000 (30 %), 40,000 paid of 70,000
    // (30,000 left as a debt). Each line receives its share of the 40,000, and its commission is
    // on that:
    //   line                  billed   received                        commission
    //   هبة's styling         50,000   40,000 x 50/70 = 28,571.4 → 28,571   40 % → 11,429
    //   نور's colour          20,000   40,000 x 20/70 = 11,428.6 → 11,429   30 % → 3,429
    //   barbers' table   هبة: 1 visit, 28,571, 11,429   نور: 0 visits, 11,429, 3,429   foot 1, 40,000, 14,858
    //   services' table  تسريحة 1, 28,571   صبغة كاملة 1, 11,429 (not the billed 50,000 and 20,000)
    const visit = await bookVisit(h, salon, { barber: salon.hiba, services: [{ service_id: styling, barber_id: salon.hiba }, { service_id: colour, barber_id: nour }] });
    await s().completeAppointment(checkout(visit.id, syp(40000)));
    const range = { from: "2025-03-01", to: "2025-03-31" };
    const sums = await readPeriodSums(s(), s().barbers, range);
    const named = sums.barbers.map((b) => ({ id: b.id, name: "name" in b && typeof b.name === "string" ? b.name : "" }));
    const lines = barberPerformance(named, sums.visits, sums.services);
    expect(lines.map((l) => [l.name, l.visits, l.revenue, l.commission])).toEqual([
      ["هبة", 1, 28571, 11429],
      ["نور", 0, 11429, 3429],
    ]);
    const profit = computePeriodProfit(sums);
    expect(profit).toMatchObject({ revenue: 40000, commissions: 14858 });
    expect(barberTotals(lines)).toEqual({ visits: profit.completedCount, revenue: profit.revenue, commission: profit.commissions });
    expect(topServices(s().services, sums.services).map((l) => [l.name, l.count, l.revenue])).toEqual([
      ["تسريحة", 1, 28571],
      ["صبغة كاملة", 1, 11429],
    ]);

    // Her statement's «المقبوض», and what the rows received by the database's own rule over the rows.
    const barber = s().barbers.find((b) => b.id === nour);
    if (!barber) throw new Error("نور is missing");
    expect((await readBarberRows(s(), range, barber, s().openDebts)).received).toBe(11429);
    const bySql = JSON.parse(execFileSync("sqlite3", ["-json", h.host.dbPath], {
      input: `SELECT s.barber_id AS barber, s.service_id AS service, ${SQL_LINE_RECEIVED} AS received FROM appointment_services s
        JOIN appointments a ON a.id = s.appointment_id WHERE a.status = 'completed' ORDER BY received DESC`,
    }).toString()) as { barber: string; service: string; received: number }[];
    expect(bySql).toEqual([
      { barber: salon.hiba, service: styling, received: 28571 },
      { barber: nour, service: colour, received: 11429 },
    ]);
  });

  it("counts a checkout's debt when it is collected, with the barbers' rewards as costs of that period", async () => {
    const salon = await openSalon(h);
    const s = h.state;
    // 1000 (the cut 600 by هبة at 40 %, the colour 400 by لمى at 50 %), 100 paid: a debt of 900.
    const visit = await bookVisit(h, salon, { services: bothServices(salon) });
    await s().completeAppointment(checkout(visit.id, syp(100)));
    const debt = s().openDebts[0];
    expect(debt).toMatchObject({ amount_syp: 900, appointment_id: visit.id });
    // Collected a week later in two parts.
    await s().payDebt(debt?.id ?? "", 400, 1, "2025-03-08");
    await s().payDebt(debt?.id ?? "", 500, 1, "2025-03-09");

    const profitOf = async (from: string, to: string) => computePeriodProfit(await readPeriodSums(s(), s().barbers, { from, to }));
    // The checkout's day: the 100 paid and the commissions scaled to it, 24 + 20.
    expect(await profitOf("2025-03-01", "2025-03-07")).toMatchObject({ revenue: 100, commissions: 44, debtCollections: 0, netProfit: 56 });
    // The week collected: 900 and the rewards 216 + 180 held back at checkout, each its own line.
    expect(await profitOf("2025-03-08", "2025-03-14")).toMatchObject({
      revenue: 900, visitRevenue: 0, debtCollections: 900, commissions: 0, collectionRewards: 396, netProfit: 504,
    });
    expect(await profitOf("2025-03-09", "2025-03-09")).toMatchObject({ revenue: 500, commissions: 0, collectionRewards: 220 });
    // The month: as if the visit had been paid in full at once.
    expect(await profitOf("2025-03-01", "2025-03-31")).toMatchObject({
      revenue: 1000, visitRevenue: 100, bookedRevenue: 100, debtCollections: 900, commissions: 44, collectionRewards: 396, netProfit: 560,
    });
  });
});

describe("barbers made inactive", () => {
  // رنا, paid 100 a day, was present on the 1st and the 2nd, and did a colour (400) at 25 % on the 1st.
  // Made inactive afterwards, her 200 of wages and her commission still cost March: the
  // partners were paid them when only the active barbers counted.
  it.each<[string, boolean, { baseWages: number; commissions: number; netProfit: number; table: string[] }]>([
    ["while she is active", true, { baseWages: 200, commissions: 100, netProfit: 400 - 100 - 200, table: ["رنا"] }],
    ["after she was made inactive", false, { baseWages: 200, commissions: 100, netProfit: 400 - 100 - 200, table: ["رنا"] }],
  ])("March's profit %s", async (_name, active, expected) => {
    const salon = await openSalon(h);
    const s = h.state;
    await s().addBarber({ name: "رنا", commission_rate: 25, pay_model: "daily", fixed_wage: 100, is_active: true });
    const rana = s().barbers.find((b) => b.name === "رنا")?.id ?? "";
    await s().saveAttendanceDay(today, [{ barber_id: rana, status: "present" }]);
    await s().saveAttendanceDay("2025-03-02", [{ barber_id: rana, status: "present" }]);
    const visit = await bookVisit(h, salon, { barber: rana, services: [{ service_id: salon.colour }] });
    await s().completeAppointment(checkout(visit.id, syp(400)));
    if (!active) await s().deleteBarber(rana);
    expect(s().barbers.some((b) => b.id === rana)).toBe(active);

    const sums = await readPeriodSums(s(), s().barbers, { from: "2025-03-01", to: "2025-03-31" });
    expect(computePeriodProfit(sums)).toMatchObject({ revenue: 400, baseWages: expected.baseWages, commissions: expected.commissions, netProfit: expected.netProfit });
    const named = sums.barbers.map((b) => ({ id: b.id, name: "name" in b && typeof b.name === "string" ? b.name : "" }));
    expect(barberPerformance(named, sums.visits, sums.services).map((l) => l.name)).toEqual(expected.table);
    await s().addPartner({ name: "سارة", share_percent: 100 });
    expect(await s().distributeProfits({ period_from: "2025-03-01", period_to: "2025-03-31", date: today })).toMatchObject({ total: 100 });
  });
});

describe("a fixed wage from her start to the day she was made inactive", () => {
  // نور (310,000 a month) is added on 10 January; رنا (310,000 a month) on 16 March; نور is made
  // inactive on 20 March. Nothing else costs or earns anything, so each month's profit is minus the
  // wages due in it, by the days of it each was employed:
  //
  // | month    | نور                       | رنا                       | profit   |
  // |----------|---------------------------|---------------------------|----------|
  // | December | not yet added: 0          | 0                         | 0        |
  // | January  | 10..31: 22/31 = 220,000   | 0                         | −220,000 |
  // | February | whole: 310,000            | 0                         | −310,000 |
  // | March    | 1..20: 20/31 = 200,000    | 16..31: 16/31 = 160,000   | −360,000 |
  // | April    | inactive since March: 0   | whole: 310,000            | −310,000 |
  const months = {
    december: { from: "2024-12-01", to: "2024-12-31" },
    january: { from: "2025-01-01", to: "2025-01-31" },
    february: { from: "2025-02-01", to: "2025-02-28" },
    march: { from: "2025-03-01", to: "2025-03-31" },
    april: { from: "2025-04-01", to: "2025-04-30" },
  };
  type Month = keyof typeof months;

  it("walks the months: adding a barber or deactivating one changes no earlier month, in the report or the partners' panel", async () => {
    h.clock.set("2025-01-10T09:00:00.000Z");
    await h.startAsOwner();
    const s = h.state;
    const profits = async (names: Month[]) => {
      const out: Partial<Record<Month, number>> = {};
      for (const name of names) {
        const report = computePeriodProfit(await readPeriodSums(s(), s().barbers, months[name])).netProfit;
        // The partners' panel reads the same figure.
        expect(await readNetProfit(s(), s().barbers, months[name])).toBe(report);
        out[name] = report;
      }
      return out;
    };
    await s().addBarber({ name: "نور", commission_rate: 0, pay_model: "monthly", fixed_wage: 310000, is_active: true });
    const nour = s().barbers.find((b) => b.name === "نور")?.id ?? "";
    expect(await profits(["december", "january", "february", "march"])).toEqual({ december: 0, january: -220000, february: -310000, march: -310000 });

    h.clock.set("2025-03-16T09:00:00.000Z");
    await s().addBarber({ name: "رنا", commission_rate: 0, pay_model: "monthly", fixed_wage: 310000, is_active: true });
    expect(await profits(["december", "january", "february", "march"])).toEqual({ december: 0, january: -220000, february: -310000, march: -470000 });

    h.clock.set("2025-03-20T09:00:00.000Z");
    await s().deleteBarber(nour);
    expect((await h.rows("barbers")).find((b) => b.id === nour)).toMatchObject({ is_active: false, deactivated_on: "2025-03-20" });
    expect(await profits(["december", "january", "february", "march", "april"])).toEqual({
      december: 0, january: -220000, february: -310000, march: -360000, april: -310000,
    });

    // Her statement of March charges her 20 of its 31 days, as the report does.
    h.clock.set("2025-04-05T09:00:00.000Z");
    const stored = (await h.rows("barbers")).find((b) => b.id === nour);
    if (!stored) throw new Error("نور is missing");
    const barber = normalizeBarber(stored);
    const statement = barberPay(barber, months.march, await readBarberRows(s(), months.march, barber, []));
    expect(statement).toMatchObject({ wageMonths: 1, grossWage: 200000, baseDues: 200000, startedOn: null, endedOn: "2025-03-20" });
  });

  it("keeps the day while she stays inactive and clears it when she is active again", async () => {
    await h.startAsOwner();
    const s = h.state;
    await s().addBarber({ name: "نور", commission_rate: 0, pay_model: "monthly", fixed_wage: 310000, is_active: true });
    const nour = s().barbers.find((b) => b.name === "نور")?.id ?? "";
    const day = async () => (await h.rows("barbers")).find((b) => b.id === nour)?.deactivated_on ?? null;
    h.clock.set("2025-03-20T09:00:00.000Z");
    await s().deleteBarber(nour);
    expect(await day()).toBe("2025-03-20");
    // Deactivated again later, or edited while inactive: she keeps the first day.
    h.clock.set("2025-03-25T09:00:00.000Z");
    await s().deleteBarber(nour);
    await s().updateBarber(nour, { notes: "غادرت", deactivated_on: "2025-01-01" });
    expect(await day()).toBe("2025-03-20");
    await s().updateBarber(nour, { is_active: true });
    expect(await day()).toBeNull();
  });

  // A file kept before the day was: an inactive barber without it counts up to her last day of
  // attendance or work. لمى (300,000 a month, from 1 March): attended up to the 12th, last worked
  // on the 15th: 15/31 of March = round(145,161.29) = 145,161; with neither: nothing.
  it.each<[string, boolean, boolean, number]>([
    ["her last day of work, after her attendance", true, true, 145161],
    ["her last day of attendance", true, false, round(300000 * 12 / 31)],
    ["no day at all", false, false, 0],
  ])("an inactive barber of an older file counts up to %s", async (_name, attended, worked, wage) => {
    const salon = await openSalon(h);
    const s = h.state;
    await s().addBarber({ name: "نور", commission_rate: 10, pay_model: "monthly", fixed_wage: 300000, is_active: true });
    const nour = s().barbers.find((b) => b.name === "نور")?.id ?? "";
    if (attended) await s().saveAttendanceDay("2025-03-12", [{ barber_id: nour, status: "present" }]);
    if (worked) {
      const visit = await bookVisit(h, salon, { date: "2025-03-15", services: [{ service_id: salon.cut, barber_id: nour }] });
      await s().completeAppointment(checkout(visit.id, syp(600)));
    }
    // Made inactive as an earlier version did: the flag alone.
    await s().adapter.update("barbers", nour, { is_active: false });
    await s().refreshAll();
    expect(s().barbers.some((b) => b.id === nour)).toBe(false);
    const profit = computePeriodProfit(await readPeriodSums(s(), s().barbers, { from: "2025-03-01", to: "2025-03-31" }));
    expect(profit.baseWages).toBe(wage);
  });
});

function round(n: number): number {
  return Math.round(n);
}
