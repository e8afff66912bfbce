// Start-up: the schema, first-run seeding, the legacy-PIN conversion, the loads of every
// collection and of the mirrored settings, and the first owner's creation.
import { walkInCustomerId, walkInCustomerName } from "../domain";
import { hashPin, isPinHash, isValidPin } from "../pin";
import type { CustomerRow, RecordOf } from "../records";
import { newId, nowIso } from "../time";
import type { StoreContext } from "./context";
import { ascendingBy, bySortOrder, newestRates, normalizeBarber, normalizeUser } from "./normalize";
import { refuse } from "./refusals";
import { readDay } from "./residency";
import type { SliceCreator } from "./slice";
import { loadMirroredSettings, missingSeeds, readSettings, seededKeys, settingKeys } from "./settingsTable";
import type { AppState } from "./types";

export interface StartupActions {
  /** The start-up sequence; on failure it records `initError` and may be called again. */
  init(): Promise<void>;
  /** The resident collections, the open rows and the selected day (see `refreshAll` below). */
  refreshAll(): Promise<void>;
  /** The selected day's visits, service rows and payments. */
  refreshAppointments(): Promise<void>;
  /** Creates the first owner with the chosen PIN; false when any user exists already. */
  createFirstOwner(pin: string): Promise<boolean>;
  detectRuntime(): Promise<void>;
}

const seedCurrencies = [
  { code: "SYP", name: "ليرة سورية", symbol: "ل.س", is_base: true },
  { code: "USD", name: "دولار أمريكي", symbol: "$", is_base: false },
  { code: "TRY", name: "ليرة تركية", symbol: "₺", is_base: false },
];

const seedRates: Record<string, number> = { USD: 130, TRY: 2.8 };

const seedServiceCategories = [
  "العناية بالشعر",
  "العناية بالبشرة",
  "الأظافر",
  "المكياج",
  "الحواجب والرموش",
  "إزالة الشعر",
  "العناية بالجسم",
  "العرائس والحنّة",
];

const seedServices: ReadonlyArray<[name: string, category: string, price: number, minutes: number]> = [
  ["قص شعر نسائي", "العناية بالشعر", 500, 45],
  ["سشوار وتمليس", "العناية بالشعر", 400, 30],
  ["تنظيف بشرة عميق", "العناية بالبشرة", 1300, 60],
  ["مناكير", "الأظافر", 400, 25],
  ["مكياج سهرة", "المكياج", 2000, 75],
  ["تنظيف وتصفيف حواجب", "الحواجب والرموش", 250, 20],
  ["حلاوة جسم كامل", "إزالة الشعر", 1000, 60],
  ["مساج جسم", "العناية بالجسم", 1500, 60],
  ["حنّة عروس", "العرائس والحنّة", 1000, 45],
];

const seedExpenseCategories = ["إيجار", "كهرباء وماء", "مواد ومستلزمات", "صيانة", "رواتب وأجور", "تسويق", "أخرى"];

function walkInRecord(ctx: StoreContext): CustomerRow {
  return {
    id: walkInCustomerId,
    name: walkInCustomerName,
    is_vip: false,
    is_archived: false,
    visit_count: 0,
    total_paid: 0,
    created_at: nowIso(ctx.clock),
  };
}

/** A read whose failure is written to the console; the step that needed it is skipped. */
async function orNull<T>(ctx: StoreContext, name: string, read: () => Promise<T>): Promise<T | null> {
  try {
    return await read();
  } catch (error) {
    ctx.logger.error(`seed: ${name} failed`, error);
    return null;
  }
}

/**
 * Fills empty collections on a first run (and repairs a missing walk-in customer). What it needs is
 * read at once; then seven independent steps write what is missing: a failing one is written to the
 * console and the next runs.
 */
export async function seedIfEmpty(ctx: StoreContext): Promise<{ seededServices: boolean }> {
  const { adapter, clock, logger } = ctx;
  let seededServices = false;
  const step = async (name: string, body: () => Promise<void>) => {
    try {
      await body();
    } catch (error) {
      logger.error(`seed: ${name} failed`, error);
    }
  };
  const [walkIn, currencies, rates, categories, services, expenseCategories, settings] = await Promise.all([
    orNull(ctx, "walk_in", () => adapter.getById("customers", walkInCustomerId)),
    orNull(ctx, "currencies", () => adapter.getAll("currencies")),
    orNull(ctx, "exchange_rates", () => adapter.getAll("exchange_rates")),
    orNull(ctx, "service_categories", () => adapter.getAll("service_categories")),
    orNull(ctx, "services", () => adapter.getAll("services")),
    orNull(ctx, "expense_categories", () => adapter.getAll("expense_categories")),
    orNull(ctx, "settings", () => readSettings(adapter, seededKeys)),
  ]);

  if (walkIn === null) {
    await step("walk_in", async () => {
      if (!(await adapter.getById("customers", walkInCustomerId))) await adapter.insert("customers", walkInRecord(ctx));
    });
  }
  let storedCurrencies = currencies;
  if (currencies?.length === 0) {
    await step("currencies", async () => {
      await adapter.bulkInsert(
        "currencies",
        seedCurrencies.map((c) => ({ id: newId(), ...c, created_at: nowIso(clock) })),
      );
      storedCurrencies = await adapter.getAll("currencies");
    });
  }
  if (rates?.length === 0 && storedCurrencies) {
    const known = storedCurrencies;
    await step("exchange_rates", async () => {
      const rows: RecordOf<"exchange_rates">[] = [];
      for (const currency of known) {
        const rate = seedRates[currency.code];
        if (currency.is_base || rate === undefined) continue;
        rows.push({ id: newId(), currency_code: currency.code, rate, created_at: nowIso(clock) });
      }
      if (rows.length > 0) await adapter.bulkInsert("exchange_rates", rows);
    });
  }
  let storedCategories = categories;
  if (categories?.length === 0) {
    await step("service_categories", async () => {
      for (const [sortOrder, name] of seedServiceCategories.entries()) {
        await adapter.insert("service_categories", { id: newId(), name, sort_order: sortOrder, created_at: nowIso(clock) });
      }
      storedCategories = await adapter.getAll("service_categories");
    });
  }
  if (services?.length === 0) {
    const known = storedCategories ?? [];
    await step("services", async () => {
      for (const [name, categoryName, price, minutes] of seedServices) {
        await adapter.insert("services", {
          id: newId(),
          category_id: known.find((c) => c.name === categoryName)?.id,
          name,
          price,
          currency: "SYP",
          duration_minutes: minutes,
          commission_override: null,
          is_active: true,
          created_at: nowIso(clock),
        });
      }
      seededServices = true;
    });
  }
  if (expenseCategories?.length === 0) {
    await step("expense_categories", async () => {
      for (const [sortOrder, name] of seedExpenseCategories.entries()) {
        await adapter.insert("expense_categories", { id: newId(), name, sort_order: sortOrder, created_at: nowIso(clock) });
      }
    });
  }
  if (settings) {
    await step("settings", async () => {
      // Written only where still absent, in one insert: a value set meanwhile (the owner's, or one
      // written before this start-up finished) is kept, never overwritten by its seed.
      const updated_at = new Date().toISOString().slice(0, 19).replace("T", " ");
      const seeds = missingSeeds(settings).map(([key, value]) => ({ key, value, updated_at }));
      if (seeds.length > 0) await adapter.bulkInsert("application_settings", seeds);
    });
  }
  return { seededServices };
}

/** Rewrites every plain stored PIN as its digest; a failing row is skipped. */
export async function migrateLegacyPins(ctx: StoreContext): Promise<void> {
  for (const user of await ctx.adapter.getAll("users")) {
    if (!user.pin_hash || isPinHash(user.pin_hash)) continue;
    try {
      await ctx.adapter.update("users", user.id, { pin_hash: hashPin(user.pin_hash) });
    } catch {
      // The next start tries again; this row keeps logging in with its plain PIN meanwhile.
    }
  }
}

function message(error: unknown): string {
  return error instanceof Error ? error.message : String(error);
}

export const createStartupActions: SliceCreator<StartupActions> = (ctx) => (set, get) => {
  const { adapter, clock } = ctx;
  let running: Promise<void> | null = null;
  // Each full reload gets a number; one that finishes after a later one was applied is dropped,
  // so a slow reload never puts older rows over newer ones.
  let startedReloads = 0;
  let appliedReload = 0;

  /** Puts the walk-in customer back when it is missing; errors are ignored. */
  async function repairWalkIn(customers: CustomerRow[]): Promise<CustomerRow[]> {
    if (customers.some((c) => c.id === walkInCustomerId)) return customers;
    try {
      const row = walkInRecord(ctx);
      await adapter.insert("customers", row);
      return [...customers, row];
    } catch {
      return customers;
    }
  }

  /** Advances with something left to repay, with their installments. */
  async function readOpenAdvances(): Promise<Pick<AppState, "openAdvances" | "openAdvanceInstallments">> {
    const openAdvances = await adapter.selectRows("advances", { where: [["remaining", ">", 0]], order: [["date", "asc"]] });
    const ids = openAdvances.map((a) => a.id);
    const openAdvanceInstallments =
      ids.length === 0
        ? []
        : await adapter.selectRows("advance_installments", { where: [["advance_id", "in", ids]], order: [["due_date", "asc"]] });
    return { openAdvances, openAdvanceInstallments };
  }

  /**
   * Loads what the store holds: the small collections whole, what is still open, and the selected
   * day. Nothing that grows with the years behind the salon is read here.
   */
  async function refreshAll(): Promise<void> {
    const reload = ++startedReloads;
    const date = get().selectedDate;
    const [
      barbers, serviceCategories, services, customers, currencies, exchangeRates, expenseCategories, packages,
      packageItems, users, partners, openDebts, openPayables, advances, day,
    ] = await Promise.all([
      adapter.getAll("barbers"),
      adapter.getAll("service_categories"),
      adapter.getAll("services"),
      adapter.getAll("customers"),
      adapter.getAll("currencies"),
      adapter.getAll("exchange_rates"),
      adapter.getAll("expense_categories"),
      adapter.getAll("packages"),
      adapter.getAll("package_items"),
      adapter.getAll("users"),
      adapter.getAll("partners"),
      adapter.query("debts", { status: "open" }),
      adapter.query("payables", { status: "open" }),
      readOpenAdvances(),
      readDay(adapter, date),
    ]);
    const repairedCustomers = await repairWalkIn(customers);
    if (reload < appliedReload) return;
    appliedReload = reload;
    const next: Partial<AppState> = {
      barbers: barbers.map(normalizeBarber).filter((b) => b.is_active),
      serviceCategories: [...serviceCategories].sort(bySortOrder),
      services: services.filter((s) => s.is_active),
      customers: repairedCustomers,
      currencies,
      exchangeRates: newestRates(exchangeRates),
      expenseCategories: [...expenseCategories].sort(bySortOrder),
      packages: packages.filter((p) => p.is_active),
      packageItems,
      users: users.map(normalizeUser),
      partners,
      openDebts,
      openPayables,
      ...advances,
    };
    // The day may have changed meanwhile; its own reload brings the right visits.
    if (get().selectedDate === date) Object.assign(next, day);
    set(next);
  }

  /** The selected day again (after a change of day or an action on that day). */
  async function refreshAppointments(): Promise<void> {
    const date = get().selectedDate;
    const day = await readDay(adapter, date);
    if (get().selectedDate !== date) return;
    set(day);
  }

  // Outside the desktop shell both commands fail: the report stays undetected, the version built in.
  async function detectRuntime(): Promise<void> {
    try {
      const report = JSON.parse(String(await ctx.invoke("get_data_paths", {}))) as { is_portable?: unknown };
      set({ isPortable: report.is_portable === true || report.is_portable === 1, portableDetected: true });
    } catch {
      set({ portableDetected: false });
    }
    try {
      const version = await ctx.invoke("app.version", {});
      if (typeof version === "string" && version !== "") set({ appVersion: version });
    } catch {
      // An older shell without the version command keeps the built-in text.
    }
  }

  async function runInit(): Promise<void> {
    set({ initError: null });
    try {
      await adapter.initialize();
    } catch (error) {
      set({ initError: message(error) });
      return;
    }
    // The seeding and the PIN conversion touch different tables; each is read in one round.
    await Promise.all([
      (async () => {
        try {
          const { seededServices } = await seedIfEmpty(ctx);
          // Offered until it is answered ("1"): "0" marks an offer made by a start that seeded the
          // data and ended before the owner answered it (before her PIN was even chosen, say).
          let offer = await adapter.getSetting(settingKeys.demoOfferDone);
          if (seededServices && offer === null) {
            await adapter.setSetting(settingKeys.demoOfferDone, "0").catch(() => undefined);
            offer = "0";
          }
          if (offer === "0") set({ demoOfferOpen: true });
        } catch (error) {
          ctx.logger.error("seedIfEmpty failed:", error);
        }
      })(),
      migrateLegacyPins(ctx).catch((error: unknown) => ctx.logger.error("migrateLegacyPins failed:", error)),
    ]);
    // The login screen needs only the accounts and the settings, so it shows as soon as they are
    // read; the salon's collections load while the PIN is typed, and a login, queued behind this
    // start, waits for them. A load that fails brings the splash back with its reason.
    try {
      const [users, settings] = await Promise.all([
        adapter.getAll("users"),
        loadMirroredSettings(adapter, get()),
        get().loadNewsCache(),
      ]);
      set({ ...settings, users: users.map(normalizeUser), initialized: true });
      await refreshAll();
    } catch (error) {
      set({ initialized: false, initError: message(error) });
      return;
    }
    if (ctx.backgroundTasks) {
      // The remembered update waits for the running version; the check and the watch need neither.
      void detectRuntime()
        .then(() => get().detectUpdater())
        .then(() => get().rehydrateUpdate())
        .catch(() => undefined);
      void get().fetchNews().catch(() => undefined);
      void get().checkForUpdates(false).catch(() => undefined);
      get().startUpdateWatch();
    }
  }

  return {
    init() {
      if (running) return running;
      if (get().initialized) return Promise.resolve();
      running = ctx.queue.run(runInit).finally(() => {
        running = null;
      });
      return running;
    },
    refreshAll,
    refreshAppointments,
    detectRuntime,
    createFirstOwner: (pin) =>
      ctx.queue.run(async () => {
        if (!isValidPin(pin)) refuse("PIN_INVALID");
        if ((await adapter.getAll("users")).length > 0) return false;
        const owner = {
          id: newId(),
          username: "admin",
          display_name: "صاحبة الصالون",
          pin_hash: hashPin(pin),
          role: "owner",
          is_active: true,
          created_at: nowIso(clock),
        };
        await adapter.insert("users", owner);
        await refreshAll();
        set({ currentUser: get().users.find((u) => u.id === owner.id) ?? owner });
        await get().logActivity("login", "user", owner.id, owner.display_name);
        return true;
      }),
  };
};

