// The period report's barbers' table against its tiles and the database: a service done by a
// barber on another barber's visit on a day she has none of her own, and a visit done by nobody
// whose row an earlier version stored with a commission. The table has a line for each, its foot
// is the tiles, and every figure is what SQL sums from the rows.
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
    { id: "b2", name: "لمى", commission_rate: 50, is_active: 1 },
  ],
  services: [
    { id: "s1", name: "قصة", price: 600, currency: "SYP", duration_minutes: 45, is_active: 1 },
    { id: "s2", name: "صبغة", price: 400, currency: "SYP", duration_minutes: 30, is_active: 1 },
    { id: "s3", name: "تمليس", price: 15000, currency: "SYP", duration_minutes: 60, is_active: 1, commission_override: 20 },
  ],
  customers: [{ id: "c1", name: "سلمى" }, { id: "c2", name: "نور" }],
  appointments: [
    { id: "v1", customer_id: "c1", barber_id: "b1", date: "2025-03-03", start_time: "10:00", duration_minutes: 75, status: "completed", total_amount: 1000, final_amount: 1000, paid_amount_syp: 1000 },
    { id: "v2", customer_id: "c2", date: "2025-03-04", start_time: "11:00", duration_minutes: 60, status: "completed", total_amount: 15000, final_amount: 15000, paid_amount_syp: 15000 },
  ],
  appointment_services: [
    { id: "r1", appointment_id: "v1", service_id: "s1", barber_id: "b1", price_at_time: 600, commission_rate: 40, commission_amount: 240 },
    // لمى's colour on هبة's visit: she has no visit of her own.
    { id: "r2", appointment_id: "v1", service_id: "s2", barber_id: "b2", price_at_time: 400, commission_rate: 50, commission_amount: 200 },
    // Checked out «بدون صانعة»: 20 % of 15,000 that nobody is paid, which the database takes off.
    { id: "r3", appointment_id: "v2", service_id: "s3", barber_id: null, price_at_time: 15000, commission_rate: 20, commission_amount: 3000 },
  ],
};

for (const theme of ["light", "dark"]) {
  test(`the barbers' table has a line for every barber who worked and for nobody's work, its foot the tiles (${theme})`, async ({ page, devhost }) => {
    await page.setViewportSize({ width: 1024, height: 700 });
    await page.clock.setFixedTime(today);
    await openAs(page, devhost, { rows, theme });
    await openPage(page, "reports");
    const screen = new ReportScreen(page, "reports");
    //   line         visits   revenue   commission
    //   هبة          1        1,000     240
    //   لمى          0        0         200
    //   بدون صانعة   1        15,000    0
    //   foot         2        16,000    440   = the tiles
    expect(await screen.tiles()).toEqual([
      ["الإيرادات", m(16000)],
      ["المصروفات", m(0)],
      ["عمولات الصانعات", m(440)],
      ["صافي الربح", m(15560)],
    ]);
    const table = await screen.rows("barbers-table");
    expect(table).toEqual([
      ["هبة", "١", m(1000), m(240)],
      ["لمى", "٠", m(0), m(200)],
      ["بدون صانعة", "١", m(15000), m(0)],
      ["الإجمالي", "٢", m(16000), m(440)],
    ]);

    // The same from the rows: the visits by who performed them, the commissions by barber.
    const completed = "select id from appointments where status = 'completed' and date between '2025-03-01' and '2025-03-12'";
    expect(await sqlite(devhost.dbPath, `select coalesce(actual_barber_id, barber_id, '-'), count(*), sum(coalesce(paid_amount_syp, final_amount, 0)) from appointments
      where id in (${completed}) group by 1 order by 1`)).toBe("-|1|15000\nb1|1|1000");
    expect(await sqlite(devhost.dbPath, `select coalesce(barber_id, '-'), sum(commission_amount) from appointment_services
      where appointment_id in (${completed}) group by 1 order by 1`)).toBe("-|0.0\nb1|240.0\nb2|200.0");
    expect(await sqlite(devhost.dbPath, `select count(*), sum(coalesce(paid_amount_syp, final_amount, 0)), (select sum(commission_amount) from appointment_services
      where appointment_id in (${completed})) from appointments where id in (${completed})`)).toBe("2|16000|440.0");

    await screen.table("barbers-table").scrollIntoViewIfNeeded();
    await page.screenshot({ path: `/work/shots/m39c/report-barbers-${theme}.png` });
  });
}
