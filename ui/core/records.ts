// The rows of each collection as the interface sees them: decoded by the adapter from the column
// table (`columns.json`), so flags are booleans and JSON-text lists are lists (null when the stored
// text is missing or unreadable). Numbers and texts are as stored. Each row type names the table's
// columns (the type check) with a type of each column's kind, always there and never null where the
// table says NOT NULL, and null allowed where it does not (tests/ui/types/recordKinds.test.ts).
import type { CollectionName } from "./collections";

export type JsonValue = null | boolean | number | string | JsonValue[] | { [key: string]: JsonValue };

/** A flag column (stored as 1 or 0). */
export type Flag = boolean;

/** One barber's part of a checkout debt in SYP, as the debt's `barber_shares` list holds it. */
export interface BarberShare {
  barber_id: string;
  amount: number;
}

export interface UserRow {
  id: string;
  username: string;
  display_name: string;
  pin_hash: string;
  role: string;
  is_active: Flag;
  allowed_pages?: string[] | null;
  created_at: string;
  updated_at?: string | null;
}

export interface BarberRow {
  id: string;
  name: string;
  phone?: string | null;
  specialty?: string | null;
  commission_rate: number;
  commission_type: string;
  pay_model: string;
  fixed_wage: number;
  week_start_day: number;
  annual_leave_days: number;
  work_days?: number[] | null;
  start_time?: string | null;
  end_time?: string | null;
  break_minutes?: number | null;
  is_active: Flag;
  notes?: string | null;
  created_at: string;
  updated_at?: string | null;
  /** The local day she was made inactive; none while active (and for barbers made inactive before it was kept). */
  deactivated_on?: string | null;
  /** Each time she was made inactive and active again, oldest first. */
  inactive_spans?: InactiveSpan[] | null;
}

/**
 * One time a barber was made inactive and active again: `off` the local day she was made inactive
 * (her wage is due through it; "" when an older version kept no day and she had none at work),
 * `on` the day she was made active again (due from it).
 */
export interface InactiveSpan {
  off: string;
  on: string;
}

export interface ServiceCategoryRow {
  id: string;
  name: string;
  sort_order?: number | null;
  created_at: string;
}

export interface ServiceRow {
  id: string;
  category_id?: string | null;
  name: string;
  price: number;
  currency: string;
  duration_minutes: number;
  commission_override?: number | null;
  is_active: Flag;
  created_at: string;
  updated_at?: string | null;
}

export interface CustomerRow {
  id: string;
  name: string;
  phone?: string | null;
  whatsapp?: string | null;
  preferred_barber_id?: string | null;
  notes?: string | null;
  is_vip: Flag;
  email?: string | null;
  birthday?: string | null;
  is_archived: Flag;
  archive_reason?: string | null;
  archived_at?: string | null;
  visit_count: number;
  total_paid: number;
  last_visit?: string | null;
  created_at: string;
  updated_at?: string | null;
}

export interface AppointmentRow {
  id: string;
  customer_id: string;
  barber_id?: string | null;
  actual_barber_id?: string | null;
  date: string;
  start_time: string;
  duration_minutes: number;
  status: string;
  cancel_reason?: string | null;
  source?: string | null;
  notes?: string | null;
  total_amount?: number | null;
  discount?: number | null;
  final_amount?: number | null;
  is_walk_in: Flag;
  paid_amount_syp?: number | null;
  forgiven_amount_syp?: number | null;
  credit_granted_syp?: number | null;
  credit_used_syp?: number | null;
  created_at: string;
  updated_at?: string | null;
}

export interface AppointmentServiceRow {
  id: string;
  appointment_id: string;
  service_id: string;
  barber_id?: string | null;
  price_at_time: number;
  commission_rate: number;
  commission_amount: number;
  created_at: string;
}

export interface PaymentRow {
  id: string;
  appointment_id: string;
  amount: number;
  currency: string;
  exchange_rate: number;
  amount_syp: number;
  method: string;
  received_by?: string | null;
  notes?: string | null;
  created_at: string;
}

export interface CurrencyRow {
  id: string;
  code: string;
  name: string;
  symbol?: string | null;
  is_base: Flag;
  created_at: string;
}

export interface ExchangeRateRow {
  id: string;
  currency_code: string;
  rate: number;
  set_by?: string | null;
  notes?: string | null;
  created_at: string;
}

export interface DailyClosingRow {
  id: string;
  date: string;
  total_revenue: number;
  total_cash: number;
  total_other: number;
  appointments_count: number;
  completed_count: number;
  cancelled_count: number;
  barber_dues: number;
  total_expenses: number;
  cash_expected: number;
  cash_actual: number;
  difference: number;
  /** The rule the expected cash was worked out by (`drawerExpectedRule`); 0 on a closing written before the mark. */
  expected_rule: number;
  notes?: string | null;
  closed_by?: string | null;
  created_at: string;
}

export interface SettingRow {
  key: string;
  value: string;
  updated_at?: string | null;
}

export interface ExpenseCategoryRow {
  id: string;
  name: string;
  sort_order?: number | null;
  created_at: string;
}

export interface ExpenseRow {
  id: string;
  category_id?: string | null;
  amount: number;
  currency: string;
  exchange_rate: number;
  amount_syp: number;
  date: string;
  method: string;
  beneficiary?: string | null;
  reference?: string | null;
  notes?: string | null;
  created_by?: string | null;
  created_at: string;
}

export interface AdvanceRow {
  id: string;
  barber_id: string;
  amount: number;
  currency: string;
  exchange_rate: number;
  amount_syp: number;
  date: string;
  reason?: string | null;
  deduction_type: string;
  installments_count: number;
  remaining: number;
  approved_by?: string | null;
  notes?: string | null;
  created_at: string;
  /** How it was paid out: only one in cash leaves the drawer. Older rows are cash. */
  method: string;
}

export interface AdvanceInstallmentRow {
  id: string;
  advance_id: string;
  amount: number;
  due_date: string;
  paid: Flag;
  paid_date?: string | null;
  created_at: string;
}

export interface ActivityRow {
  id: string;
  user_id?: string | null;
  user_name?: string | null;
  action: string;
  entity_type: string;
  entity_id?: string | null;
  details?: string | null;
  created_at: string;
}

export interface PackageRow {
  id: string;
  name: string;
  price: number;
  currency: string;
  orig_amount?: number | null;
  exchange_rate: number;
  duration_minutes: number;
  is_active: Flag;
  notes?: string | null;
  created_at: string;
  updated_at?: string | null;
}

export interface PackageItemRow {
  id: string;
  package_id: string;
  service_id: string;
  created_at: string;
}

export interface DebtRow {
  id: string;
  customer_id: string;
  appointment_id?: string | null;
  amount: number;
  currency: string;
  exchange_rate: number;
  amount_syp: number;
  paid_amount: number;
  exchange_diff_syp: number;
  barber_shares?: JsonValue[] | null;
  status: string;
  date: string;
  notes?: string | null;
  created_by?: string | null;
  created_at: string;
}

export interface PayableRow {
  id: string;
  party_name: string;
  description?: string | null;
  amount: number;
  currency: string;
  exchange_rate: number;
  amount_syp: number;
  paid_amount: number;
  exchange_diff_syp: number;
  status: string;
  date: string;
  due_date?: string | null;
  notes?: string | null;
  created_by?: string | null;
  created_at: string;
}

export interface CashTransactionRow {
  id: string;
  type: string;
  direction: string;
  amount: number;
  currency: string;
  exchange_rate: number;
  amount_syp: number;
  party_name?: string | null;
  ref_type?: string | null;
  ref_id?: string | null;
  period_from?: string | null;
  period_to?: string | null;
  date: string;
  notes?: string | null;
  created_by?: string | null;
  created_at: string;
}

export interface PartnerRow {
  id: string;
  name: string;
  share_percent: number;
  phone?: string | null;
  is_active: Flag;
  notes?: string | null;
  created_at: string;
}

export interface AttendanceRow {
  id: string;
  barber_id: string;
  date: string;
  status: string;
  check_in?: string | null;
  check_out?: string | null;
  notes?: string | null;
  created_by?: string | null;
  created_at: string;
}

export interface PayAdjustmentRow {
  id: string;
  barber_id: string;
  kind: string;
  amount: number;
  reason?: string | null;
  date: string;
  ref_type?: string | null;
  ref_id?: string | null;
  created_by?: string | null;
  created_at: string;
}

export interface LeaveRow {
  id: string;
  barber_id: string;
  kind: string;
  from_date: string;
  to_date: string;
  days: number;
  reason?: string | null;
  created_by?: string | null;
  created_at: string;
}

/** The row type of every collection. */
export interface CollectionRows {
  users: UserRow;
  barbers: BarberRow;
  service_categories: ServiceCategoryRow;
  services: ServiceRow;
  customers: CustomerRow;
  appointments: AppointmentRow;
  appointment_services: AppointmentServiceRow;
  payments: PaymentRow;
  currencies: CurrencyRow;
  exchange_rates: ExchangeRateRow;
  daily_closings: DailyClosingRow;
  application_settings: SettingRow;
  expense_categories: ExpenseCategoryRow;
  expenses: ExpenseRow;
  advances: AdvanceRow;
  advance_installments: AdvanceInstallmentRow;
  activity_log: ActivityRow;
  packages: PackageRow;
  package_items: PackageItemRow;
  debts: DebtRow;
  payables: PayableRow;
  cash_transactions: CashTransactionRow;
  partners: PartnerRow;
  attendance: AttendanceRow;
  pay_adjustments: PayAdjustmentRow;
  leaves: LeaveRow;
}

export type RowOf<C extends CollectionName> = CollectionRows[C];

/**
 * What a write sends: any of the row's columns. A key left out (or holding undefined) is not sent,
 * so an insert takes the column default and an update leaves the column as it was; null clears it.
 */
export type RecordOf<C extends CollectionName> = { [K in keyof RowOf<C>]?: RowOf<C>[K] | null };

/**
 * Some columns of a collection's row as a rule reads them: each may be missing or null, and a list
 * is only read. Naming a column the row does not have fails the type check, so a renamed column
 * cannot be read as missing.
 */
export type RowPart<C extends CollectionName, K extends keyof RowOf<C>> = { [P in K]?: Readonly<RowOf<C>[P]> | null };

/** `RowPart` of columns a rule reads whatever they hold (an older file may hold a text in a number's column). */
export type RowValues<C extends CollectionName, K extends keyof RowOf<C>> = { [P in K]?: unknown };

/** A row exactly as the data file holds it (flags 1/0, lists as text): what the full backup carries. */
export type StoredRow = Record<string, JsonValue>;

/** The whole data set, collection by collection, as the full backup file carries it (stored rows). */
export type BackupData = { [C in CollectionName]?: StoredRow[] };
