// The financial statements and the HR reports on the month worked by hand: every card, grouping
// and row, the whole history, a leave over the month's end in both months, and each printed to PDF.
import type { Page } from "@playwright/test";
import { formatMoney } from "../../../ui/frame/widgets/formatMoney";
import { countAtPrint } from "../pages/printing";
import { ReportScreen } from "../pages/reports";
import { openAs, openPage } from "../pages/staff";
import { expect, test } from "../support/fixtures";
import { sqlite } from "../support/sqlite";
import { salon, today } from "./fixture";

const m = (n: number) => formatMoney(n);

test.beforeEach(async ({ page, devhost }) => {
  await page.clock.setFixedTime(today);
  await openAs(page, devhost, { rows: salon });
});

async function pdf(page: Page, name: string) {
  await page.emulateMedia({ media: "print" });
  await page.pdf({ path: test.info().outputPath(name), format: "A4", printBackground: true });
  await page.emulateMedia({ media: "screen" });
}

test("the four financial statements of the month, and the expenses of all time", async ({ page }) => {
  await openPage(page, "financial_statements");
  const screen = new ReportScreen(page, "financial_statements");

  expect(await screen.tiles()).toEqual([
    ["إجمالي المصروفات للفترة", m(7200)],
    ["عدد العمليات", "٣"],
  ]);
  expect(await screen.rows("groups")).toEqual([
    ["إيجار", "١", "٦٩%", m(5000)],
    ["كهرباء", "١", "٢١%", m(1500)],
    ["بدون تصنيف", "١", "١٠%", m(700)],
    ["الإجمالي", "٣", "", m(7200)],
  ]);
  expect(await screen.rows("details")).toEqual([
    ["الأربعاء ١٢ آذار ٢٠٢٥", "كهرباء", "—", "بطاقة", m(1500)],
    ["السبت ٨ آذار ٢٠٢٥", "بدون تصنيف", "—", "cheque", `${m(700)} (${formatMoney(5, "USD")})`],
    ["الأحد ٢ آذار ٢٠٢٥", "إيجار", "المالك", "نقدي", m(5000)],
  ]);
  expect(await screen.printHeader()).toEqual(["سورفان برو — كشف مصروفات الصالون", "من السبت ١ آذار ٢٠٢٥ إلى الأربعاء ١٢ آذار ٢٠٢٥"]);
  await pdf(page, "statements-expenses-month.pdf");

  await screen.period("كل الفترات");
  await expect(screen.report.getByTestId("tile-label").first()).toHaveText("إجمالي المصروفات (كل الفترات)");
  expect((await screen.tiles())[0]?.[1]).toBe(m(17199));
  expect((await screen.printHeader())[1]).toBe("كل الفترات");

  await screen.period("هذا الشهر");
  await screen.section("سلف الصانعات");
  expect(await screen.tiles()).toEqual([
    ["سلف مُنحت للفترة", m(3000)],
    ["الرصيد القائم (لم يُخصم بعد) — كل الفترات", m(3600)],
  ]);
  // لمى has no advance this month, but an older one still open.
  expect(await screen.rows("groups")).toEqual([
    ["هبة", "١", m(3000), m(1000)],
    ["لمى", "٠", m(0), m(2600)],
  ]);
  expect(await screen.rows("details")).toEqual([["الثلاثاء ٤ آذار ٢٠٢٥", "هبة", "أقساط (٣)", m(1000), m(3000)]]);

  await screen.section("ديون الزبونات");
  expect(await screen.tiles()).toEqual([
    ["إجمالي الديون (تاريخياً)", m(1400)],
    ["المحصّل", m(900)],
    ["الرصيد القائم", m(500)],
  ]);
  // The groupings are of all time, the rows of the month only.
  expect(await screen.rows("groups")).toEqual([
    ["سلمى", "١", m(500), m(0), m(500)],
    ["نور", "١", m(900), m(900), m(0)],
  ]);
  expect(await screen.rows("details")).toEqual([["الجمعة ٧ آذار ٢٠٢٥", "سلمى", m(500), "مفتوح", m(500)]]);

  await screen.section("التزامات الصالون");
  const foreign = formatMoney(6, "USD");
  expect(await screen.tiles()).toEqual([
    ["إجمالي الالتزامات (تاريخياً)", m(3900)],
    ["المدفوع", m(2520)],
    ["الرصيد القائم", m(1380)],
  ]);
  await expect(screen.report.getByTestId("tile").nth(2)).toContainText(`منها قائم بالعملات الأصلية: ${foreign}`);
  // Two parties whose names differ by a blank stay apart.
  expect(await screen.rows("groups")).toEqual([
    ["مورد المناشف", "١", m(1300), m(520), `${m(780)}منها: ${foreign}`],
    ["مورد  المناشف", "١", m(600), m(0), m(600)],
    ["مورد الصبغات", "١", m(2000), m(2000), m(0)],
  ]);
  expect(await screen.rows("details")).toEqual([
    ["الخميس ٦ آذار ٢٠٢٥", "مورد المناشف", "مناشف", `${m(780)} (${foreign})`, "مفتوح", `${m(1300)} (${formatMoney(10, "USD")})`],
    ["الثلاثاء ٤ آذار ٢٠٢٥", "مورد الصبغات", "—", m(0), "مسدد", m(2000)],
  ]);
  await pdf(page, "statements-payables-month.pdf");
});

test("the HR reports: all barbers and one, a leave over the month's end in both months", async ({ page }) => {
  await openPage(page, "hr_reports");
  const screen = new ReportScreen(page, "hr_reports");
  // هبة's rewards by hand and from a debt's collection; رنا is inactive.
  expect(await screen.rows("aggregate")).toEqual([
    ["هبة", "١", "١", "٠", "٠", "٠", m(590), "—", m(590)],
    ["لمى", "٠", "٠", "١", "٠", "٠", "—", m(200), m(-200)],
  ]);
  expect(await screen.printHeader()).toEqual(["سورفان برو — تقرير الحضور التجميعي", "من السبت ١ آذار ٢٠٢٥ إلى الأربعاء ١٢ آذار ٢٠٢٥"]);
  await pdf(page, "hr-aggregate-month.pdf");

  await screen.custom("2025-02-01", "2025-02-28");
  // لمى only has the leave that runs into March: listed with zeros.
  expect(await screen.rows("aggregate")).toEqual([
    ["هبة", "١", "٠", "٠", "٠", "٠", "—", "—", "—"],
    ["لمى", "٠", "٠", "٠", "٠", "٠", "—", "—", "—"],
  ]);

  await screen.button("👤 فردي — صانعة واحد").click();
  await screen.root.getByLabel("الصانعة").selectOption({ label: "لمى" });
  expect(await screen.rows("leaves")).toEqual([["الخميس ٢٧ شباط ٢٠٢٥", "الأحد ٢ آذار ٢٠٢٥", "٤", "مدفوعة", "سفر"]]);
  expect(await screen.rows("attendance")).toBe("لا توجد سجلات حضور لهذه الفترة");

  await screen.period("هذا الشهر");
  expect(await screen.printHeader()).toEqual(["سورفان برو — تقرير الحضور: لمى", "من السبت ١ آذار ٢٠٢٥ إلى الأربعاء ١٢ آذار ٢٠٢٥"]);
  expect(await screen.rows("attendance")).toEqual([["الثلاثاء ٤ آذار ٢٠٢٥", "غائبة", "—", "—", "مرض"]]);
  expect(await screen.rows("adjustments")).toEqual([["الخميس ٦ آذار ٢٠٢٥", "عقوبة", "—", `-${m(200)}`]]);
  expect(await screen.rows("leaves")).toEqual([["الخميس ٢٧ شباط ٢٠٢٥", "الأحد ٢ آذار ٢٠٢٥", "٤", "مدفوعة", "سفر"]]);
  await pdf(page, "hr-individual-month.pdf");
});

test("an all-time statement of 205 debts draws 200 rows, more on request, and prints them all", async ({ page, devhost }) => {
  // 203 settled debts of 100 for سلمى in January, beside the fixture's two.
  await sqlite(
    devhost.dbPath,
    `with recursive n(i) as (select 0 union all select i + 1 from n where i < 202)
     insert into debts (id, customer_id, amount, currency, exchange_rate, amount_syp, paid_amount, status, date, created_at)
       select 'dj' || i, 'c1', 100, 'SYP', 1, 100, 100, 'paid', '2025-01-' || printf('%02d', 1 + i % 28), '2025-01-01T08:00:00Z' from n;`,
  );
  await openPage(page, "financial_statements");
  const screen = new ReportScreen(page, "financial_statements");
  await screen.period("كل الفترات");
  await screen.section("ديون الزبونات");
  const details = screen.table("details");
  const bodyRows = details.locator("tbody tr");
  await expect(bodyRows).toHaveCount(200);
  await expect(details.getByTestId("pager")).toContainText("تُعرض 200 من 205 — المجاميع تشمل كل الأسطر.");

  // The tiles and the groupings are of every debt, as the database sums them; the rows newest first.
  const [count, total, paid, open] = (
    await sqlite(devhost.dbPath, "select count(*), sum(amount_syp), sum(round(paid_amount * exchange_rate)), sum(case when status = 'open' then round((amount - paid_amount) * exchange_rate) else 0 end) from debts")
  ).split("|").map(Number);
  expect(count).toBe(205);
  expect(await screen.tiles()).toEqual([
    ["إجمالي الديون (تاريخياً)", m(total!)],
    ["المحصّل", m(paid!)],
    ["الرصيد القائم", m(open!)],
  ]);
  expect(await screen.rows("groups")).toEqual([
    ["سلمى", "٢٠٤", m(20_800), m(20_300), m(500)],
    ["نور", "١", m(900), m(900), m(0)],
  ]);
  expect((await screen.rows("details"))[0]).toEqual(["الجمعة ٧ آذار ٢٠٢٥", "سلمى", m(500), "مفتوح", m(500)]);
  await details.getByTestId("pager").scrollIntoViewIfNeeded();
  await page.screenshot({ path: test.info().outputPath("debts-paged.png") });

  // The print draws every row, and the page pages again after it.
  expect(await countAtPrint(page, '[data-testid="details"] tbody tr', () => screen.button("🖨️ طباعة الكشف").click())).toBe(205);
  await expect(bodyRows).toHaveCount(200);

  await details.getByRole("button", { name: "عرض المزيد" }).click();
  await expect(bodyRows).toHaveCount(205);
  await expect(details.getByTestId("pager")).toHaveCount(0);
  // Both pages, in the database's order, with its rests.
  const bySql = (await sqlite(devhost.dbPath, `select c.name, round((d.amount - d.paid_amount) * d.exchange_rate), d.amount_syp from debts d
    join customers c on c.id = d.customer_id order by d.date desc, d.rowid desc`)).split("\n").map((line) => {
    const [name, rest, amount] = line.split("|");
    return [name, m(Number(rest)), m(Number(amount))];
  });
  expect(((await screen.rows("details")) as string[][]).map((r) => [r[1], r[2], r[4]])).toEqual(bySql);

  // Another period's rows start again at one page.
  await screen.period("هذا الشهر");
  expect(await screen.rows("details")).toEqual([["الجمعة ٧ آذار ٢٠٢٥", "سلمى", m(500), "مفتوح", m(500)]]);
  await screen.period("كل الفترات");
  await expect(bodyRows).toHaveCount(200);
});
