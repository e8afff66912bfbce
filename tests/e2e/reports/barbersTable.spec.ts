// The period report's barbers' and services' tables against its tiles and the database: a visit of
// هبة's with a line done by نور, paid in part, on a day نور has none of her own; a visit done by
// nobody whose row an earlier version stored with a commission; and a visit paid partly with store
// credit. Each barber's and each service's revenue is what their lines received (as her statement
// says it), the table's foot is the tiles, and every figure is what SQL sums from the rows.
import { formatMoney } from "../../../ui/frame/widgets/formatMoney";
import { ReportScreen } from "../pages/reports";
import { openAs, openPage } from "../pages/staff";
import { sqlite } from "../support/sqlite";
import { expect, test } from "../support/fixtures";
import { today } from "./fixture";

const m = (n: number) => formatMoney(n);

const rows = {
  barbers: [
    { id: "b1", name: "هبة", commission_rate: 40, is_active: 1 },
    { id: "b2", name: "نور", commission_rate: 30, is_active: 1 },
  ],
  services: [
    { id: "s1", name: "تسريحة", price: 50000, currency: "SYP", duration_minutes: 60, is_active: 1 },
    { id: "s2", name: "صبغة كاملة", price: 20000, currency: "SYP", duration_minutes: 60, is_active: 1 },
    { id: "s3", name: "تمليس", price: 15000, currency: "SYP", duration_minutes: 60, is_active: 1, commission_override: 20 },
    { id: "s4", name: "قصة", price: 600, currency: "SYP", duration_minutes: 45, is_active: 1 },
  ],
  customers: [{ id: "c1", name: "سلمى" }, { id: "c2", name: "ريم" }],
  appointments: [
    // 40,000 of 70,000 paid (the rest owed).
    { id: "v1", customer_id: "c1", barber_id: "b1", date: "2025-03-03", start_time: "10:00", duration_minutes: 120, status: "completed", total_amount: 70000, final_amount: 70000, paid_amount_syp: 40000 },
    { id: "v2", customer_id: "c2", date: "2025-03-04", start_time: "11:00", duration_minutes: 60, status: "completed", total_amount: 15000, final_amount: 15000, paid_amount_syp: 15000 },
    // 500 paid and 100 of store credit spent.
    { id: "v3", customer_id: "c2", barber_id: "b1", date: "2025-03-05", start_time: "12:00", duration_minutes: 45, status: "completed", total_amount: 600, final_amount: 600, paid_amount_syp: 500, credit_used_syp: 100 },
  ],
  appointment_services: [
    // round(40,000 x 50,000 / 70,000) = 28,571 received, 40 % of it 11,429.
    { id: "r1", appointment_id: "v1", service_id: "s1", barber_id: "b1", price_at_time: 50000, commission_rate: 40, commission_amount: 11429 },
    // نور's colour on هبة's visit: round(40,000 x 20,000 / 70,000) = 11,429 received, 30 % of it 3,429.
    { id: "r2", appointment_id: "v1", service_id: "s2", barber_id: "b2", price_at_time: 20000, commission_rate: 30, commission_amount: 3429 },
    // Checked out «بدون صانعة»: 20 % of 15,000 that nobody is paid, which the database takes off.
    { id: "r3", appointment_id: "v2", service_id: "s3", barber_id: null, price_at_time: 15000, commission_rate: 20, commission_amount: 3000 },
    { id: "r4", appointment_id: "v3", service_id: "s4", barber_id: "b1", price_at_time: 600, commission_rate: 40, commission_amount: 200 },
  ],
};

for (const theme of ["light", "dark"]) {
  test(`the barbers' table gives each barber what her lines received, a line for nobody's work and for store credit, its foot the tiles (${theme})`, async ({ page, devhost }) => {
    await page.setViewportSize({ width: 1024, height: 700 });
    await page.clock.setFixedTime(today);
    await openAs(page, devhost, { rows, theme });
    await openPage(page, "reports");
    const screen = new ReportScreen(page, "reports");
    //   line                        visits   revenue                    commission
    //   هبة                         2        28,571 + 500 = 29,071      11,429 + 200 = 11,629
    //   نور                         0        11,429                     3,429
    //   بدون صانعة                  1        15,000                     0
    //   فرق رصيد الزبونات والتقريب   —        100 (v3's credit spent)    —
    //   foot                        3        55,600                     15,058   = the tiles
    expect(await screen.tiles()).toEqual([
      ["الإيرادات", m(55600)],
      ["المصروفات", m(0)],
      ["عمولات الصانعات", m(15058)],
      ["صافي الربح", m(40542)],
    ]);
    expect(await screen.rows("barbers-table")).toEqual([
      ["هبة", "٢", m(29071), m(11629)],
      ["نور", "٠", m(11429), m(3429)],
      ["بدون صانعة", "١", m(15000), m(0)],
      ["فرق رصيد الزبونات والتقريب", "—", m(100), "—"],
      ["الإجمالي", "٣", m(55600), m(15058)],
    ]);
    // What each service's rows received, not their billed prices.
    expect(await screen.rows("services-table")).toEqual([
      ["تسريحة", "١", m(28571)],
      ["صبغة كاملة", "١", m(11429)],
      ["تمليس", "١", m(15000)],
      ["قصة", "١", m(500)],
    ]);

    // The same from the rows: the visits by who performed them, what each barber's and each
    // service's rows received (a line's share of its visit's paid SYP by its billed price, halves
    // up), the commissions by barber.
    const completed = "select id from appointments where status = 'completed' and date between '2025-03-01' and '2025-03-12'";
    const received = "cast(round(coalesce(a.paid_amount_syp, a.final_amount, 0) * s.price_at_time * 1.0 / a.total_amount + 0.0000001) as integer)";
    expect(await sqlite(devhost.dbPath, `select coalesce(actual_barber_id, barber_id, '-'), count(*) from appointments
      where id in (${completed}) group by 1 order by 1`)).toBe("-|1\nb1|2");
    expect(await sqlite(devhost.dbPath, `select coalesce(s.barber_id, '-'), sum(${received}), sum(s.commission_amount) from appointment_services s
      join appointments a on a.id = s.appointment_id where a.id in (${completed}) group by 1 order by 1`)).toBe("-|15000|0.0\nb1|29071|11629.0\nb2|11429|3429.0");
    expect(await sqlite(devhost.dbPath, `select s.service_id, sum(${received}) from appointment_services s
      join appointments a on a.id = s.appointment_id where a.id in (${completed}) group by 1 order by 1`)).toBe("s1|28571\ns2|11429\ns3|15000\ns4|500");
    expect(await sqlite(devhost.dbPath, `select count(*), sum(coalesce(paid_amount_syp, final_amount, 0) + coalesce(credit_used_syp, 0)),
      (select sum(commission_amount) from appointment_services where appointment_id in (${completed})) from appointments where id in (${completed})`)).toBe("3|55600|15058.0");

    await screen.table("barbers-table").scrollIntoViewIfNeeded();
    await page.screenshot({ path: `/work/shots/pay-b/report-barbers-${theme}.png` });
  });
}
