// The 26 collections the native core stores, in the order of the full backup file.

export const allowedCollections = [
  "users",
  "barbers",
  "service_categories",
  "services",
  "customers",
  "appointments",
  "appointment_services",
  "payments",
  "currencies",
  "exchange_rates",
  "daily_closings",
  "application_settings",
  "expense_categories",
  "expenses",
  "advances",
  "advance_installments",
  "activity_log",
  "packages",
  "package_items",
  "debts",
  "payables",
  "cash_transactions",
  "partners",
  "attendance",
  "pay_adjustments",
  "leaves",
] as const;

export type CollectionName = (typeof allowedCollections)[number];

const known: ReadonlySet<string> = new Set(allowedCollections);

export function isCollection(name: string): name is CollectionName {
  return known.has(name);
}

/** Fails, before any command runs, for a name the native core would refuse too. */
export function assertAllowed(name: string): asserts name is CollectionName {
  if (!known.has(name)) throw new Error(`Collection not allowed: ${name}`);
}
