// A weekly barber's February and a barber back from a time inactive on «حسابات الصانعات»: the wage
// of each week or month worked from her days of it, written out so it can be checked by hand, the
// same figure in the period report, and every figure checked against the database. Kept light and
// dark at 1024 x 700.
import type { Page } from "@playwright/test";
import { formatMoney } from "../../../ui/frame/widgets/formatMoney";
import { displayDate } from "../../../ui/frame/widgets/PaperHeader";
import { openAs, openPage } from "../pages/staff";
import { ReportScreen } from "../pages/reports";
import { StatementScreen } from "../pages/statements";
import { expect, test } from "../support/fixtures";
import { sqlite } from "../support/sqlite";

const m = (n: number) => formatMoney(n);

// Today: Saturday 6 April 2024. Both barbers since 1 January, neither with attendance.
//
// لمى, 70,000 a week from Saturday. February 2024 (Thursday 1 to Thursday 29):
// | week                 | her days | wage    |
// |----------------------|----------|---------|
// | Sat 27 Jan – Fri 2   | 2 of 7   | 20,000  |
// | 3 Feb – 23 Feb       | 3 whole  | 210,000 |
// | Sat 24 – Thu 29      | 6 of 7   | 60,000  |
// | February             | 29 / 7   | 290,000 |
//
// نور, 300,000 a month, made inactive on 20 March and active again on 5 April; her March pay of
// 20/31 x 300,000 = 193,548 was paid on the 31st. Her March stays 193,548, settled.
const today = new Date("2024-04-06T10:00:00+03:00");
const since = "2024-01-01T08:00:00.000Z";
const rows: Record<string, Record<string, unknown>[]> = {
  barbers: [
    { id: "b1", name: "لمى", pay_model: "weekly", fixed_wage: 70000, week_start_day: 6, commission_rate: 0, is_active: 1, created_at: since },
    // As the store writes a barber made active again.
    {
      id: "b2", name: "نور", pay_model: "monthly", fixed_wage: 300000, commission_rate: 0, is_active: 1, created_at: since,
      inactive_spans: JSON.stringify([{ off: "2024-03-20", on: "2024-04-05" }]),
    },
  ],
  cash_transactions: [
    { id: "p1", type: "barber_payment", direction: "out", amount: 193548, currency: "SYP", exchange_rate: 1, amount_syp: 193548, party_name: "نور", ref_type: "barber", ref_id: "b2", date: "2024-03-31" },
  ],
};

/** Her wage for the days of one month in SQL: the wage x days / the month's days, rounded. */
const wageSql = (id: string, days: number, of: number) => `select cast(round(fixed_wage * ${days} / ${of}.0) as integer) from barbers where id = '${id}'`;

async function february(page: Page): Promise<StatementScreen> {
  await openPage(page, "barber_statement");
  const screen = new StatementScreen(page, "barber_statement");
  await screen.choose("لمى");
  await screen.section("period-box").getByLabel("من تاريخ", { exact: true }).fill("01/02/2024");
  await screen.section("period-box").getByLabel("إلى تاريخ", { exact: true }).fill("29/02/2024");
  return screen;
}

async function nourMarch(page: Page): Promise<StatementScreen> {
  await openPage(page, "barber_statement");
  const screen = new StatementScreen(page, "barber_statement");
  await screen.choose("نور");
  await screen.preset("الشهر الماضي");
  return screen;
}

test("a weekly barber's February is her days of it, as the report charges it", async ({ page, devhost }) => {
  await page.clock.setFixedTime(today);
  await openAs(page, devhost, { rows });
  const screen = await february(page);
  const wage = Number(await sqlite(devhost.dbPath, "select fixed_wage * 29 / 7 from barbers where id = 'b1'"));
  expect(wage).toBe(290000);
  await expect(screen.section("dues-working")).toContainText(`الأساس (٢ ÷ ٧ × ${m(70000)} + ٣ × ${m(70000)} + ٦ ÷ ٧ × ${m(70000)})${m(wage)}`);
  expect(await screen.figures()).toEqual([
    ["الأجر الأسبوعي المستحق", m(wage)],
    ["قيمة الخدمات المنجزة", m(0)],
    ["سلف متبقية (لكل الوقت)", m(0)],
    ["صافي المستحق", m(wage)],
  ]);
  await expect(screen.root.getByTestId("outstanding")).toHaveText(m(wage));

  // The report of February charges both barbers' wages of it: لمى's and نور's whole month.
  await openPage(page, "reports");
  const report = new ReportScreen(page, "reports");
  await report.custom("2024-02-01", "2024-02-29");
  const both = wage + Number(await sqlite(devhost.dbPath, "select fixed_wage from barbers where id = 'b2'"));
  expect(await report.tiles()).toContainEqual(["الأجور الثابتة", m(both)]);
});

test("a barber made active again keeps her March as it was paid", async ({ page, devhost }) => {
  await page.clock.setFixedTime(today);
  await openAs(page, devhost, { rows });
  const screen = await nourMarch(page);
  const march = Number(await sqlite(devhost.dbPath, wageSql("b2", 20, 31)));
  expect(march).toBe(193548);
  const paid = Number(await sqlite(devhost.dbPath, "select sum(amount_syp) from cash_transactions where type = 'barber_payment' and ref_id = 'b2' and date between '2024-03-01' and '2024-03-31'"));
  expect(paid).toBe(march);
  expect(await screen.figures()).toEqual([
    ["الأجر الشهري المستحق", m(march)],
    ["قيمة الخدمات المنجزة", m(0)],
    ["سلف متبقية (لكل الوقت)", m(0)],
    ["صافي المستحق", m(march)],
  ]);
  await expect(screen.root.getByTestId("outstanding")).toHaveText(`${m(0)} ✓ مسدّد`);
  await expect(screen.section("dues-working")).toContainText(`آخر يوم عمل${displayDate("2024-03-20")}`);
  await expect(screen.section("dues-working")).toContainText(`الأساس (٢٠ ÷ ٣١ × ${m(300000)})${m(march)}`);

  // April from the day she came back: 26/30 of her wage.
  await screen.preset("هذا الشهر");
  await screen.section("period-box").getByLabel("إلى تاريخ", { exact: true }).fill("30/04/2024");
  const april = Number(await sqlite(devhost.dbPath, wageSql("b2", 26, 30)));
  await expect(screen.section("dues-working")).toContainText(`بدء العمل${displayDate("2024-04-05")}`);
  await expect(screen.section("dues-working")).toContainText(`الأساس (٢٦ ÷ ٣٠ × ${m(300000)})${m(april)}`);
});

for (const theme of ["light", "dark"]) {
  test(`a weekly barber's February and a returned barber's March, ${theme}, at 1024 x 700`, async ({ page, devhost }) => {
    await page.setViewportSize({ width: 1024, height: 700 });
    await page.clock.setFixedTime(today);
    await openAs(page, devhost, { rows, theme });
    const fits = () => page.evaluate(() => document.documentElement.scrollWidth <= document.documentElement.clientWidth);
    const shot = async (name: string) => {
      expect(await fits()).toBe(true);
      await page.screenshot({ path: `/work/shots/pay-a/${name}-${theme}.png`, animations: "disabled" });
    };
    let screen = await february(page);
    await expect(screen.section("dues-working")).toContainText(`٦ ÷ ٧ × ${m(70000)}`);
    await screen.section("dues-working").scrollIntoViewIfNeeded();
    await shot("weekly-february");
    screen = await nourMarch(page);
    await expect(screen.section("dues-working")).toContainText("آخر يوم عمل");
    await screen.section("dues-working").scrollIntoViewIfNeeded();
    await shot("returned-march");
  });
}
