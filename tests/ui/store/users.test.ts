// Users, login and role checks against the real core; the write queue under double calls.
import { describe, expect, it } from "vitest";
import { hashPin } from "../../../ui/core/pin";
import type { AppStore } from "../../../ui/core/store";
import { useFreshStore } from "../fixtures/store";

const h = useFreshStore();

async function addStaff(role: string, pin: string, username = `${role}-${pin}`) {
  await h.state().addUser({ username, display_name: `موظفة ${pin}`, pin, role });
  const row = (await h.rows("users")).find((u) => u.username === username);
  if (!row) throw new Error("user not written");
  return row;
}

async function loginAs(pin: string) {
  h.state().logout();
  expect(await h.state().login(pin)).toBe(true);
}

describe("login", () => {
  it("logs in the active user whose PIN matches, and nobody for a disabled one", async () => {
    await h.startAsOwner("1234");
    const manager = await addStaff("manager", "2222");
    const reception = await addStaff("reception", "3333");
    await h.state().disableUser(reception.id);

    await loginAs("2222");
    expect(h.state().currentUser?.id).toBe(manager.id);
    h.state().logout();
    expect(await h.state().login("3333")).toBe(false);
    expect(await h.state().login("9999")).toBe(false);
    expect(h.state()).toMatchObject({ currentUser: null, currentPage: "dashboard" });
  });

  it("stores a legacy plain PIN hashed once it logged in", async () => {
    await h.startAsOwner();
    await h.host.invoke("insert_row", {
      collection: "users",
      json: JSON.stringify({ id: "old", username: "old", display_name: "قديمة", pin_hash: "0042", role: "reception", created_at: "t" }),
    });
    await loginAs("0042");
    expect((await h.rows("users")).find((u) => u.id === "old")?.pin_hash).toBe(hashPin("0042"));
    expect(h.state().currentUser?.pin_hash).toBe(hashPin("0042"));
  });
});

describe("the new-booking request", () => {
  it("is raised only for a user who may open appointments, and never outlives a logout", async () => {
    await h.startAsOwner("1234");
    const custom = await addStaff("custom", "4444");
    await h.state().updateUser(custom.id, { allowed_pages: ["customers"] });
    h.state().requestNewBooking();
    expect(h.state()).toMatchObject({ currentPage: "appointments", bookingRequestOpen: true });
    h.state().logout();
    expect(h.state()).toMatchObject({ currentPage: "dashboard", bookingRequestOpen: false, navFocus: null });

    await loginAs("4444");
    h.state().requestNewBooking();
    expect(h.state()).toMatchObject({ currentPage: "dashboard", bookingRequestOpen: false });
  });
});

describe("managing users", () => {
  it("stores the digest of the PIN and logs who added whom", async () => {
    await h.startAsOwner();
    await h.state().addUser({ username: " reem ", display_name: " ريم ", pin: " 5555 ", role: "custom" });
    const row = (await h.rows("users")).find((u) => u.username === "reem");
    expect(row).toMatchObject({ display_name: "ريم", pin_hash: hashPin("5555"), role: "custom", is_active: true, allowed_pages: [] });
    const log = await h.rows("activity_log");
    expect(log.at(-1)).toMatchObject({ action: "add", entity_type: "user", entity_id: row?.id, details: "صاحبة الصالون أضافت المستخدمة ريم" });
  });

  it("keeps the stored PIN when an edit leaves it empty, and hashes a new one", async () => {
    await h.startAsOwner();
    const row = await addStaff("manager", "2222");
    await h.state().updateUser(row.id, { display_name: " ريم ", pin: "" });
    expect((await h.rows("users")).find((u) => u.id === row.id)).toMatchObject({ display_name: "ريم", pin_hash: hashPin("2222") });
    await h.state().updateUser(row.id, { pin: "2323", allowed_pages: ["expenses"] });
    expect((await h.stored("users")).find((u) => u.id === row.id)).toMatchObject({ pin_hash: hashPin("2323"), allowed_pages: '["expenses"]' });
  });

  it.each([
    ["three digits", "123"],
    ["five digits", "12345"],
    ["letters", "12a4"],
    ["Arabic-Indic digits", "١٢٣٤"],
    ["a ready digest", hashPin("1111")],
  ])("refuses a PIN of %s", async (_case, pin) => {
    await h.startAsOwner();
    await expect(h.state().addUser({ username: "x", display_name: "x", pin: pin, role: "reception" })).rejects.toThrow(
      /^PIN_INVALID$/,
    );
    expect(await h.rows("users")).toHaveLength(1);
  });

  it("refuses a PIN that another account holds, active or disabled, also a legacy plain one, as the form does", async () => {
    await h.startAsOwner("1234");
    await expect(addStaff("manager", "1234")).rejects.toThrow(/^PIN_IN_USE$/);
    await h.host.invoke("insert_row", {
      collection: "users",
      json: JSON.stringify({ id: "p", username: "plain", display_name: "p", pin_hash: "8080", role: "reception", created_at: "t" }),
    });
    await expect(addStaff("manager", "8080")).rejects.toThrow(/^PIN_IN_USE$/);

    const gone = await addStaff("reception", "4444");
    await h.state().disableUser(gone.id);
    await expect(addStaff("manager", "4444")).rejects.toThrow(/^PIN_IN_USE$/);
    // Older data can hold two accounts with one PIN: bringing the disabled one back is refused.
    await h.host.invoke("insert_row", {
      collection: "users",
      json: JSON.stringify({ id: "twin", username: "twin", display_name: "t", pin_hash: hashPin("4444"), role: "reception", is_active: 1, created_at: "t" }),
    });
    await expect(h.state().updateUser(gone.id, { is_active: true })).rejects.toThrow(/^PIN_IN_USE$/);
    await expect(h.state().updateUser("twin", { pin: "1234" })).rejects.toThrow(/^PIN_IN_USE$/);
    expect((await h.rows("users")).find((u) => u.id === gone.id)?.is_active).toBe(false);
  });

  it("refuses a username in use and a role that does not exist", async () => {
    await h.startAsOwner();
    await expect(h.state().addUser({ username: " admin ", display_name: "x", pin: "5678", role: "reception" })).rejects.toThrow(
      /^USERNAME_IN_USE$/,
    );
    await expect(h.state().addUser({ username: "y", display_name: "y", pin: "5678", role: "admin" })).rejects.toThrow(
      /^ROLE_INVALID$/,
    );
    expect(await h.rows("users")).toHaveLength(1);
  });
});

describe("the last active owner", () => {
  it("can be neither disabled nor given another role; a second owner can", async () => {
    await h.startAsOwner("1234");
    const ownerId = h.state().currentUser?.id ?? "";
    await expect(h.state().disableUser(ownerId)).rejects.toThrow(/^LAST_OWNER$/);
    await expect(h.state().updateUser(ownerId, { role: "manager" })).rejects.toThrow(/^LAST_OWNER$/);
    await expect(h.state().updateUser(ownerId, { is_active: false })).rejects.toThrow(/^LAST_OWNER$/);

    const second = await addStaff("owner", "5678");
    await h.state().updateUser(second.id, { role: "manager" });
    await h.state().updateUser(second.id, { role: "owner" });
    await h.state().disableUser(second.id);
    await expect(h.state().disableUser(ownerId)).rejects.toThrow(/^LAST_OWNER$/);
    expect((await h.rows("users")).map((u) => [u.role, u.is_active])).toEqual([
      ["owner", true],
      ["owner", false],
    ]);
  });
});

describe("role checks in the actions", () => {
  type Guarded = [name: string, call: (s: AppStore) => Promise<unknown>];
  const ownerOnly: Guarded[] = [
    ["addUser", (s) => s.addUser({ username: "z", display_name: "z", pin: "9090", role: "reception" })],
    ["updateUser", (s) => s.updateUser(s.users[0]?.id ?? "", { display_name: "x" })],
    ["disableUser", (s) => s.disableUser(s.users[0]?.id ?? "")],
    ["importAll", (s) => s.importAll({ data: {} })],
    ["loadDemoScenario", (s) => s.loadDemoScenario()],
    ["closeDemoOffer with the demo", (s) => s.closeDemoOffer(true)],
    ["wipeBusinessData", (s) => s.wipeBusinessData()],
    ["setSalonName", (s) => s.setSalonName("x")],
    ["setOwnerName", (s) => s.setOwnerName("x")],
    ["setOwnerMobile", (s) => s.setOwnerMobile("0944")],
    ["setOwnerWhatsapp", (s) => s.setOwnerWhatsapp("963")],
    ["setShowWalkInOnBoard", (s) => s.setShowWalkInOnBoard(true)],
    ["setWorkingHours", (s) => s.setWorkingHours([])],
    ["setWaTemplate", (s) => s.setWaTemplate("reminder", "x")],
    ["setAutoBackupCount", (s) => s.setAutoBackupCount(5)],
  ];

  it.each(ownerOnly)("%s is refused to a manager and to nobody logged in, and changes nothing", async (_name, call) => {
    await h.startAsOwner("1234");
    await addStaff("manager", "2222");
    const before = await Promise.all([h.rows("users"), h.rows("application_settings"), h.rows("customers")]);

    await loginAs("2222");
    await expect(call(h.state())).rejects.toThrow(/^OWNER_ONLY$/);
    h.state().logout();
    await expect(call(h.state())).rejects.toThrow(/^NOT_LOGGED_IN$/);
    expect(await Promise.all([h.rows("users"), h.rows("application_settings"), h.rows("customers")])).toEqual(before);
  });

  it("judges the logged-in user by her row as last loaded, not by her login", async () => {
    await h.startAsOwner("1234");
    await addStaff("owner", "5678");
    const me = h.state().currentUser?.id ?? "";
    await h.host.invoke("update_row", { collection: "users", id: me, json: JSON.stringify({ role: "manager" }) });
    await h.state().refreshAll();
    await expect(h.state().setSalonName("x")).rejects.toThrow(/^OWNER_ONLY$/);
    await h.host.invoke("update_row", { collection: "users", id: me, json: JSON.stringify({ role: "owner", is_active: 0 }) });
    await h.state().refreshAll();
    await expect(h.state().setSalonName("x")).rejects.toThrow(/^NOT_LOGGED_IN$/);
  });

  it("lets only the owner purge the log, not a manager who reads it", async () => {
    await h.startAsOwner("1234");
    await addStaff("manager", "3333");
    await loginAs("3333");
    await expect(h.state().purgeActivityLog(7)).rejects.toThrow(/^OWNER_ONLY$/);
  });
});

describe("the write queue", () => {
  it("runs a double call one after the other, each on the state the first left", async () => {
    await h.startAsOwner();
    await Promise.all([h.state().addCategory("أ"), h.state().addCategory("ب")]);
    const orders = (await h.rows("service_categories")).filter((c) => c.name === "أ" || c.name === "ب").map((c) => c.sort_order);
    expect(orders).toEqual([8, 9]);
  });

  it("lets only one of two owners disabled at the same moment go", async () => {
    await h.startAsOwner("1234");
    const second = await addStaff("owner", "5678");
    const first = h.state().currentUser?.id ?? "";
    const results = await Promise.allSettled([h.state().disableUser(second.id), h.state().disableUser(first)]);
    expect(results.map((r) => r.status)).toEqual(["fulfilled", "rejected"]);
    expect((await h.rows("users")).filter((u) => u.is_active && u.role === "owner")).toHaveLength(1);
  });

  it("creates one first owner from two quick calls", async () => {
    await h.state().init();
    const answers = await Promise.all([h.state().createFirstOwner("1234"), h.state().createFirstOwner("5678")]);
    expect(answers).toEqual([true, false]);
    expect(await h.rows("users")).toHaveLength(1);
  });

  it("goes on after a refused action", async () => {
    await h.startAsOwner();
    const refused = h.state().addUser({ username: "x", display_name: "x", pin: "1", role: "reception" });
    const next = h.state().addCategory("بعد الرفض");
    await expect(refused).rejects.toThrow("PIN_INVALID");
    await next;
    expect((await h.rows("service_categories")).some((c) => c.name === "بعد الرفض")).toBe(true);
  });
});
