// Staff, services, packages, HR records, settings and the activity log against the real core.
import { describe, expect, it } from "vitest";
import { useFreshStore } from "../fixtures/store";

const h = useFreshStore();

async function addBarber(name: string): Promise<string> {
  await h.state().addBarber({ name, commission_rate: 40, work_days: [0, 1, 2], is_active: true });
  const row = (await h.rows("barbers")).find((b) => b.name === name);
  if (!row) throw new Error("barber not written");
  return row.id;
}

describe("barbers and services", () => {
  it("stores a barber's work days as a list and deactivates instead of deleting", async () => {
    await h.startAsOwner();
    const id = await addBarber("هبة");
    expect((await h.stored("barbers"))[0]).toMatchObject({ work_days: "[0,1,2]", created_at: "2025-03-01T09:15:00.000Z" });
    expect(h.state().barbers[0]?.work_days).toEqual([0, 1, 2]);
    await h.state().deleteBarber(id);
    expect((await h.rows("barbers"))[0]?.is_active).toBe(false);
    expect(h.state().barbers).toEqual([]);

    const service = h.state().services[0];
    await h.state().deleteService(service?.id ?? "");
    expect(h.state().services).toHaveLength(8);
    expect((await h.rows("services")).find((s) => s.id === service?.id)?.is_active).toBe(false);
  });
});

describe("packages", () => {
  it("keeps a foreign price beside its SYP value, and clears it when the package turns to SYP", async () => {
    await h.startAsOwner();
    const [first, second, third] = h.state().services.map((s) => s.id);
    await h.state().addPackage({
      name: "باقة العروس",
      price: 20,
      currency: "USD",
      exchange_rate: 130,
      duration_minutes: 120,
      service_ids: [first ?? "", second ?? ""],
    });
    const [pkg] = await h.rows("packages");
    expect(pkg).toMatchObject({ name: "باقة العروس", price: 2600, currency: "USD", orig_amount: 20, exchange_rate: 130, is_active: true });

    await h.state().updatePackage(pkg?.id ?? "", {
      name: "باقة العروس",
      price: 3000,
      currency: "SYP",
      exchange_rate: 130,
      duration_minutes: 90,
      service_ids: [third ?? ""],
    });
    expect((await h.rows("packages"))[0]).toMatchObject({ price: 3000, currency: "SYP", orig_amount: null, exchange_rate: 1 });
    expect((await h.rows("package_items")).map((i) => i.service_id)).toEqual([third]);

    await h.state().deletePackage(pkg?.id ?? "");
    expect(await h.rows("package_items")).toEqual([]);
    expect((await h.rows("packages"))[0]?.is_active).toBe(false);
    expect(h.state().packages).toEqual([]);
  });

  it("rounds a foreign price at its exact decimal value", async () => {
    await h.startAsOwner();
    await h.state().addPackage({ name: "ليرات", price: 11.25, currency: "TRY", exchange_rate: 2.8, duration_minutes: 30, service_ids: [] });
    expect((await h.rows("packages"))[0]).toMatchObject({ price: 32, orig_amount: 11.25 });
  });
});

describe("HR", () => {
  it("replaces the day's attendance of the listed barbers only", async () => {
    await h.startAsOwner();
    const [a, b, c] = [await addBarber("أ"), await addBarber("ب"), await addBarber("ج")];
    const day = "2025-03-01";
    await h.state().saveAttendanceDay(day, [
      { barber_id: a, status: "present", check_in: "09:00" },
      { barber_id: b, status: "late" },
      { barber_id: c, status: "absent", notes: "مريضة" },
    ]);
    await h.state().saveAttendanceDay("2025-02-28", [{ barber_id: a, status: "present" }]);
    await h.state().saveAttendanceDay(day, [
      { barber_id: a, status: "leave_paid", check_in: "", notes: "" },
      { barber_id: b, status: "present", check_out: "17:00" },
    ]);

    const rows = (await h.rows("attendance")).filter((r) => r.date === day);
    const byBarber = new Map(rows.map((r) => [r.barber_id, r]));
    expect(rows).toHaveLength(3);
    expect(byBarber.get(a)).toMatchObject({ status: "leave_paid", check_in: null, notes: null, created_by: h.state().currentUser?.id });
    expect(byBarber.get(b)).toMatchObject({ status: "present", check_out: "17:00" });
    expect(byBarber.get(c)).toMatchObject({ status: "absent", notes: "مريضة" });
    expect((await h.rows("attendance")).filter((r) => r.date !== day)).toHaveLength(1);
    const log = (await h.rows("activity_log")).filter((r) => r.entity_type === "attendance");
    expect(log.at(-1)).toMatchObject({ action: "update", entity_id: day, details: `تسجيل دوام ${day}` });
  });

  it("protects a reward written by a debt repayment and deletes a hand-entered one", async () => {
    await h.startAsOwner();
    const barber = await addBarber("هبة");
    await h.state().addAdjustment({ barber_id: barber, kind: "reward", amount: 500, reason: "يد", date: "2025-03-01" });
    await h.host.invoke("insert_row", {
      collection: "pay_adjustments",
      json: JSON.stringify({ id: "derived", barber_id: barber, kind: "reward", amount: 54, date: "2025-03-01", ref_type: "debt", ref_id: "d1", created_at: "t" }),
    });
    await h.state().refreshAll();
    const manual = (await h.rows("pay_adjustments")).find((p) => p.id !== "derived");

    await expect(h.state().deleteAdjustment("derived")).rejects.toThrow(/^DERIVED_ADJUSTMENT_PROTECTED$/);
    await h.state().deleteAdjustment(manual?.id ?? "");
    expect((await h.rows("pay_adjustments")).map((p) => p.id)).toEqual(["derived"]);
  });

  it("adds and deletes leaves", async () => {
    await h.startAsOwner();
    const barber = await addBarber("هبة");
    await h.state().addLeave({ barber_id: barber, kind: "paid", from_date: "2025-03-02", to_date: "2025-03-04", days: 3 });
    const [leave] = await h.rows("leaves");
    expect(leave).toMatchObject({ days: 3, created_by: h.state().currentUser?.id });
    await h.state().deleteLeave(leave?.id ?? "");
    expect(await h.rows("leaves")).toEqual([]);
  });

  // هبة has 20-22 December. A leave sharing a day with it would count that day twice
  // (20-22 and 21-23 gave 6 days used where she was away 4).
  it.each<[string, string, string, boolean]>([
    ["overlaps its end", "2025-12-21", "2025-12-23", false],
    ["lies inside it", "2025-12-21", "2025-12-21", false],
    ["covers it", "2025-12-19", "2025-12-24", false],
    ["starts the day after", "2025-12-23", "2025-12-24", true],
    ["ends the day before", "2025-12-18", "2025-12-19", true],
  ])("a second leave that %s is %s", async (_name, from, to, accepted) => {
    await h.startAsOwner();
    const barber = await addBarber("هبة");
    const other = await addBarber("لمى");
    await h.state().addLeave({ barber_id: barber, kind: "paid", from_date: "2025-12-20", to_date: "2025-12-22", days: 3 });
    const first = (await h.rows("leaves"))[0];
    const days = Math.round((Date.parse(to) - Date.parse(from)) / 86400000) + 1;
    const second = h.state().addLeave({ barber_id: barber, kind: "unpaid", from_date: from, to_date: to, days });
    if (accepted) await expect(second).resolves.toBeUndefined();
    else await expect(second).rejects.toMatchObject({ code: "LEAVE_OVERLAPS", detail: { leave_id: first?.id, from_date: "2025-12-20", to_date: "2025-12-22" } });
    // Another barber's leave on the same days is hers alone.
    await h.state().addLeave({ barber_id: other, kind: "paid", from_date: "2025-12-21", to_date: "2025-12-23", days: 3 });
    const hers = (await h.rows("leaves")).filter((l) => l.barber_id === barber);
    expect(hers.reduce((sum, l) => sum + l.days, 0)).toBe(accepted ? 3 + days : 3);
  });

  it("keeps rewards, penalties and leaves from a reception user, deletions too", async () => {
    await h.startAsOwner("1234");
    const barber = await addBarber("هبة");
    await h.state().addAdjustment({ barber_id: barber, kind: "reward", amount: 500, date: "2025-03-01" });
    await h.state().addLeave({ barber_id: barber, kind: "unpaid", from_date: "2025-03-02", to_date: "2025-03-02", days: 1 });
    const [reward] = await h.rows("pay_adjustments");
    const [leave] = await h.rows("leaves");
    await h.state().addUser({ username: "r", display_name: "استقبال", pin: "2222", role: "reception" });
    h.state().logout();
    expect(await h.state().login("2222")).toBe(true);

    await expect(h.state().deleteAdjustment(reward?.id ?? "")).rejects.toThrow(/^ACCESS_DENIED$/);
    await expect(h.state().deleteLeave(leave?.id ?? "")).rejects.toThrow(/^ACCESS_DENIED$/);
    expect(await h.rows("pay_adjustments")).toHaveLength(1);
    expect(await h.rows("leaves")).toHaveLength(1);
    // The sheet is open to reception.
    await h.state().saveAttendanceDay("2025-03-01", [{ barber_id: barber, status: "late", check_in: "10:00" }]);
    expect(await h.rows("attendance")).toMatchObject([{ barber_id: barber, status: "late" }]);
  });
});

describe("settings the store mirrors", () => {
  it("writes each setting and mirrors it, with the salon name falling back to the product name", async () => {
    await h.startAsOwner();
    const s = () => h.state();
    await s().setSalonName("   ");
    await s().setOwnerName(" أم خالد ");
    await s().setShowWalkInOnBoard(true);
    await s().setThemePref("sepia");
    await s().setWaTemplate("feedback", "");
    await s().setWorkingHours([{ closed: false, open: "soon", close: "18:00" }, ...Array(6).fill({ closed: true })]);

    expect(await Promise.all(["salon_name", "owner_name", "show_walk_in_on_board", "pref_theme", "wa_template_feedback"].map(h.setting))).toEqual([
      "سورفان برو", "أم خالد", "1", "system", "",
    ]);
    const week = JSON.parse((await h.setting("salon_working_hours")) ?? "[]") as unknown[];
    expect(week[0]).toEqual({ closed: false, open: "09:00", close: "18:00" });
    expect(week[6]).toEqual({ closed: true, open: "09:00", close: "21:00" });
    expect(s()).toMatchObject({ salonName: "سورفان برو", ownerName: "أم خالد", showWalkInOnBoard: true, themePref: "system" });
    expect(s().waTemplates.feedback).toBe("");

    // A later start reads the same values, an empty template staying empty.
    const again = h.restart();
    await again.getState().init();
    expect(again.getState()).toMatchObject({ ownerName: "أم خالد", showWalkInOnBoard: true, workingHours: s().workingHours });
    expect(again.getState().waTemplates.feedback).toBe("");
  });

  it("records the onboarding and the demo offer declined", async () => {
    await h.startAsOwner();
    h.state().openOnboarding();
    await h.state().finishOnboarding();
    await h.state().closeDemoOffer(false);
    expect(await Promise.all([h.setting("onboarding_done"), h.setting("demo_offer_done")])).toEqual(["1", "1"]);
    expect(h.state()).toMatchObject({ onboardingOpen: false, demoOfferOpen: false });
  });
});

describe("navigation", () => {
  it("hands a focus to the page it opens and clears it on the next plain page change", async () => {
    await h.startAsOwner();
    h.state().navigateTo("customer_statement", { kind: "customer_statement", customerId: "c1" });
    expect(h.state()).toMatchObject({ currentPage: "customer_statement", navFocus: { customerId: "c1" } });
    h.state().setPage("debts");
    expect(h.state().navFocus).toBeNull();
    h.state().requestNewBooking();
    expect(h.state()).toMatchObject({ currentPage: "appointments", bookingRequestOpen: true });
    h.state().consumeBookingRequest();
    expect(h.state().bookingRequestOpen).toBe(false);
  });
});

describe("the activity log", () => {
  it("purges the rows older than the cut-off and logs the purge", async () => {
    await h.startAsOwner();
    const old = (id: string, at: string) => ({ id, action: "login", entity_type: "user", created_at: at });
    await h.host.invoke("bulk_insert", {
      collection: "activity_log",
      json: JSON.stringify([old("o1", "2025-01-01T00:00:00.000Z"), old("o2", "2025-01-29T09:14:59.999Z"), old("k1", "2025-01-29T09:15:00.000Z")]),
    });
    await h.state().refreshAll();

    expect(await h.state().purgeActivityLog(31)).toBe(2);
    const rows = await h.rows("activity_log");
    expect(rows.map((r) => r.id)).not.toContain("o1");
    expect(rows.map((r) => r.id)).toContain("k1");
    expect(rows.at(-1)).toMatchObject({ action: "delete", entity_type: "system", details: "تنظيف سجل العمليات: حذف 2 عملية أقدم من 31 يوماً" });
    expect(await h.state().purgeActivityLog(31)).toBe(0);
  });

  it("purges by its condition natively with its own row: no list of ids goes through the page", async () => {
    await h.startAsOwner();
    const old = Array.from({ length: 5 }, (_, i) => ({ id: `o${i}`, action: "login", entity_type: "user", created_at: `2025-01-0${i + 1}T00:00:00.000Z` }));
    await h.host.invoke("bulk_insert", { collection: "activity_log", json: JSON.stringify(old) });

    const batches: number[] = [];
    const adapter = h.state().adapter;
    const apply = adapter.applyWrites.bind(adapter);
    adapter.applyWrites = (writes) => {
      batches.push(writes.length);
      return apply(writes);
    };
    try {
      expect(await h.state().purgeActivityLog(7)).toBe(5);
    } finally {
      adapter.applyWrites = apply;
    }
    expect(batches).toEqual([]);
    const rows = await h.rows("activity_log");
    expect(rows.filter((r) => r.id.startsWith("o"))).toEqual([]);
    expect(rows.at(-1)).toMatchObject({ details: "تنظيف سجل العمليات: حذف 5 عملية أقدم من 7 يوماً" });
    await expect(h.state().purgeActivityLog(0)).rejects.toThrow(/^INVALID_DAYS$/);
  });
});
