// Start-up against the real core: the first-run seeds, a second start, the first owner, legacy
// PINs, the walk-in repair, and a failing start that the splash can retry.
import { execFileSync } from "node:child_process";
import { describe, expect, it, vi } from "vitest";
import { DesktopAdapter } from "../../../ui/core/adapter";
import { walkInCustomerId } from "../../../ui/core/domain";
import { hashPin } from "../../../ui/core/pin";
import { createAppStore } from "../../../ui/core/store";
import { defaultWaTemplates } from "../../../ui/core/templates";
import { useFreshStore } from "../fixtures/store";

const h = useFreshStore();

function sqlite(db: string, sql: string): void {
  execFileSync("sqlite3", [db, sql]);
}

describe("first run", () => {
  it("seeds exactly the starting data and no user", async () => {
    await h.state().init();

    const currencies = await h.rows("currencies");
    expect(currencies.map((c) => [c.code, c.name, c.symbol, c.is_base])).toEqual([
      ["SYP", "ليرة سورية", "ل.س", true],
      ["USD", "دولار أمريكي", "$", false],
      ["TRY", "ليرة تركية", "₺", false],
    ]);
    const rates = await h.rows("exchange_rates");
    expect(rates.map((r) => [r.currency_code, r.rate, r.set_by])).toEqual([
      ["USD", 130, null],
      ["TRY", 2.8, null],
    ]);
    const categories = await h.rows("service_categories");
    expect(categories.map((c) => [c.sort_order, c.name])).toEqual([
      [0, "العناية بالشعر"],
      [1, "العناية بالبشرة"],
      [2, "الأظافر"],
      [3, "المكياج"],
      [4, "الحواجب والرموش"],
      [5, "إزالة الشعر"],
      [6, "العناية بالجسم"],
      [7, "العرائس والحنّة"],
    ]);
    const categoryOf = new Map(categories.map((c) => [c.id, c.name]));
    const services = await h.rows("services");
    expect(services.map((s) => [s.name, categoryOf.get(s.category_id ?? ""), s.price, s.duration_minutes])).toEqual([
      ["قص شعر نسائي", "العناية بالشعر", 500, 45],
      ["سشوار وتمليس", "العناية بالشعر", 400, 30],
      ["تنظيف بشرة عميق", "العناية بالبشرة", 1300, 60],
      ["مناكير", "الأظافر", 400, 25],
      ["مكياج سهرة", "المكياج", 2000, 75],
      ["تنظيف وتصفيف حواجب", "الحواجب والرموش", 250, 20],
      ["حلاوة جسم كامل", "إزالة الشعر", 1000, 60],
      ["مساج جسم", "العناية بالجسم", 1500, 60],
      ["حنّة عروس", "العرائس والحنّة", 1000, 45],
    ]);
    expect(services.every((s) => s.currency === "SYP" && s.is_active === true && s.commission_override === null)).toBe(true);
    expect((await h.rows("expense_categories")).map((c) => c.name)).toEqual([
      "إيجار", "كهرباء وماء", "مواد ومستلزمات", "صيانة", "رواتب وأجور", "تسويق", "أخرى",
    ]);
    const settings = await h.rows("application_settings");
    expect(settings.filter((s) => !s.key.startsWith("mig_")).map((s) => [s.key, s.value])).toEqual([
      ["salon_name", "سورفان برو"],
      ["default_currency", "SYP"],
      ["pref_theme", "system"],
      ["demo_offer_done", "0"],
    ]);
    expect((await h.rows("customers")).map((c) => c.id)).toEqual(["walk_in"]);
    expect(await h.rows("users")).toEqual([]);

    const state = h.state();
    expect(state).toMatchObject({ initialized: true, initError: null, demoOfferOpen: true, currentUser: null });
    expect(state.services).toHaveLength(9);
    expect(state.exchangeRates.map((r) => r.currency_code).sort()).toEqual(["TRY", "USD"]);
    expect(state.waTemplates).toEqual(defaultWaTemplates);
    expect(state.selectedDate).toBe("2025-03-01");
    expect(h.logged).toEqual([]);
  });

  it("changes nothing on a second start, and offers the demo until it is answered", async () => {
    await h.state().init();
    const before = await Promise.all([h.rows("currencies"), h.rows("services"), h.rows("application_settings")]);

    // The first start ended before the offer was answered: the next one offers it again.
    const again = h.restart();
    await again.getState().init();
    expect(await Promise.all([h.rows("currencies"), h.rows("services"), h.rows("application_settings")])).toEqual(before);
    expect(again.getState()).toMatchObject({ initialized: true, demoOfferOpen: true });
    await again.getState().closeDemoOffer(false);

    const answered = h.restart();
    await answered.getState().init();
    expect(answered.getState()).toMatchObject({ initialized: true, demoOfferOpen: false });
  });

  it("creates the first owner from her chosen PIN, logs her in, and only once", async () => {
    await h.state().init();
    expect(await h.state().createFirstOwner("4826")).toBe(true);

    const [owner] = await h.rows("users");
    expect(owner).toMatchObject({
      username: "admin",
      display_name: "صاحبة الصالون",
      role: "owner",
      is_active: true,
      pin_hash: hashPin("4826"),
      created_at: "2025-03-01T09:15:00.000Z",
    });
    expect(h.state().currentUser?.id).toBe(owner?.id);
    const log = await h.rows("activity_log");
    expect(log.map((r) => [r.action, r.entity_type, r.entity_id, r.details, r.user_name])).toEqual([
      ["login", "user", owner?.id, "صاحبة الصالون", "صاحبة الصالون"],
    ]);

    expect(await h.state().createFirstOwner("1111")).toBe(false);
    expect(await h.rows("users")).toHaveLength(1);
    await expect(h.restart().getState().createFirstOwner("12")).rejects.toThrow("PIN_INVALID");
  });

  it("converts a legacy plain PIN at start, which still logs in", async () => {
    await h.host.invoke("init_db");
    await h.host.invoke("bulk_insert", {
      collection: "users",
      json: JSON.stringify([
        { id: "u1", username: "old", display_name: "قديمة", pin_hash: "0042", role: "owner", created_at: "t" },
        { id: "u2", username: "new", display_name: "حديثة", pin_hash: hashPin("7777"), role: "manager", created_at: "t" },
      ]),
    });
    await h.state().init();

    const users = await h.rows("users");
    expect(users.map((u) => u.pin_hash)).toEqual([hashPin("0042"), hashPin("7777")]);
    expect(await h.state().login("0042")).toBe(true);
    expect(h.state().currentUser?.id).toBe("u1");
  });

  it("puts a deleted walk-in customer back on the next reload", async () => {
    await h.state().init();
    await h.host.invoke("delete_row", { collection: "customers", id: "walk_in" });
    await h.state().refreshAll();
    const [walkIn] = await h.rows("customers");
    expect(walkIn).toMatchObject({ id: "walk_in", name: "زبونة غير دائمة", visit_count: 0, total_paid: 0 });
    expect(h.state().customers.map((c) => c.id)).toEqual(["walk_in"]);
  });
});

describe("the first start's settings", () => {
  it("keeps a value stored after they were read and before the seeds are written", async () => {
    let written = false;
    const invoke = async <T,>(cmd: string, args?: Record<string, unknown>): Promise<T> => {
      const answer = await h.host.invoke<T>(cmd, args);
      if (!written && cmd === "select_rows" && args?.collection === "application_settings") {
        written = true;
        await h.host.invoke("set_setting", { key: "salon_name", value: "صالون الياسمين" });
      }
      return answer;
    };
    const store = createAppStore({ adapter: new DesktopAdapter(invoke), invoke, clock: h.clock, logger: { error: () => undefined }, backgroundTasks: false });

    await store.getState().init();
    expect(written).toBe(true);
    const stored = new DesktopAdapter(h.host.invoke);
    expect(await stored.getSetting("salon_name")).toBe("صالون الياسمين");
    expect(await stored.getSetting("default_currency")).toBe("SYP");
  });
});

describe("the login screen", () => {
  it("shows once the accounts are read, while the salon's rows still load, and a login waits for them", async () => {
    await h.startAsOwner("1234");
    let release = () => {};
    const held = new Promise<void>((resolve) => (release = resolve));
    const invoke = async <T,>(cmd: string, args?: Record<string, unknown>): Promise<T> => {
      if (cmd === "get_all" && args?.collection === "customers") await held;
      return h.host.invoke<T>(cmd, args);
    };
    const store = createAppStore({
      adapter: new DesktopAdapter(invoke),
      invoke,
      clock: h.clock,
      logger: { error: () => undefined },
      backgroundTasks: false,
    });

    const started = store.getState().init();
    await vi.waitFor(() => expect(store.getState().initialized).toBe(true));
    expect(store.getState().users.map((u) => u.role)).toEqual(["owner"]);
    expect(store.getState().customers).toEqual([]);
    expect(store.getState().init()).toBe(started);

    const login = store.getState().login("1234");
    release();
    expect(await login).toBe(true);
    expect(store.getState().customers.map((c) => c.id)).toContain(walkInCustomerId);
    await started;
  });
});

describe("a start that fails", () => {
  it("records why init_db failed, and a retry succeeds once the cause is gone", async () => {
    await h.host.invoke("init_db");
    // A file brought up to date runs its steps once; counting it back to 0 replays them over the view.
    sqlite(h.host.dbPath, "DROP TABLE leaves; CREATE VIEW leaves AS SELECT 1 AS id; PRAGMA user_version = 0;");

    await h.state().init();
    expect(h.state()).toMatchObject({ initialized: false, initError: "views may not be indexed" });
    expect(await h.rows("currencies")).toEqual([]);

    sqlite(h.host.dbPath, "DROP VIEW leaves;");
    await h.state().init();
    expect(h.state()).toMatchObject({ initialized: true, initError: null });
  });

  it("records a failing first load", async () => {
    await h.host.invoke("init_db");
    sqlite(h.host.dbPath, "DROP TABLE partners; CREATE VIEW partners AS SELECT * FROM missing_table;");

    await h.state().init();
    expect(h.state()).toMatchObject({ initialized: false, initError: "no such table: main.missing_table" });
  });
});

describe("reloads", () => {
  it("keeps only active barbers, normalised, and the newest rate of each currency", async () => {
    await h.state().init();
    await h.host.invoke("bulk_insert", {
      collection: "barbers",
      json: JSON.stringify([
        { id: "b1", name: "هبة", work_days: [1, 2], week_start_day: 0, pay_model: "", created_at: "t" },
        { id: "b2", name: "لمى", is_active: 0, created_at: "t" },
      ]),
    });
    await h.host.invoke("insert_row", {
      collection: "exchange_rates",
      json: JSON.stringify({ id: "r9", currency_code: "USD", rate: 135, created_at: "2099-01-01T00:00:00.000Z" }),
    });
    await h.state().refreshAll();

    expect(h.state().barbers).toEqual([
      expect.objectContaining({ id: "b1", is_active: true, work_days: [1, 2], week_start_day: 0, pay_model: "commission" }),
    ]);
    expect(h.state().exchangeRates.find((r) => r.currency_code === "USD")?.rate).toBe(135);
  });

  it("loads the appointments of the selected day only, and reloads on a change of day", async () => {
    await h.state().init();
    const at = (id: string, date: string, start: string) => ({
      id, customer_id: "walk_in", date, start_time: start, duration_minutes: 30, status: "booked", created_at: "t",
    });
    await h.host.invoke("bulk_insert", {
      collection: "appointments",
      json: JSON.stringify([at("x2", "2025-03-01", "11:00"), at("x1", "2025-03-01", "09:30"), at("y", "2025-03-02", "10:00")]),
    });
    await h.state().refreshAll();
    expect(h.state().appointments.map((a) => a.id)).toEqual(["x1", "x2"]);

    await h.state().setSelectedDate("2025-03-02");
    expect(h.state().appointments.map((a) => a.id)).toEqual(["y"]);
  });
});

describe("what the store holds", () => {
  it("loads the open debts, payables and advances, and the selected day's rows, never the history", async () => {
    await h.state().init();
    const put = (collection: string, row: Record<string, unknown>) =>
      h.host.invoke("insert_row", { collection, json: JSON.stringify({ created_at: "t", ...row }) });
    const visit = (id: string, date: string) => ({ id, customer_id: "walk_in", date, start_time: "10:00", duration_minutes: 30, status: "completed" });
    const service = (await h.rows("services"))[0]?.id;
    await put("barbers", { id: "b1", name: "هبة" });
    await put("appointments", visit("v1", "2025-03-01"));
    await put("appointments", visit("old", "2024-03-01"));
    await put("appointment_services", { id: "s1", appointment_id: "v1", service_id: service, price_at_time: 500, commission_rate: 0, commission_amount: 0 });
    await put("appointment_services", { id: "s0", appointment_id: "old", service_id: service, price_at_time: 500, commission_rate: 0, commission_amount: 0 });
    await put("payments", { id: "p1", appointment_id: "v1", amount: 500, amount_syp: 500 });
    await put("payments", { id: "p0", appointment_id: "old", amount: 500, amount_syp: 500 });
    await put("debts", { id: "d1", customer_id: "walk_in", amount: 100, amount_syp: 100, date: "2025-03-01" });
    await put("debts", { id: "d0", customer_id: "walk_in", amount: 100, amount_syp: 100, paid_amount: 100, status: "paid", date: "2024-03-01" });
    await put("payables", { id: "q0", party_name: "مورد", amount: 5, amount_syp: 5, paid_amount: 5, status: "paid", date: "2024-03-01" });
    await put("advances", { id: "a1", barber_id: "b1", amount: 300, amount_syp: 300, remaining: 100, date: "2025-02-01", deduction_type: "installments", installments_count: 3 });
    await put("advances", { id: "a0", barber_id: "b1", amount: 300, amount_syp: 300, remaining: 0, date: "2024-02-01", deduction_type: "full", installments_count: 1 });
    await put("advance_installments", { id: "i1", advance_id: "a1", amount: 100, due_date: "2025-03-08" });
    await put("advance_installments", { id: "i0", advance_id: "a0", amount: 300, due_date: "2024-02-08", paid: 1 });

    await h.state().refreshAll();
    const s = h.state();
    const ids = (rows: { id: string }[]) => rows.map((r) => r.id);
    expect([s.appointments, s.dayServices, s.dayPayments, s.openDebts, s.openPayables, s.openAdvances, s.openAdvanceInstallments].map(ids)).toEqual([
      ["v1"], ["s1"], ["p1"], ["d1"], [], ["a1"], ["i1"],
    ]);

    await h.state().setSelectedDate("2024-03-01");
    expect([h.state().appointments, h.state().dayServices, h.state().dayPayments].map(ids)).toEqual([["old"], ["s0"], ["p0"]]);
  });

  it("reads again after an action only the rows it changed", async () => {
    await h.startAsOwner();
    await h.state().addCustomer({ name: "سلمى" });
    const customer = h.state().customers.find((c) => c.name === "سلمى")?.id ?? "";
    const visit = await h.state().addQuickService({ customer_id: customer, services: [] });
    // Written behind the store's back: a full reload would bring it, a re-read of the changed rows does not.
    await h.host.invoke("insert_row", { collection: "barbers", json: JSON.stringify({ id: "late", name: "رنا", created_at: "t" }) });

    await h.state().completeAppointment({ appointment_id: visit.id, discount: 0, payments: [{ amount: 0, currency: "SYP", exchange_rate: 1, method: "cash" }] });
    const s = h.state();
    expect(s.appointments.find((a) => a.id === visit.id)?.status).toBe("completed");
    expect(s.dayPayments.map((p) => p.appointment_id)).toEqual([visit.id]);
    expect(s.customers.find((c) => c.id === customer)).toMatchObject({ visit_count: 1, last_visit: "2025-03-01" });
    expect(s.barbers.map((b) => b.id)).not.toContain("late");
  });
});

describe("runtime detection", () => {
  it("shows the version the program was built as before the shell is asked", async () => {
    expect(h.state().appVersion).toBe(await h.host.invoke("app.version"));
  });

  it("reads the data-paths report and the running version from the shell", async () => {
    await h.state().init();
    await h.state().detectRuntime();
    expect(h.state()).toMatchObject({ portableDetected: true, isPortable: false });
    const version = await h.host.invoke("app.version").catch(() => "");
    expect(h.state().appVersion).toBe(typeof version === "string" && version !== "" ? version : "1.3.0");
  });
});
