// Builds the one application store from its slices. A factory, so that each test (and the
// program, once) gets a store over its own adapter and clock.
import { createStore, type StoreApi } from "zustand/vanilla";
import { createAdapter, type CommandInvoker, type DataAdapter } from "../adapter";
import { invoke as bridgeInvoke } from "../platform";
import { defaultWaTemplates } from "../templates";
import { localToday, systemClock, type Clock } from "../time";
import { defaultWorkingHours } from "../workingHours";
import { productName } from "../domain";
import type { Updater, UpdateWatchHost } from "../updates";
import { programVersion } from "../version";
import { createActivityActions } from "./activityActions";
import { createAdvanceActions } from "./advanceActions";
import { createBackupActions } from "./backupActions";
import { createBookingActions } from "./bookingActions";
import { createCashActions } from "./cashActions";
import { createCheckoutActions } from "./checkoutActions";
import { createClosingActions } from "./closingActions";
import { createWriteQueue, guardedGetter, type StoreContext, type StoreLogger } from "./context";
import { createCustomerActions } from "./customerActions";
import { createDebtActions } from "./debtActions";
import { createExpenseActions } from "./expenseActions";
import { createHrActions } from "./hrActions";
import { createNavigationActions } from "./navigationActions";
import { createNewsActions } from "./newsActions";
import { createPartnerActions } from "./partnerActions";
import { createReadActions } from "./readActions";
import { createSettingsActions } from "./settingsActions";
import { createStaffActions } from "./staffActions";
import { createStartupActions } from "./startupActions";
import type { AppState, AppStore } from "./types";
import { createUpdateActions } from "./updateActions";
import { createUserActions } from "./userActions";

export interface AppStoreOptions {
  adapter?: DataAdapter;
  clock?: Clock;
  /** Runs the native commands outside the adapter (wipe, automatic backup, data paths). */
  invoke?: CommandInvoker;
  logger?: StoreLogger;
  /** Start the runtime detection after start-up (default true). */
  backgroundTasks?: boolean;
  /** The native updater (default: the shell's `updater.*` commands). */
  updater?: Updater;
  /** Where the update watch hears its triggers (default: the page's window and document). */
  updateWatchHost?: UpdateWatchHost | null;
}

export type AppStoreApi = StoreApi<AppStore>;

export function initialState(adapter: DataAdapter, clock: Clock): AppState {
  return {
    adapter,
    clock,
    initialized: false,
    initError: null,
    currentUser: null,
    users: [],
    barbers: [],
    serviceCategories: [],
    services: [],
    customers: [],
    appointments: [],
    dayServices: [],
    dayPayments: [],
    currencies: [],
    exchangeRates: [],
    expenseCategories: [],
    openAdvances: [],
    openAdvanceInstallments: [],
    packages: [],
    packageItems: [],
    openDebts: [],
    openPayables: [],
    partners: [],
    currentPage: "dashboard",
    selectedDate: localToday(clock),
    salonName: productName,
    ownerName: "",
    ownerMobile: "",
    ownerWhatsapp: "",
    settingsReads: 0,
    onboardingOpen: false,
    demoOfferOpen: false,
    bookingRequestOpen: false,
    navFocus: null,
    showWalkInOnBoard: false,
    themePref: "system",
    workingHours: defaultWorkingHours.map((day) => ({ ...day })),
    waTemplates: { ...defaultWaTemplates },
    newsItems: [],
    newsUpdatedAt: "",
    newsUnread: false,
    newsOpen: false,
    isPortable: false,
    portableDetected: false,
    appVersion: programVersion,
    updateAvailable: null,
    updateRaw: null,
    updateOpen: false,
    updateChecking: false,
    updateDismissedVersion: "",
    updateFailureKind: null,
    updaterSupport: null,
  };
}

export function createAppStore(options: AppStoreOptions = {}): AppStoreApi {
  const ctx: StoreContext = {
    adapter: options.adapter ?? createAdapter(),
    clock: options.clock ?? systemClock,
    invoke: options.invoke ?? bridgeInvoke,
    logger: options.logger ?? console,
    queue: createWriteQueue(),
    backgroundTasks: options.backgroundTasks ?? true,
    updater: options.updater,
    updateWatchHost: options.updateWatchHost,
  };
  return createStore<AppStore>()((set, get, api) => {
    const a = [set, guardedGetter(get, ctx.queue), api] as const;
    return {
      ...initialState(ctx.adapter, ctx.clock),
      ...createStartupActions(ctx)(...a),
      ...createActivityActions(ctx)(...a),
      ...createCustomerActions(ctx)(...a),
      ...createStaffActions(ctx)(...a),
      ...createHrActions(ctx)(...a),
      ...createUserActions(ctx)(...a),
      ...createNavigationActions(ctx)(...a),
      ...createSettingsActions(ctx)(...a),
      ...createBackupActions(ctx)(...a),
      ...createBookingActions(ctx)(...a),
      ...createCheckoutActions(ctx)(...a),
      ...createCashActions(ctx)(...a),
      ...createDebtActions(ctx)(...a),
      ...createAdvanceActions(ctx)(...a),
      ...createExpenseActions(ctx)(...a),
      ...createClosingActions(ctx)(...a),
      ...createPartnerActions(ctx)(...a),
      ...createReadActions(ctx)(...a),
      ...createNewsActions(ctx)(...a),
      ...createUpdateActions(ctx)(...a),
    };
  });
}
