// A weekly or monthly wage over rows the store really wrote, read back from the core as her
// statement, the summary of dues and the period report read them: one figure for a period on every
// page, consecutive periods adding up to the two together, and the days she was inactive staying
// unpaid after she comes back. Worked by hand in the tables.
import { describe, expect, it } from "vitest";
import { computePeriodProfit } from "../../../ui/core/profit";
import type { PayBarber, WagePart } from "../../../ui/core/pay";
import type { DateRange } from "../../../ui/core/period";
import type { BarberForm } from "../../../ui/core/store";
import { normalizeBarber } from "../../../ui/core/store/normalize";
import { barberPay, payOfTotals, wageWorking } from "../../../ui/statements/barberFigures";
import { readBarberRows, readListedBarbers } from "../../../ui/statements/statementReads";
import { readPeriodSums } from "../../../ui/reports/reportReads";
import { formatMoney } from "../../../ui/frame/widgets/formatMoney";
import type { StoreHarness } from "../fixtures/store";
import { useFreshStore } from "../fixtures/store";

const h = useFreshStore();

/** Adds her on 1 January 2024 and answers her id. */
async function hire(h: StoreHarness, form: Omit<BarberForm, "name" | "commission_rate" | "is_active">): Promise<string> {
  h.clock.set("2024-01-01T09:00:00.000Z");
  await h.startAsOwner();
  await h.state().addBarber({ name: "نور", commission_rate: 0, is_active: true, ...form });
  return h.state().barbers.find((b) => b.name === "نور")?.id ?? "";
}

async function storedBarber(h: StoreHarness, id: string): Promise<PayBarber> {
  const row = (await h.rows("barbers")).find((b) => b.id === id);
  if (!row) throw new Error(`barber ${id} is missing`);
  return normalizeBarber(row);
}

/** Her pay of the range as her statement, the summary and the period report each give it. */
async function onEveryPage(h: StoreHarness, id: string, range: DateRange) {
  const s = h.state;
  const barber = await storedBarber(h, id);
  const statement = barberPay(barber, range, await readBarberRows(s(), range, barber, []));
  const listed = await readListedBarbers(s(), range, s().barbers, []);
  const listedHer = listed.barbers.find((b) => b.id === id);
  const summary = listedHer ? payOfTotals(listedHer, range, listed.totals) : null;
  const report = computePeriodProfit(await readPeriodSums(s(), s().barbers, range)).baseWages;
  return { statement, summary: summary?.baseDues ?? null, report };
}

const period = (from: string, to: string): DateRange => ({ from, to });

describe("a weekly or monthly wage over any period", () => {
  // No attendance, so no deduction; each month's days over its days, each week's over seven.
  //
  // | barber                         | period          | worked from                               | wage    |
  // |--------------------------------|-----------------|-------------------------------------------|---------|
  // | weekly 70,000, weeks from Sat. | February 2024   | Thu 1 – Fri 2: 2/7, 3 weeks, Sat 24 – Thu 29: 6/7 = 29/7 | 290,000 |
  // |                                | March 2024      | Fri 1: 1/7, 4 weeks, Sat 30 – Sun 31: 2/7 = 31/7 | 310,000 |
  // |                                | the two         | 60/7                                      | 600,000 |
  // | monthly 300,000                | February 2024   | whole                                     | 300,000 |
  // |                                | March 2024      | whole                                     | 300,000 |
  // |                                | the two         | 2 months                                  | 600,000 |
  // | monthly 300,000, cut mid-month | 16 Feb – 15 Mar | 14/29 = 144,828 (300,000 − 155,172) + 15/31 = 145,161 | 289,989 |
  // |                                | 16 Mar – 15 Apr | 16/31 = 154,839 + 15/30 = 150,000         | 304,839 |
  // |                                | the two         | 144,828 + 300,000 + 150,000               | 594,828 |
  it.each<[string, Omit<BarberForm, "name" | "commission_rate" | "is_active">, [DateRange, number, WagePart[]][]]>([
    ["weekly", { pay_model: "weekly", fixed_wage: 70000, week_start_day: 6 }, [
      [period("2024-02-01", "2024-02-29"), 290000, [{ days: 2, of: 7 }, { whole: 3 }, { days: 6, of: 7 }]],
      [period("2024-03-01", "2024-03-31"), 310000, [{ days: 1, of: 7 }, { whole: 4 }, { days: 2, of: 7 }]],
      [period("2024-02-01", "2024-03-31"), 600000, [{ days: 2, of: 7 }, { whole: 8 }, { days: 2, of: 7 }]],
    ]],
    ["monthly", { pay_model: "monthly", fixed_wage: 300000 }, [
      [period("2024-02-01", "2024-02-29"), 300000, [{ whole: 1 }]],
      [period("2024-03-01", "2024-03-31"), 300000, [{ whole: 1 }]],
      [period("2024-02-01", "2024-03-31"), 600000, [{ whole: 2 }]],
    ]],
    ["monthly, cut mid-month", { pay_model: "monthly", fixed_wage: 300000 }, [
      [period("2024-02-16", "2024-03-15"), 289989, [{ days: 14, of: 29 }, { days: 15, of: 31 }]],
      [period("2024-03-16", "2024-04-15"), 304839, [{ days: 16, of: 31 }, { days: 15, of: 30 }]],
      [period("2024-02-16", "2024-04-15"), 594828, [{ days: 14, of: 29 }, { whole: 1 }, { days: 15, of: 30 }]],
    ]],
  ])("%s: one figure on every page, and the two periods add up to the two together", async (_name, form, periods) => {
    const id = await hire(h, form);
    h.clock.set("2024-05-01T09:00:00.000Z");
    const got: number[] = [];
    for (const [range, wage, parts] of periods) {
      const pages = await onEveryPage(h, id, range);
      expect(pages.statement).toMatchObject({ grossWage: wage, baseDues: wage, outstandingDue: wage, wageParts: parts });
      expect({ summary: pages.summary, report: pages.report }).toEqual({ summary: wage, report: wage });
      got.push(wage);
    }
    expect((got[0] ?? 0) + (got[1] ?? 0)).toBe(got[2]);
  });

  it("pays each day once: the first period paid out from her statement leaves the second's wage on the two together", async () => {
    const id = await hire(h, { pay_model: "weekly", fixed_wage: 70000, week_start_day: 6 });
    h.clock.set("2024-03-01T09:00:00.000Z");
    const february = await onEveryPage(h, id, period("2024-02-01", "2024-02-29"));
    await h.state().payBarber({ barber_id: id, amount: february.statement.outstandingDue, currency: "SYP", exchange_rate: 1, date: "2024-02-29" });
    const paid = (await h.rows("cash_transactions")).filter((r) => r.type === "barber_payment" && r.ref_id === id);
    expect(paid.map((r) => r.amount_syp)).toEqual([290000]);
    h.clock.set("2024-04-01T09:00:00.000Z");
    const both = await onEveryPage(h, id, period("2024-02-01", "2024-03-31"));
    expect(both.statement).toMatchObject({ baseDues: 600000, paidToBarber: 290000, outstandingDue: 310000 });
  });

  it("writes the working of a cut month as the days it is worked from", async () => {
    const id = await hire(h, { pay_model: "monthly", fixed_wage: 300000 });
    h.clock.set("2024-05-01T09:00:00.000Z");
    const wage = formatMoney(300000);
    const cases: [DateRange, string, number][] = [
      [period("2024-02-16", "2024-02-29"), `١٤ ÷ ٢٩ × ${wage}`, 144828],
      [period("2024-02-16", "2024-03-15"), `١٤ ÷ ٢٩ × ${wage} + ١٥ ÷ ٣١ × ${wage}`, 289989],
      [period("2024-01-01", "2024-03-15"), `٢ × ${wage} + ١٥ ÷ ٣١ × ${wage}`, 745161],
      [period("2024-03-01", "2024-03-31"), `١ × ${wage}`, 300000],
    ];
    for (const [range, working, wageDue] of cases) {
      const { statement } = await onEveryPage(h, id, range);
      expect([wageWorking(statement.wageParts, wage), statement.grossWage]).toEqual([working, wageDue]);
    }
  });
});

describe("a barber made inactive and active again", () => {
  // نور (300,000 a month since 1 January 2024) is made inactive on 20 March, her March pay paid out
  // on the 31st, made active again on 5 April, inactive again on 20 April and back on 10 May.
  //
  // | month | her paid days                  | wage                                 |
  // |-------|--------------------------------|--------------------------------------|
  // | March | 1..20: 20/31                   | 193,548 (paid: nothing left)         |
  // | April | 5..20: 16/30                   | 160,000                              |
  // | May   | 10..31: 22/31                  | 300,000 − round(9/31 × 300,000) = 212,903 |
  const march = period("2024-03-01", "2024-03-31");
  const april = period("2024-04-01", "2024-04-30");
  const may = period("2024-05-01", "2024-05-31");

  it("keeps her March statement and the report's March wages as they were paid, and each time inactive unpaid", async () => {
    const id = await hire(h, { pay_model: "monthly", fixed_wage: 300000 });
    const s = h.state;
    h.clock.set("2024-03-20T09:00:00.000Z");
    await s().deleteBarber(id);
    h.clock.set("2024-03-31T09:00:00.000Z");
    const paidMarch = await onEveryPage(h, id, march);
    expect(paidMarch.statement).toMatchObject({ baseDues: 193548, endedOn: "2024-03-20" });
    await s().payBarber({ barber_id: id, amount: paidMarch.statement.outstandingDue, currency: "SYP", exchange_rate: 1, date: "2024-03-31" });

    h.clock.set("2024-04-05T09:00:00.000Z");
    await s().updateBarber(id, { is_active: true });
    const afterReturn = await onEveryPage(h, id, march);
    expect(afterReturn.statement).toMatchObject({ baseDues: 193548, paidToBarber: 193548, outstandingDue: 0, endedOn: "2024-03-20" });
    expect({ summary: afterReturn.summary, report: afterReturn.report }).toEqual({ summary: 193548, report: 193548 });
    const stored = (await h.rows("barbers")).find((b) => b.id === id);
    expect(stored).toMatchObject({ is_active: true, deactivated_on: null, inactive_spans: [{ off: "2024-03-20", on: "2024-04-05" }] });

    h.clock.set("2024-04-20T09:00:00.000Z");
    await s().deleteBarber(id);
    h.clock.set("2024-05-10T09:00:00.000Z");
    await s().updateBarber(id, { is_active: true });
    expect((await h.rows("barbers")).find((b) => b.id === id)?.inactive_spans).toEqual([
      { off: "2024-03-20", on: "2024-04-05" },
      { off: "2024-04-20", on: "2024-05-10" },
    ]);
    h.clock.set("2024-06-01T09:00:00.000Z");
    for (const [range, wage, parts, startedOn, endedOn] of [
      [march, 193548, [{ days: 20, of: 31 }], null, "2024-03-20"],
      [april, 160000, [{ days: 16, of: 30 }], "2024-04-05", "2024-04-20"],
      [may, 212903, [{ days: 22, of: 31 }], "2024-05-10", null],
    ] as const) {
      const pages = await onEveryPage(h, id, range);
      expect(pages.statement).toMatchObject({ baseDues: wage, wageParts: parts, startedOn, endedOn });
      expect({ summary: pages.summary, report: pages.report }).toEqual({ summary: wage, report: wage });
    }
  });

  // Made inactive by an earlier version (the flag alone): unpaid after her last day at work, which
  // stays so once she is back: her attendance up to 12 March, 12/31 of 300,000 = 116,129.
  it("keeps a barber made inactive by an older version unpaid after her last day at work", async () => {
    const id = await hire(h, { pay_model: "monthly", fixed_wage: 300000 });
    const s = h.state;
    h.clock.set("2024-03-12T09:00:00.000Z");
    await s().saveAttendanceDay("2024-03-12", [{ barber_id: id, status: "present" }]);
    await s().adapter.update("barbers", id, { is_active: false });
    await s().refreshAll();
    h.clock.set("2024-04-05T09:00:00.000Z");
    expect((await onEveryPage(h, id, march)).report).toBe(116129);
    await s().updateBarber(id, { is_active: true });
    const back = await onEveryPage(h, id, march);
    expect([back.statement.baseDues, back.summary, back.report]).toEqual([116129, 116129, 116129]);
    expect((await h.rows("barbers")).find((b) => b.id === id)?.inactive_spans).toEqual([{ off: "2024-03-12", on: "2024-04-05" }]);
  });
});
