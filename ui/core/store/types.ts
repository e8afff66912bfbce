// The application store's state and actions, gathered from one slice per area.
import type { PageId } from "../access";
import type { NewsItem } from "../news";
import type { UpdateInfo, UpdaterSupport } from "../updates";
import type { DataAdapter } from "../adapter";
import type {
  AdvanceInstallmentRow,
  AdvanceRow,
  AppointmentRow,
  AppointmentServiceRow,
  BarberRow,
  CurrencyRow,
  CustomerRow,
  DebtRow,
  ExchangeRateRow,
  ExpenseCategoryRow,
  PackageItemRow,
  PackageRow,
  PartnerRow,
  PayableRow,
  PaymentRow,
  ServiceCategoryRow,
  ServiceRow,
  UserRow,
} from "../records";
import type { WaTemplates } from "../templates";
import type { Clock } from "../time";
import type { WorkingDay } from "../workingHours";
import type { ActivityActions } from "./activityActions";
import type { AdvanceActions } from "./advanceActions";
import type { BackupActions } from "./backupActions";
import type { BookingActions } from "./bookingActions";
import type { CashActions } from "./cashActions";
import type { CheckoutActions } from "./checkoutActions";
import type { ClosingActions } from "./closingActions";
import type { CustomerActions } from "./customerActions";
import type { DebtActions } from "./debtActions";
import type { ExpenseActions } from "./expenseActions";
import type { HrActions } from "./hrActions";
import type { NavigationActions } from "./navigationActions";
import type { NewsActions } from "./newsActions";
import type { PartnerActions } from "./partnerActions";
import type { ReadActions } from "./readActions";
import type { SettingsActions } from "./settingsActions";
import type { StaffActions } from "./staffActions";
import type { StartupActions } from "./startupActions";
import type { UpdateActions } from "./updateActions";
import type { UserActions } from "./userActions";

/** A barber as the store holds it: flags as booleans, work days as a list, pay defaults filled. */
export interface Barber extends Omit<BarberRow, "is_active" | "work_days"> {
  is_active: boolean;
  work_days: number[];
  pay_model: string;
  fixed_wage: number;
  week_start_day: number;
  annual_leave_days: number;
}

/** A user as the store holds it: the flag as a boolean, granted pages as a list when readable. */
export interface User extends Omit<UserRow, "is_active" | "allowed_pages"> {
  is_active: boolean;
  allowed_pages?: string[];
}

export type ThemePref = "light" | "dark" | "system";

export type NavFocus =
  | { kind: "appointments"; appointmentId?: string; status?: string }
  | { kind: "customer_statement"; customerId: string }
  | { kind: "barber_statement"; barberId?: string }
  | { kind: "payables"; payableId: string };

export type { UpdateInfo };

/**
 * What the store holds of the data: whole only what is small by nature, what is still open, and the
 * selected day. History (payments of other days, cash rows, expenses, attendance, rewards and
 * penalties, leaves, the activity log, closings, past visits) is read by period or page through
 * `selectRows` and totalled through `sumRows`.
 */
export interface BusinessData {
  users: User[];
  /** Active barbers. */
  barbers: Barber[];
  serviceCategories: ServiceCategoryRow[];
  /** Active services. */
  services: ServiceRow[];
  customers: CustomerRow[];
  /** The selected day's visits, by start time. */
  appointments: AppointmentRow[];
  /** The service rows of the selected day's visits. */
  dayServices: AppointmentServiceRow[];
  /** The payments of the selected day's visits. */
  dayPayments: PaymentRow[];
  currencies: CurrencyRow[];
  /** The newest rate of each currency. */
  exchangeRates: ExchangeRateRow[];
  expenseCategories: ExpenseCategoryRow[];
  /** Advances with something left to repay, and their installments. */
  openAdvances: AdvanceRow[];
  openAdvanceInstallments: AdvanceInstallmentRow[];
  /** Active packages. */
  packages: PackageRow[];
  packageItems: PackageItemRow[];
  /** Debts and payables still open. */
  openDebts: DebtRow[];
  openPayables: PayableRow[];
  partners: PartnerRow[];
}

export interface AppState extends BusinessData {
  adapter: DataAdapter;
  /** The store's source of "now" and "today"; screens read dates from it too. */
  clock: Clock;
  /** The accounts and settings are read: the login screen may show (the rest may still load). */
  initialized: boolean;
  /** Why the last start-up attempt stopped; the splash shows it with a retry. */
  initError: string | null;
  currentUser: User | null;
  currentPage: PageId;
  selectedDate: string;
  salonName: string;
  ownerName: string;
  ownerMobile: string;
  ownerWhatsapp: string;
  /**
   * Counts the reads of the mirrored settings from the database (the start, a restore, the demo
   * load, a wipe): a form that holds them starts again from the store when it changes.
   */
  settingsReads: number;
  onboardingOpen: boolean;
  demoOfferOpen: boolean;
  bookingRequestOpen: boolean;
  navFocus: NavFocus | null;
  showWalkInOnBoard: boolean;
  themePref: ThemePref;
  workingHours: WorkingDay[];
  waTemplates: WaTemplates;
  newsItems: NewsItem[];
  newsUpdatedAt: string;
  newsUnread: boolean;
  newsOpen: boolean;
  isPortable: boolean;
  portableDetected: boolean;
  appVersion: string;
  updateAvailable: UpdateInfo | null;
  updateRaw: unknown;
  updateOpen: boolean;
  updateChecking: boolean;
  updateDismissedVersion: string;
  updateFailureKind: string | null;
  /** The native updater's answer: only an installation of its own kind updates itself. */
  updaterSupport: UpdaterSupport | null;
}

export type AppStore = AppState &
  StartupActions &
  ActivityActions &
  CustomerActions &
  StaffActions &
  HrActions &
  UserActions &
  NavigationActions &
  SettingsActions &
  BackupActions &
  BookingActions &
  CheckoutActions &
  CashActions &
  DebtActions &
  AdvanceActions &
  ExpenseActions &
  ClosingActions &
  PartnerActions &
  ReadActions &
  NewsActions &
  UpdateActions;
