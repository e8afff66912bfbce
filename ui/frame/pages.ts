// The vocabulary of pages as the frame shows it: titles, icons, the sidebar's groups and the
// permission groups of the users form. Which user may open which page is decided in ui/core/access.
import { financePages, grantablePages, type PageId } from "../core/access";

export const pageTitles: Record<PageId, string> = {
  dashboard: "الرئيسية",
  appointments: "مواعيد الزبونات",
  barbers: "الصانعات",
  services: "خدمات الصالون",
  packages: "الباقات والعروض",
  customers: "قائمة الزبونات",
  customer_statement: "كشف حساب الزبونات",
  expenses: "مصروفات الصالون",
  advances: "سلف الصانعات",
  debts: "ديون الزبونات",
  payables: "التزامات الصالون",
  financial_statements: "الكشوف المالية",
  cash_box: "صندوق الحركات المالية",
  partners: "الشركاء وتوزيع الأرباح",
  barber_statement: "حسابات الصانعات",
  closing: "الإغلاق اليومي",
  reports: "التقارير والتحليلات",
  activity: "سجل العمليات",
  hr: "شؤون الصانعات",
  hr_reports: "تقارير الصانعات",
  settings: "إعدادات التطبيق",
};

export const pageIcons: Record<PageId, string> = {
  dashboard: "📊",
  appointments: "📅",
  barbers: "\u{1F487}\u200D\u2640\uFE0F",
  services: "✂️",
  packages: "🎁",
  customers: "👥",
  customer_statement: "📇",
  expenses: "💸",
  advances: "💵",
  debts: "🧾",
  payables: "📤",
  financial_statements: "🗂️",
  cash_box: "🧮",
  partners: "🤝",
  barber_statement: "📋",
  closing: "🔒",
  reports: "📈",
  activity: "🕐",
  hr: "🕒",
  hr_reports: "🗒️",
  settings: "⚙️",
};

export interface MenuItem {
  page: PageId;
  label: string;
  icon: string;
}

export interface MenuGroup {
  title: string;
  items: MenuItem[];
}

function group(title: string, pages: PageId[]): MenuGroup {
  return { title, items: pages.map((page) => ({ page, label: pageTitles[page], icon: pageIcons[page] })) };
}

/** The sidebar's groups; the system group lists settings before the activity log. */
export const sidebarMenu: readonly MenuGroup[] = [
  group("التشغيل", ["dashboard", "appointments", "barbers", "services", "packages", "customers"]),
  // The finance group is exactly the pages that show money figures, in their order.
  group("المالية", [...financePages]),
  group("شؤون الصانعات", ["hr", "hr_reports"]),
  group("النظام", ["settings", "activity"]),
];

export interface PageGroup {
  title: string;
  pages: PageId[];
}

/** The users form's permission groups: the sidebar's, with only the activity log under the system. */
export const pageGroups: readonly PageGroup[] = [
  ...sidebarMenu.slice(0, 3).map((g) => ({ title: g.title, pages: g.items.map((item) => item.page) })),
  { title: "النظام", pages: ["activity"] },
];

export { grantablePages };
