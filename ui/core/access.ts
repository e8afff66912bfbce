// Page ids, roles and the rules that decide which pages a user may open and whether she sees money
// figures. The store's guarded actions use the same rules, so a screen cannot be bypassed.

export const pageIds = [
  "dashboard",
  "appointments",
  "barbers",
  "services",
  "packages",
  "customers",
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
  "activity",
  "hr",
  "hr_reports",
  "settings",
] as const;
export type PageId = (typeof pageIds)[number];

export function isPageId(value: unknown): value is PageId {
  return typeof value === "string" && (pageIds as readonly string[]).includes(value);
}

export const financePages: ReadonlySet<PageId> = new Set<PageId>([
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
]);

/** The pages a custom user may be granted: every page but settings. */
export const grantablePages: readonly PageId[] = pageIds.filter((id) => id !== "settings");

export const roles = ["owner", "manager", "reception", "custom"] as const;
export type Role = (typeof roles)[number];
export const roleOrder: readonly Role[] = roles;

export function isRole(value: unknown): value is Role {
  return typeof value === "string" && (roles as readonly string[]).includes(value);
}

export const roleLabels: Record<Role, string> = {
  owner: "صاحبة الصالون",
  manager: "مديرة",
  reception: "موظفة استقبال",
  custom: "مخصص",
};

export const roleDescriptions: Record<Role, string> = {
  owner: "وصول كامل لكل الأقسام بما فيها الإعدادات وإدارة المستخدمات",
  manager: "العمليات والتقارير المالية كاملة، بدون الإعدادات وإدارة المستخدمات",
  reception: "المواعيد والزبونات وتسجيل الحضور فقط، بدون أي نوافذ مالية",
  custom: "تفصيل الصلاحيات على المقاس — اختاري الأقسام المتاحة لهذه المستخدمة تحديداً",
};

/** The fixed page lists; custom users get theirs from `allowed_pages`. */
export const rolePages: Record<Exclude<Role, "custom">, readonly PageId[]> = {
  owner: pageIds,
  manager: grantablePages,
  reception: ["dashboard", "appointments", "customers", "hr"],
};

/** The part of a users row that access reads. */
export interface AccessUser {
  role: string;
  allowed_pages?: unknown;
}

/** The grantable page ids of a list or of its JSON text, in order (duplicates kept). */
export function parseAllowedPages(value: unknown): PageId[] {
  let list: unknown = value;
  if (typeof value === "string") {
    try {
      list = JSON.parse(value);
    } catch {
      return [];
    }
  }
  if (!Array.isArray(list)) return [];
  return list.filter((item): item is PageId => isPageId(item) && item !== "settings");
}

export function pagesForUser(user: AccessUser | null | undefined): PageId[] {
  if (!user) return [];
  if (user.role === "owner" || user.role === "manager" || user.role === "reception") {
    return [...rolePages[user.role]];
  }
  if (user.role !== "custom") return [];
  const pages = [...new Set(parseAllowedPages(user.allowed_pages))];
  if (!pages.includes("dashboard")) pages.push("dashboard");
  return pages;
}

export function canAccessPage(user: AccessUser | null | undefined, page: string): boolean {
  return pagesForUser(user).some((id) => id === page);
}

export function hasFinanceAccess(user: AccessUser | null | undefined): boolean {
  if (!user) return false;
  if (user.role === "owner" || user.role === "manager") return true;
  if (user.role !== "custom") return false;
  return pagesForUser(user).some((id) => financePages.has(id));
}
