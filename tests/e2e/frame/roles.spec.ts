// Each role sees exactly its sidebar groups and items, and a page outside its rights shows the
// dashboard.
import { openApp } from "../pages/app";
import { Header } from "../pages/header";
import { Sidebar } from "../pages/sidebar";
import { insertUsers, owner, type TestUser } from "../pages/users";
import { expect, test } from "../support/fixtures";

const operations = ["dashboard", "appointments", "barbers", "services", "packages", "customers"];
const finance = [
  "customer_statement",
  "expenses",
  "advances",
  "debts",
  "payables",
  "financial_statements",
  "cash_box",
  "partners",
  "barber_statement",
  "closing",
  "reports",
];

const users: TestUser[] = [
  owner,
  { id: "u-manager", username: "mona", display_name: "منى", role: "manager", pin: "2222" },
  { id: "u-reception", username: "reem", display_name: "ريم", role: "reception", pin: "3333" },
  // Granted pages as the database keeps them; "settings" and what is no page are never granted.
  {
    id: "u-custom",
    username: "huda",
    display_name: "هدى",
    role: "custom",
    pin: "4444",
    allowed_pages: ["expenses", "settings", "hr_reports", "nope", "activity", "expenses"],
  },
  { id: "u-odd", username: "odd", display_name: "دور قديم", role: "admin", pin: "5555" },
];

const cases: { user: TestUser; role: string; groups: string[]; pages: string[] }[] = [
  {
    user: users[0]!,
    role: "صاحبة الصالون",
    groups: ["التشغيل", "المالية", "شؤون الصانعات", "النظام", "من أورفينتا"],
    pages: [...operations, ...finance, "hr", "hr_reports", "settings", "activity"],
  },
  {
    user: users[1]!,
    role: "مديرة",
    groups: ["التشغيل", "المالية", "شؤون الصانعات", "النظام", "من أورفينتا"],
    pages: [...operations, ...finance, "hr", "hr_reports", "activity"],
  },
  {
    user: users[2]!,
    role: "موظفة استقبال",
    groups: ["التشغيل", "شؤون الصانعات", "من أورفينتا"],
    pages: ["dashboard", "appointments", "customers", "hr"],
  },
  {
    user: users[3]!,
    role: "مخصص",
    groups: ["التشغيل", "المالية", "شؤون الصانعات", "النظام", "من أورفينتا"],
    pages: ["dashboard", "expenses", "hr_reports", "activity"],
  },
  // A role from older data opens no page of its own: the menu holds only the maker's news.
  { user: users[4]!, role: "", groups: ["من أورفينتا"], pages: [] },
];

test("each role sees exactly its groups and items", async ({ page, devhost }) => {
  await openApp(page, devhost);
  await insertUsers(page, users);
  const login = await openApp(page, devhost);
  const sidebar = new Sidebar(page);

  for (const { user, role, groups, pages } of cases) {
    await login.press(user.pin);
    await expect(sidebar.userName).toHaveText(user.display_name);
    await expect(sidebar.userRole).toHaveText(role);
    // The dashboard shows first; for the unknown role it is only the root's fallback.
    await expect(page.getByRole("heading", { level: 1, name: "الرئيسية" })).toBeVisible();
    expect(await sidebar.groupTitles(), user.username).toEqual(groups);
    expect(await sidebar.pageIds(), user.username).toEqual(pages);
    await expect(sidebar.item("الأخبار والعروض")).toBeVisible();
    await sidebar.logout();
    await expect(login.root).toBeVisible();
  }
});

test("a page outside the user's rights shows the dashboard, with nothing highlighted", async ({ page, devhost }) => {
  await openApp(page, devhost);
  await insertUsers(page, users);
  const login = await openApp(page, devhost);
  const sidebar = new Sidebar(page);
  const header = new Header(page);
  const title = page.getByRole("heading", { level: 1 });

  // The owner's new booking opens the appointments page.
  await login.press(owner.pin);
  await sidebar.open("سجل العمليات");
  await expect(title).toHaveText("سجل العمليات");
  await expect(sidebar.current).toHaveAttribute("data-page", "activity");
  await header.newBooking.click();
  await expect(title).toHaveText("مواعيد الزبونات (0)");
  await expect(sidebar.current).toHaveAttribute("data-page", "appointments");
  // The booking request opens the new-booking dialog there.
  const booking = page.getByRole("dialog", { name: "حجز جديد" });
  await expect(booking).toBeVisible();
  await booking.getByRole("button", { name: "إلغاء", exact: true }).click();
  await sidebar.open("إعدادات التطبيق");
  await expect(title).toHaveText("إعدادات التطبيق والنسخ الاحتياطي");
  await sidebar.logout();

  // Logging out returns to the dashboard: the next user never lands on the owner's page.
  await login.press("2222");
  await expect(title).toHaveText("الرئيسية");
  await expect(sidebar.current).toHaveAttribute("data-page", "dashboard");
  await sidebar.logout();

  // A custom user without the appointments page: the same button leaves her on the dashboard.
  await login.press("4444");
  await sidebar.open("مصروفات الصالون");
  await expect(title).toHaveText("مصروفات الصالون");
  await header.newBooking.click();
  await expect(title).toHaveText("الرئيسية");
  await expect(sidebar.current).toHaveAttribute("data-page", "dashboard");
  await sidebar.logout();

  // The unknown role has no item at all: the dashboard shows, nothing is highlighted.
  await login.press("5555");
  await expect(title).toHaveText("الرئيسية");
  await expect(sidebar.current).toHaveCount(0);
});
