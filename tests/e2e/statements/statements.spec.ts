// The customers' and barbers' statements on the month worked by hand: the summaries, one
// customer's visits, credit and debts, one barber's dues with a payout checked in the database, the
// payout's refusals and failures (never paid twice), a failed read with its retry, and both
// statements printed to PDF, the long one over more than one sheet.
import { execFile } from "node:child_process";
import { promisify } from "node:util";
import type { Page, Route } from "@playwright/test";
import { displayDigits, displayNumber, formatMoney } from "../../../ui/frame/widgets/formatMoney";
import { displayDate } from "../../../ui/frame/widgets/PaperHeader";
import { failCommand } from "../pages/faults";
import { openApp } from "../pages/app";
import { countAtPrint } from "../pages/printing";
import { openAs, openPage } from "../pages/staff";
import { PayoutDialog, StatementScreen } from "../pages/statements";
import { owner } from "../pages/users";
import { expect, test } from "../support/fixtures";
import { sqlite } from "../support/sqlite";
import { salon, today } from "./fixture";

const m = (n: number, currency = "SYP") => formatMoney(n, currency);
const run = promisify(execFile);

test.beforeEach(async ({ page, devhost }) => {
  await page.clock.setFixedTime(today);
  await openAs(page, devhost, { rows: salon });
});

/** Prints the page as it is (an isolated statement with its class) to a PDF; answers its text and page count. */
async function pdf(page: Page, name: string, isolation?: string): Promise<{ text: string; pages: number }> {
  const file = test.info().outputPath(name);
  if (isolation) await page.evaluate((c) => document.body.classList.add(c), isolation);
  await page.emulateMedia({ media: "print" });
  await page.pdf({ path: file, format: "A4", printBackground: true });
  await page.emulateMedia({ media: "screen" });
  if (isolation) await page.evaluate((c) => document.body.classList.remove(c), isolation);
  // Arabic comes out in presentation forms between direction marks: folded back here.
  const { stdout } = await run("pdftotext", ["-enc", "UTF-8", file, "-"]);
  const text = stdout.normalize("NFKC").replace(/[\u200e\u200f\u202a-\u202e]/g, "");
  const { stdout: info } = await run("pdfinfo", [file]);
  return { text, pages: Number(/Pages:\s+(\d+)/.exec(info)?.[1] ?? 0) };
}

test("the customers' summary of this month and the last", async ({ page }) => {
  await openPage(page, "customer_statement");
  const screen = new StatementScreen(page, "customer_statement");
  expect(await screen.figures(screen.summary)).toEqual([
    ["إجمالي إيرادات الفترة", m(40600)],
    ["زبونات دائمات (مسجّلون)", m(37600)],
    ["زبونات غير دائمات", m(3000)],
  ]);
  await expect(screen.summary.getByTestId("share-bar")).toContainText("دائمون ٩٣%");
  expect(await screen.rows("ranking")).toEqual([
    ["١", "سلمى", "٣", "السبت ٨ آذار ٢٠٢٥", m(30600)],
    ["٢", "نور", "٧٠", "الثلاثاء ١١ آذار ٢٠٢٥", m(7000)],
    ["المجموع (٢ زبونة)", "٧٣", "", m(37600)],
  ]);
  const summaryPdf = await pdf(page, "customers-summary.pdf");
  expect(summaryPdf.text).toContain("كشف حساب الزبونات");

  await screen.preset("الشهر الماضي");
  // February's one visit: 700 paid and 300 of credit used.
  await expect(screen.summary.getByTestId("figure-value").first()).toHaveText(m(1000));
});

test("one customer's statement, opened from the customers page: visits, credit and debts", async ({ page }) => {
  const screen = new StatementScreen(page, "customer_statement");
  // From the customers page, her name opens her statement.
  await openPage(page, "customers");
  await page.getByRole("button", { name: "فتح كشف حساب الزبونة سلمى", exact: true }).click();
  await expect(screen.statement).toBeVisible();
  expect(await screen.figures()).toEqual([
    ["إيراد الفترة", m(30600)],
    ["زيارات الفترة", "٣"],
    ["إجمالي الزيارات (كلي)", "٣"],
    ["آخر زيارة", "السبت ٨ آذار ٢٠٢٥"],
    ["إجمالي الممنوح (تاريخياً)", m(500)],
    ["إجمالي المستهلَك", m(300)],
    ["الرصيد المتاح الآن", m(200)],
    ["إجمالي الديون (تاريخياً)", m(1700)],
    ["المسدد منها", m(325)],
    ["الرصيد القائم (المستحق الآن)", m(1375)],
  ]);
  // Her preferred barber has left: her name still shows.
  await expect(screen.section("info-line")).toContainText("الصانعة المفضّل: رنا");
  expect(await screen.rows("credit")).toEqual([
    ["الإثنين ٣ آذار ٢٠٢٥", m(500), "—"],
    ["الإثنين ١٠ شباط ٢٠٢٥", "—", m(300)],
  ]);
  // A service since deactivated keeps its name.
  expect(await screen.rows("visits")).toEqual([
    ["٢٠٢٥-٠٣-٠٣", "قصة", "مكتمل", m(20000), m(0)],
    ["٢٠٢٥-٠٣-٠٥", "تمليس", "مكتمل", m(10000), m(0)],
    ["٢٠٢٥-٠٣-٠٨", "قصة", "مكتمل", m(600), m(400)],
    ["٢٠٢٥-٠٣-١٠", "قصة", "ملغى", "—", "—"],
  ]);
  expect(await screen.rows("debts")).toEqual([
    ["الأحد ٩ آذار ٢٠٢٥", "دين مباشر — عطر", `${m(1300)} (${m(10, "USD")})`, `${m(325)} (${m(2.5, "USD")})`, `${m(975)} (${m(7.5, "USD")})`, "مفتوح"],
    ["السبت ٨ آذار ٢٠٢٥", "باقي زيارة بتاريخ ٢٠٢٥-٠٣-٠٨", m(400), m(0), m(400), "مفتوح"],
  ]);
  await expect(screen.section("debts")).toContainText(`منها بالعملات الأصلية: ${m(7.5, "USD")}`);

  const printed = await pdf(page, "customer-salma.pdf", "printing-statement");
  expect(printed.text).toContain("كشف حساب الزبونة");
  expect(printed.text).not.toContain("ابحث عن زبونة");
});

test("a long statement runs onto a second sheet and prints nothing but itself", async ({ page }) => {
  await openPage(page, "customer_statement");
  const screen = new StatementScreen(page, "customer_statement");
  await screen.mode("👤 كشف فردي");
  await screen.choose("نور");
  await expect(screen.section("visits")).toContainText("زيارات الفترة (٧٠)");
  const printed = await pdf(page, "customer-nour-long.pdf", "printing-statement");
  expect(printed.pages).toBeGreaterThanOrEqual(2);
  // The last visit's line and the debts' card after it reach the paper; the sidebar and the period box do not.
  // (The text comes out in the order the line is drawn: a date of Arabic-Indic digits between hyphens
  // runs right to left, its year first from the right.)
  expect(printed.text).toContain("١١-٠٣-٢٠٢٥");
  expect(printed.text).toContain("ديون الزبونة");
  expect(printed.text).not.toContain("01/03/2025");
  expect(printed.text).not.toContain("خروج");
  expect(printed.text).not.toContain("تُحتسب الزيارات والإيرادات");
});

test("a failed read shows its line with a retry", async ({ page }) => {
  await openPage(page, "barber_statement");
  const screen = new StatementScreen(page, "barber_statement");
  await failCommand(page, "select_rows", "database is locked", 1);
  await screen.root.getByTestId("barber-chips").getByRole("button", { name: "هبة", exact: true }).click();
  await expect(screen.root.getByRole("alert")).toContainText("تعذّر تحميل التقرير");
  await screen.button("إعادة المحاولة").click();
  await expect(screen.statement).toBeVisible();
});

test("a commission barber's statement, and a payout of 10,000 that leaves 500", async ({ page, devhost }) => {
  await openPage(page, "barber_statement");
  const screen = new StatementScreen(page, "barber_statement");
  await expect(screen.root).toContainText("اختاري صانعة لعرض كشف حسابها");
  await screen.choose("هبة");
  expect(await screen.figures()).toEqual([
    ["إجمالي العمولات", m(12000)],
    ["قيمة الخدمات المنجزة", m(30000)],
    ["سلف متبقية (لكل الوقت)", m(3000)],
    ["صافي المستحق", m(10500)],
  ]);
  expect(await screen.rows("tasks")).toEqual([
    ["الإثنين ٣ آذار ٢٠٢٥", "سلمى", "قصة", m(20000), m(20500), "٤٠%", m(8000), "—"],
    ["الأربعاء ٥ آذار ٢٠٢٥", "سلمى", "تمليس", m(10000), m(10000), "٤٠%", m(4000), "—"],
    ["الإجمالي", m(30000), m(30500), "", m(12000), m(0)],
  ]);
  expect(await screen.lines("adjustments")).toEqual([
    `إجمالي المكافآت+${m(2000)}`,
    `إجمالي العقوبات−${m(500)}`,
    `الثلاثاء ٤ آذار ٢٠٢٥ · تميز+${m(2000)}`,
    `الخميس ٦ آذار ٢٠٢٥ · عقوبة−${m(500)}`,
  ]);
  await expect(screen.section("advances")).toContainText(`٢٠٢٥-٠١-١٠ · إيجار — ${m(5000)}`);
  await expect(screen.section("attendance")).toContainText("لا دوام مسجّل ضمن الفترة");

  await screen.button("💵 تسوية / دفع للصانعة").click();
  const payout = new PayoutDialog(page, "هبة");
  await expect(payout.amount).toHaveValue("10500");
  await payout.amount.fill("10000");
  await payout.field("ملاحظات").fill("دفعة آذار");
  await payout.confirm.click();
  await expect(payout.root).toBeHidden();
  await expect(screen.section("settled")).toContainText(`المدفوع للصانعة ضمن الفترة: ${m(10000)}`);
  await expect(screen.root.getByTestId("outstanding")).toHaveText(m(500));
  expect(
    await sqlite(devhost.dbPath, "select type, direction, amount, currency, exchange_rate, amount_syp, party_name, ref_type, ref_id, date, notes from cash_transactions"),
  ).toBe("barber_payment|out|10000.0|SYP|1.0|10000.0|هبة|barber|b1|2025-03-12|دفعة آذار");

  // The payout is dated today: it settles nothing in last month's statement.
  await screen.preset("الشهر الماضي");
  await expect(screen.section("settled")).toContainText(`المدفوع للصانعة ضمن الفترة: ${m(0)}`);

  await screen.preset("هذا الشهر");
  await screen.mode("📋 ملخّص تجميعي");
  expect(await screen.rows("summary")).toEqual([
    ["١", "هبة", m(10500)],
    ["٢", "لمى", m(96129)],
    ["المجموع الكلي (٢ صانعة)", m(106629)],
  ]);
});

test("the payout refuses a rate of 0 or below and a currency without a rate, and converts on a change of currency", async ({ page, devhost }) => {
  await openPage(page, "barber_statement");
  const screen = new StatementScreen(page, "barber_statement");
  await screen.choose("لمى");
  await expect(screen.section("dues-working")).toContainText(`خصم أيام غير مدفوعة (٢ يوم)−${m(20000)}`);
  await screen.button("💵 تسوية / دفع للصانعة").click();
  const payout = new PayoutDialog(page, "لمى");
  await expect(payout.amount).toHaveValue("96129");

  await payout.currency("دولار أمريكي");
  await expect(payout.amount).toHaveValue("739.45");
  await expect(payout.rate).toHaveValue("130");
  await payout.currency("يورو");
  await expect(payout.amount).toHaveValue("");
  await expect(payout.rate).toHaveValue("");
  await expect(payout.conversion).toHaveText("حدّد سعر الصرف أولاً");
  await expect(payout.confirm).toBeDisabled();
  await payout.amount.fill("50");
  await payout.confirm.click();
  await expect(payout.error).toHaveText("حدّد سعر الصرف أولاً");

  await payout.currency("دولار أمريكي");
  await payout.amount.fill("100");
  for (const rate of ["0", "-5"]) {
    await payout.rate.fill(rate);
    await payout.confirm.click();
    await expect(payout.error).toHaveText("سعر الصرف يجب أن يكون أكبر من صفر");
  }
  expect(await sqlite(devhost.dbPath, "select count(*) from cash_transactions")).toBe("0");

  await payout.rate.fill("130");
  await expect(payout.conversion).toContainText(m(13000));
  await payout.confirm.click();
  await expect(payout.root).toBeHidden();
  expect(await sqlite(devhost.dbPath, "select amount, currency, exchange_rate, amount_syp, direction, ref_id from cash_transactions")).toBe(
    "100.0|USD|130.0|13000.0|out|b2",
  );
  await expect(screen.root.getByTestId("outstanding")).toHaveText(m(83129));
});

test("a payout that failed says so and is paid once on retry, even when its answer was lost", async ({ page, devhost }) => {
  await openPage(page, "barber_statement");
  const screen = new StatementScreen(page, "barber_statement");
  await screen.choose("هبة");
  await screen.button("💵 تسوية / دفع للصانعة").click();
  const payout = new PayoutDialog(page, "هبة");

  await failCommand(page, "apply_writes", "disk I/O error", 1);
  await payout.confirm.click();
  await expect(payout.error).toContainText("تعذّر تسجيل الدفعة — أُعيدت قراءة المتبقّي");
  await expect(payout.error).toContainText("disk I/O error");
  await expect(payout.amount).toHaveValue("10500");
  await expect(payout.outstanding).toHaveText(m(10500));
  expect(await sqlite(devhost.dbPath, "select count(*) from cash_transactions")).toBe("0");

  // The write reaches the core, but its answer is lost on the way back.
  const lose = async (route: Route) => {
    const body = route.request().postDataJSON() as { cmd?: string };
    if (body.cmd !== "apply_writes") return route.fallback();
    await route.fetch();
    await route.fulfill({ status: 200, contentType: "application/json", body: JSON.stringify({ error: "connection reset" }) });
    await page.unroute("**/invoke", lose);
  };
  await page.route("**/invoke", lose);
  await payout.confirm.click();
  await expect(payout.root).toBeHidden();
  await expect(screen.root.getByTestId("outstanding")).toContainText(m(0));
  expect(await sqlite(devhost.dbPath, "select count(*), sum(amount_syp) from cash_transactions")).toBe("1|10500.0");
});

test("a barber's statement prints whole, with her header and without the page's controls", async ({ page }) => {
  await openPage(page, "barber_statement");
  const screen = new StatementScreen(page, "barber_statement");
  await screen.choose("هبة");
  const printed = await pdf(page, "barber-hiba.pdf", "printing-statement");
  expect(printed.text).toContain("كشف حساب الصانعة");
  expect(printed.text).toContain("تفاصيل الدوام");
  expect(printed.text).not.toContain("تسوية / دفع للصانعة");
  expect(printed.text).not.toContain("اختاري صانعة");
  expect(printed.text).not.toContain("تجميعي");
  await screen.mode("📋 ملخّص تجميعي");
  await expect(screen.summary.getByTestId("total-row")).toBeVisible();
  const summary = await pdf(page, "barbers-summary.pdf");
  // (Where a letter carries a shadda the text extraction reorders it: words without one are checked.)
  expect(summary.text).toContain("مستحقات الصانعات");
  // The range in the header is in the digits of the money.
  expect(summary.text).toContain("٢٠٢٥");
});

test("a long list of tasks shows the newest 200, more on request, and prints whole", async ({ page, devhost }) => {
  // 205 visits of January for هبة, each with one service of 1,000 (commission 400), beside March's two (a cancelled visit's service does not count).
  await sqlite(
    devhost.dbPath,
    `with recursive n(i) as (select 0 union all select i + 1 from n where i < 204)
     insert into appointments (id, customer_id, barber_id, date, start_time, duration_minutes, status, total_amount, final_amount, paid_amount_syp, created_at)
       select 'j' || i, 'walk_in', 'b1', '2025-01-' || printf('%02d', 1 + i % 28), '10:00', 30, 'completed', 1000, 1000, 1000, '2025-01-01T08:00:00Z' from n;
     insert into appointment_services (id, appointment_id, service_id, barber_id, price_at_time, commission_rate, commission_amount, created_at)
       select 'js' || substr(id, 2), id, 's1', 'b1', 1000, 40, 400, created_at from appointments where id like 'j%';`,
  );
  await openPage(page, "barber_statement");
  const screen = new StatementScreen(page, "barber_statement");
  await screen.choose("هبة");
  await screen.preset("كل الوقت");
  const tasks = screen.section("tasks");
  const bodyRows = tasks.locator('tbody tr:not([data-testid="total-row"])');
  await expect(tasks).toContainText("تفاصيل المهام المنفّذة (٢٠٧)");
  await expect(bodyRows).toHaveCount(200);
  await expect(tasks.getByTestId("tasks-pager")).toContainText("تُعرض أحدث 200 من 207");
  // The newest last, and the footer over the whole period, as the database sums it.
  await expect(bodyRows.last()).toContainText("الأربعاء ٥ آذار ٢٠٢٥");
  const [billed, commission] = (
    await sqlite(devhost.dbPath, "select sum(price_at_time), sum(commission_amount) from appointment_services where barber_id = 'b1' and appointment_id in (select id from appointments where status = 'completed')")
  ).split("|").map(Number);
  const foot = (await screen.rows("tasks")).at(-1);
  expect(foot).toEqual(["الإجمالي", m(billed!), m(235_500), "", m(commission!), m(0)]);
  await tasks.getByTestId("tasks-pager").scrollIntoViewIfNeeded();
  await page.screenshot({ path: test.info().outputPath("tasks-paged.png") });

  // Printing draws every line, and the page pages again after the print.
  const printed = await countAtPrint(page, '[data-testid="tasks"] tbody tr:not([data-testid="total-row"])', () => screen.button("🖨️ طباعة الكشف").click());
  expect(printed).toBe(207);
  await expect(bodyRows).toHaveCount(200);

  await tasks.getByRole("button", { name: "عرض مهام أقدم" }).click();
  await expect(bodyRows).toHaveCount(207);
  await expect(tasks.getByTestId("tasks-pager")).toHaveCount(0);
  // The older page read from the database: her oldest lines, as SQL lists them.
  const oldest = (await sqlite(devhost.dbPath, `select a.date, s.price_at_time, s.commission_amount from appointment_services s join appointments a on a.id = s.appointment_id
    where s.barber_id = 'b1' and a.status = 'completed' order by a.date, s.created_at, s.rowid limit 7`)).trim().split("\n").map((line) => line.split("|"));
  const cells = await bodyRows.evaluateAll((trs) => trs.map((tr) => Array.from(tr.querySelectorAll("td")).map((td) => (td.textContent ?? "").trim())));
  expect(cells.slice(0, 7).map((c) => [c[0], c[3], c[6]])).toEqual(oldest.map(([date, price, commission]) => [displayDate(date!), m(Number(price)), m(Number(commission))]));
});

test("a ranking of 205 customers draws 200, more on request, and prints them all", async ({ page, devhost }) => {
  // 203 more customers, each with one completed visit of 100 in March; read by the store at its next start.
  await sqlite(
    devhost.dbPath,
    `with recursive n(i) as (select 0 union all select i + 1 from n where i < 202)
     insert into customers (id, name, visit_count, last_visit, created_at)
       select 'k' || i, 'زبونة ' || (i + 1), 1, '2025-03-04', '2025-01-01T08:00:00Z' from n;
     insert into appointments (id, customer_id, barber_id, date, start_time, duration_minutes, status, total_amount, final_amount, paid_amount_syp, created_at)
       select 'v' || substr(id, 2), id, 'b1', '2025-03-04', '09:00', 30, 'completed', 100, 100, 100, created_at from customers where id like 'k%';`,
  );
  const login = await openApp(page, devhost);
  await login.press(owner.pin);
  await openPage(page, "customer_statement");
  const screen = new StatementScreen(page, "customer_statement");
  const ranking = screen.section("ranking");
  const bodyRows = ranking.locator("tbody tr");
  await expect(bodyRows).toHaveCount(200);
  await expect(ranking.getByTestId("ranking-pager")).toContainText("تُعرض 200 من 205 — المجموع أدناه لكل الزبونات.");
  // The two of the fixture lead; the total is every customer's: the month's 73 visits and 37,600 of
  // the two, and 203 of 100.
  const rows = (await screen.rows("ranking")) as string[][];
  expect(rows.slice(0, 2).map((r) => r[1])).toEqual(["سلمى", "نور"]);
  expect(rows.at(-1)).toEqual(["المجموع (٢٠٥ زبونة)", "٢٧٦", "", m(57_900)]);

  expect(await countAtPrint(page, '[data-testid="ranking"] tbody tr', () => screen.button("🖨️ طباعة الملخّص").click())).toBe(205);
  await expect(bodyRows).toHaveCount(200);
  await ranking.getByRole("button", { name: "عرض المزيد" }).click();
  await expect(bodyRows).toHaveCount(205);
  await expect(ranking.getByTestId("ranking-pager")).toHaveCount(0);
});

test("one customer's 205 visits of the month: the figures are the database's, 200 lines drawn, more on request, all printed", async ({ page, devhost }) => {
  // 135 more visits of 100 for نور on the 5th, beside her 70; one in five cancelled.
  await sqlite(
    devhost.dbPath,
    `with recursive n(i) as (select 0 union all select i + 1 from n where i < 134)
     insert into appointments (id, customer_id, barber_id, date, start_time, duration_minutes, status, total_amount, final_amount, paid_amount_syp, created_at)
       select 'nv' || i, 'c2', 'b1', '2025-03-05', printf('%02d:%02d', 8 + i / 60, i % 60), 10, case when i % 5 = 0 then 'cancelled' else 'completed' end,
         100, 100, 100, '2025-03-05T08:00:00Z' from n;`,
  );
  await openPage(page, "customer_statement");
  const screen = new StatementScreen(page, "customer_statement");
  await screen.mode("👤 كشف فردي");
  await screen.choose("نور");
  const visits = screen.section("visits");
  const bodyRows = visits.locator("tbody tr");
  await expect(visits).toContainText("زيارات الفترة (٢٠٥)");
  await expect(bodyRows).toHaveCount(200);
  await expect(visits.getByTestId("visits-pager")).toHaveText(/تُعرض 200 من 205 — المجاميع تشمل كل الأسطر\./);

  // Her revenue and completed visits of March, as SQL sums them.
  const [count, revenue] = (
    await sqlite(devhost.dbPath, "select count(*), sum(coalesce(paid_amount_syp, final_amount)) from appointments where customer_id = 'c2' and status = 'completed' and date between '2025-03-01' and '2025-03-31'")
  ).split("|");
  const figures = Object.fromEntries(await screen.figures());
  expect([figures["إيراد الفترة"], figures["زيارات الفترة"]]).toEqual([m(Number(revenue)), displayNumber(Number(count))]);

  expect(await countAtPrint(page, '[data-testid="visits"] tbody tr', () => screen.button("🖨️ طباعة الكشف").click())).toBe(205);
  await expect(bodyRows).toHaveCount(200);
  await visits.getByRole("button", { name: "عرض المزيد" }).click();
  await expect(bodyRows).toHaveCount(205);
  await expect(visits.getByTestId("visits-pager")).toHaveCount(0);
  // The lines by date and time, as the database orders them.
  const dates = (await sqlite(devhost.dbPath, "select date from appointments where customer_id = 'c2' and date between '2025-03-01' and '2025-03-31' order by date, start_time, rowid")).split("\n");
  expect(((await screen.rows("visits")) as string[][]).map((r) => r[0])).toEqual(dates.map(displayDigits));
});
