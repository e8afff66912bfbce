// The home page on a small day worked by hand: the tiles for the owner and for reception, tiles and
// rows a user may not open, the rates card's refusals, a failed read with its retry, the theme
// toggle and the catalogue's teaser.
import { formatMoney } from "../../../ui/frame/widgets/formatMoney";
import { DashboardScreen } from "../pages/dashboard";
import { failCommand } from "../pages/faults";
import { LoginScreen } from "../pages/loginScreen";
import { openAs, openPage } from "../pages/staff";
import { owner, type TestUser } from "../pages/users";
import { sqlite } from "../support/sqlite";
import { expect, test } from "../support/fixtures";
import { salon, today, worked } from "./fixture";

const m = (n: number) => formatMoney(n);
const reception: TestUser = { id: "u-reception", username: "reem", display_name: "ريم", role: "reception", pin: "3333" };
// Sees the money through the one finance page she was granted.
const cashier: TestUser = { id: "u-cashier", username: "hala", display_name: "هالة", role: "custom", pin: "4444", allowed_pages: ["expenses"] };
// Granted nothing besides the home page.
const guest: TestUser = { id: "u-guest", username: "lina", display_name: "لينا", role: "custom", pin: "5555", allowed_pages: [] };

const counters = ["مواعيد اليوم", "مكتملة", "قيد التنفيذ", "بالانتظار", "ملغاة / لم تحضر", "زبوناتٌ جدد اليوم"];
const counterTiles = counters.map((label, i) => [label, String(worked.counters[i])]);
const moneyTiles = [
  ["إيراد اليوم", m(worked.revenue)],
  ["صافي اليوم", m(worked.net)],
  ["عمولات الصانعات", m(worked.commissions)],
  ["مصروفات اليوم", m(worked.expenses)],
  ["نقد الدرج المتوقع", m(worked.drawer)],
  ["ديون مستحقة", m(worked.debts)],
  ["التزامات علينا", m(worked.payables)],
];
const title = (page: import("@playwright/test").Page) => page.getByRole("heading", { level: 1 });

test.beforeEach(async ({ page }) => {
  await page.clock.setFixedTime(today);
});

test("the owner's thirteen tiles are the day worked by hand and the database's own sums", async ({ page, devhost }) => {
  await openAs(page, devhost, { rows: salon });
  const home = new DashboardScreen(page);
  await expect(home.tile("نقد الدرج المتوقع").getByTestId("tile-value")).toHaveText(m(worked.drawer));
  expect(await home.tileTexts()).toEqual([...counterTiles, ...moneyTiles]);

  // The drawer and the day's net as the database sums them.
  const drawer = await sqlite(devhost.dbPath, "select sum(case direction when 'in' then amount_syp else -amount_syp end) from cash_transactions where date <= '2025-03-12'");
  const net = await sqlite(devhost.dbPath, "select sum(case direction when 'in' then amount_syp else -amount_syp end) from cash_transactions where date = '2025-03-12'");
  expect([Number(drawer), Number(net)]).toEqual([worked.drawer, worked.net]);

  expect(await home.rows("day-visits", "visit-row")).toEqual([
    "10:00 سلمى — هبة مكتمل",
    "11:00 نور — لمى مكتمل",
    "12:00 سلمى — هبة قيد التنفيذ",
    "13:00 نور — لمى حضر",
    "14:00 سلمى — لمى محجوز",
    "15:00 نور — هبة ملغى",
  ]);
  await expect(home.card("barbers-card").getByRole("heading")).toHaveText("الصانعات (2)");
  expect(await home.rows("barbers-card", "barber-chip")).toEqual(["هبة (2 مواعيد)", "لمى (3 مواعيد)"]);
  await expect(home.card("debts-card").getByRole("heading")).toHaveText("🧾 ديون مستحقة (2)");
  expect(await home.rows("debts-card", "debt-row")).toEqual([`نور (1 دين) ${m(780)}`, `سلمى (1 دين) ${m(500)}`]);
  await expect(home.card("debts-total")).toHaveText(`الإجمالي المستحق${m(1280)}`);
  await expect(home.card("payables-card").getByRole("heading")).toHaveText("📤 التزامات مستحقة علينا (2)");
  expect(await home.rows("payables-card", "payable-row")).toEqual([`مورد الصبغات ${m(1500)}`, `مورد المناشف — مناشف ${m(650)} (${formatMoney(5, "USD")})`]);
  await expect(home.card("payables-total")).toHaveText(`إجمالي الالتزامات${m(2150)}`);

  // Every tile leads to its page; the completed counter opens the appointments on that status.
  expect(await home.clickableTiles()).toEqual([...counters, ...moneyTiles.map(([label]) => label)]);
  await home.tile("مصروفات اليوم").click();
  await expect(title(page)).toHaveText("مصروفات الصالون");
  await openPage(page, "dashboard");
  await home.tile("مكتملة").click();
  await expect(title(page)).toHaveText(/^مواعيد الزبونات \(\d+\)$/);
});

test("reception sees the six counters and no money; a user granted nothing opens none of them", async ({ page, devhost }) => {
  const sidebar = await openAs(page, devhost, { rows: salon, users: [owner, reception, guest], as: reception });
  const home = new DashboardScreen(page);
  await expect(home.tiles).toHaveCount(6);
  expect(await home.tileTexts()).toEqual(counterTiles);
  await expect(home.rates).toHaveCount(0);
  await expect(home.card("debts-card")).toHaveCount(0);
  await expect(home.card("payables-card")).toHaveCount(0);
  // Barber statements are not hers: the chips are plain and the summary link is not there.
  await expect(home.card("barbers-card").getByRole("button")).toHaveCount(0);
  expect(await home.clickableTiles()).toEqual(counters);

  await sidebar.logout();
  await new LoginScreen(page).press(guest.pin);
  await expect(home.tiles).toHaveCount(6);
  expect(await home.clickableTiles()).toEqual([]);
  await expect(home.card("day-visits").getByRole("button")).toHaveCount(0);
  await home.tile("مكتملة").click();
  await home.card("day-visits").getByTestId("visit-row").first().click();
  await expect(title(page)).toHaveText("الرئيسية");
});

test("a finance user with one page: thirteen tiles, only hers leads anywhere, the debts' rows are plain", async ({ page, devhost }) => {
  await openAs(page, devhost, { rows: salon, users: [owner, cashier], as: cashier });
  const home = new DashboardScreen(page);
  await expect(home.tiles).toHaveCount(13);
  expect(await home.clickableTiles()).toEqual(["مصروفات اليوم"]);
  await expect(home.card("debts-card").getByRole("button")).toHaveCount(0);
  await expect(home.card("payables-card").getByRole("button")).toHaveCount(0);
  await home.tile("ديون مستحقة").click();
  await home.card("debts-card").getByTestId("debt-row").first().click();
  await expect(title(page)).toHaveText("الرئيسية");
});

test("a rate of 0 or -5 changes nothing and says why; a rate above 0 is stored", async ({ page, devhost }) => {
  await openAs(page, devhost, { rows: salon });
  const home = new DashboardScreen(page);
  const rates = () => sqlite(devhost.dbPath, "select count(*), group_concat(rate) from exchange_rates where currency_code = 'USD'");
  const before = await rates();
  await expect(home.rateLine("USD")).toContainText("الحالي: ١٣٠ ل.س");
  for (const typed of ["0", "-5"]) {
    await home.setRate("USD", typed);
    await expect(home.rates.getByRole("alert")).toHaveText("أدخلي سعراً أكبر من صفر — لم يتغيّر السعر.");
    await expect(home.rateLine("USD").getByRole("textbox")).toHaveValue(typed);
    await expect(home.rateLine("USD")).toContainText("الحالي: ١٣٠ ل.س");
    expect(await rates()).toBe(before);
  }
  await home.setRate("USD", "135");
  await expect(home.rateLine("USD")).toContainText("الحالي: ١٣٥ ل.س");
  await expect(home.rateLine("USD").getByRole("textbox")).toHaveValue("");
  await expect(home.rates.getByRole("alert")).toHaveCount(0);
  expect(await rates()).toBe("2|130.0,135.0");
  // The debt in dollars keeps its own rate.
  await expect(home.tile("ديون مستحقة").getByTestId("tile-value")).toHaveText(m(worked.debts));
});

test("a failed read of the day's money shows its line with a retry, never an endless wait", async ({ page, devhost }) => {
  await openAs(page, devhost, { rows: salon });
  const home = new DashboardScreen(page);
  await expect(home.tile("نقد الدرج المتوقع").getByTestId("tile-value")).toHaveText(m(worked.drawer));
  await openPage(page, "customers");
  await failCommand(page, "sum_rows", "disk I/O error", 1);
  await openPage(page, "dashboard");
  await expect(home.failedLine).toBeVisible();
  await expect(home.tile("نقد الدرج المتوقع").getByTestId("tile-value")).toHaveText("…");
  // What the store holds is shown all the same.
  await expect(home.tile("إيراد اليوم").getByTestId("tile-value")).toHaveText(m(worked.revenue));
  await home.failedLine.getByRole("button", { name: "إعادة المحاولة" }).click();
  await expect(home.failedLine).toBeHidden();
  expect(await home.tileTexts()).toEqual([...counterTiles, ...moneyTiles]);
});

test("the theme toggle stores an explicit choice; the teaser opens the catalogue", async ({ page, devhost }) => {
  await openAs(page, devhost, { rows: salon, theme: "light" });
  const home = new DashboardScreen(page);
  await home.root.getByRole("button", { name: "التبديل إلى المظهر الداكن" }).click();
  await expect(page.locator("html")).toHaveAttribute("data-theme", "dark");
  await expect(home.root.getByRole("button", { name: "التبديل إلى المظهر الفاتح" })).toHaveText("☀️ فاتح");
  await expect.poll(() => sqlite(devhost.dbPath, "select value from application_settings where key = 'pref_theme'")).toBe("dark");

  await home.root.getByRole("button", { name: "استعرض منتجاتنا" }).click();
  const dialog = page.getByRole("dialog");
  await expect(dialog).toBeVisible();
  await dialog.getByRole("button", { name: "إغلاق", exact: true }).first().click();
  await expect(dialog).toBeHidden();
});
