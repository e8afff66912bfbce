// The period report on a month worked by hand: every tile and table, the periods, a failed read
// with its retry, and the page printed to PDF.
import { formatMoney } from "../../../ui/frame/widgets/formatMoney";
import { DashboardScreen } from "../pages/dashboard";
import { failCommand } from "../pages/faults";
import { ReportScreen } from "../pages/reports";
import { holdCommand, openAs, openPage } from "../pages/staff";
import { expect, test } from "../support/fixtures";
import { salon, today } from "./fixture";

const m = (n: number) => formatMoney(n);

test.beforeEach(async ({ page, devhost }) => {
  await page.clock.setFixedTime(today);
  await openAs(page, devhost, { rows: salon });
});

const open = (page: import("@playwright/test").Page) => openPage(page, "reports");

test("the month to the selected day, tile by tile and table by table", async ({ page }) => {
  await open(page);
  const screen = new ReportScreen(page, "reports");
  // Visits 1000 + 400 + 300 and the 900 collected on a4's debt, each its own tile; expenses 5000 +
  // 700 + 1500; commissions 240 + 200 + 40 + 30 and, beside them, the collection's reward 90 (not
  // the rewards given by hand); لمى's 12 days of 31000 / 31 less round(31000 / 30) for her day
  // absent; exchange differences -20 + 40.
  expect(await screen.tiles()).toEqual([
    ["الإيرادات", m(2600)],
    ["إيراد الحجوزات المسبقة", m(1300)],
    ["إيراد الزبونة المباشرة (١)", m(400)],
    ["تحصيل ديون الزيارات", m(900)],
    ["المصروفات", m(7200)],
    ["عمولات الصانعات", m(510)],
    ["مكافآت التحصيل", m(90)],
    ["الأجور الثابتة", m(12000 - 1033)],
    ["فروقات أسعار الصرف", `+${m(20)}`],
    ["صافي الخسارة", m(2600 - 7200 - 600 - 10967 + 20)],
  ]);
  await expect(screen.root.getByTestId("revenue-note")).toBeVisible();
  await expect(screen.root.getByTestId("period-line")).toHaveText("الفترة: السبت 1 آذار 2025 — الأربعاء 12 آذار 2025 · 3 موعد مكتمل");
  // The visits' lines, رنا's too (made inactive since, she did a5 in the month), each with what her
  // rows received: لمى her colour on a1 and a2's 400 + 400, هبة her cut 600, رنا 300, the visits'
  // 1700; then the collections' own: the 900 collected with its reward of 90.
  expect(await screen.rows("barbers-table")).toEqual([
    ["لمى", "١", m(800), m(240)],
    ["هبة", "١", m(600), m(240)],
    ["رنا", "١", m(300), m(30)],
    ["تحصيل ديون الزيارات", "—", m(900), m(90)],
    // The foot: the revenue tile, and the commissions with the collection's reward.
    ["الإجمالي", "٣", m(2600), m(510 + 90)],
  ]);
  expect(await screen.rows("services-table")).toEqual([
    ["صبغة", "٢", m(800)],
    ["قصة", "١", m(600)],
  ]);
  expect(await screen.rows("categories-table")).toEqual([
    ["إيجار", "١", m(5000)],
    ["كهرباء", "١", m(1500)],
    ["بدون تصنيف", "١", m(700)],
  ]);
  expect(await screen.rows("payables-table")).toEqual([
    ["مورد الصبغات", "—", m(2000), m(2000), m(0), "—", "مسدد"],
    ["مورد المناشف", "مناشف", `${m(1300)} (${formatMoney(10, "USD")})`, `${m(520)} (${formatMoney(4, "USD")})`, `${m(780)} (${formatMoney(6, "USD")})`, `+${m(40)}`, "مفتوح"],
    ["الإجمالي", m(3300), m(2520), m(780), m(40), ""],
  ]);

  await page.emulateMedia({ media: "print" });
  await page.pdf({ path: test.info().outputPath("reports-month.pdf"), format: "A4", printBackground: true });
  await page.emulateMedia({ media: "screen" });
});

test("today carries a day's wage; a reversed range finds nothing and breaks even", async ({ page }) => {
  await open(page);
  const screen = new ReportScreen(page, "reports");
  await screen.period("اليوم");
  expect(await screen.tiles()).toEqual([
    ["الإيرادات", m(0)],
    ["المصروفات", m(1500)],
    ["عمولات الصانعات", m(0)],
    ["الأجور الثابتة", m(1000)],
    ["صافي الخسارة", m(-2500)],
  ]);
  await screen.custom("2025-03-10", "2025-03-02");
  await expect(screen.root.getByTestId("period-line")).toContainText("0 موعد مكتمل");
  expect(await screen.tiles()).toEqual([
    ["الإيرادات", m(0)],
    ["المصروفات", m(0)],
    ["عمولات الصانعات", m(0)],
    ["التعادل المالي", m(0)],
  ]);
  expect(await screen.rows("barbers-table")).toBe("لا توجد بيانات لهذه الفترة");
  expect(await screen.rows("services-table")).toBe("لا توجد بيانات لهذه الفترة");
  expect(await screen.rows("categories-table")).toBe("لا توجد مصروفات لهذه الفترة");
  expect(await screen.rows("payables-table")).toBe("لا توجد التزامات لهذه الفترة");
});

test("a failed read shows its line with a retry, and the retry shows the report", async ({ page }) => {
  await open(page);
  const screen = new ReportScreen(page, "reports");
  // The month's own reads end first: the one failure is then the week's, not a late month read's.
  await expect(screen.report).toBeVisible();
  await failCommand(page, "select_rows", "database is locked", 1);
  await screen.period("هذا الأسبوع");
  await expect(screen.root.getByRole("alert")).toContainText("تعذّر تحميل التقرير");
  await screen.button("إعادة المحاولة").click();
  // The week from Sunday the 9th: the collection, an inactive barber's visit and the electricity.
  await expect(screen.report).toBeVisible();
  expect((await screen.tiles())[0]).toEqual(["الإيرادات", m(1200)]);
});

test("a slower earlier load never replaces the report of the period chosen since", async ({ page }) => {
  const screen = new ReportScreen(page, "reports");
  // The landing page's own reads are done first, so that the one held is the report's.
  await new DashboardScreen(page).whenRead();
  // The month's first read is held; "اليوم" is chosen and shown meanwhile.
  const { held, release } = await holdCommand(page, "select_rows");
  await page.getByTestId("sidebar").locator('button[data-page="reports"]').click();
  await held;
  await screen.period("اليوم");
  expect((await screen.tiles())[1]).toEqual(["المصروفات", m(1500)]);
  // The month's held read is the last it waits for: today's reads were all answered meanwhile.
  const monthDone = page.waitForEvent("requestfinished", (r) => /select_rows/.test(r.postData() ?? ""));
  release();
  await monthDone;
  await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => setTimeout(done, 0))));
  expect((await screen.tiles())[1]).toEqual(["المصروفات", m(1500)]);
  await expect(screen.button("اليوم")).toHaveAttribute("aria-pressed", "true");
});
