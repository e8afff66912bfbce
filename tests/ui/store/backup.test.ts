// The whole data set in and out against the real core: full backup and restore, the demo salon,
// the wipe and the automatic backup, with the session and mirrored settings after each.
import { mkdirSync, mkdtempSync, readdirSync, readFileSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { describe, expect, it } from "vitest";
import { allowedCollections } from "../../../ui/core/collections";
import { hashPin } from "../../../ui/core/pin";
import { autoBackupKeep, type BackupFile } from "../../../ui/core/store";
import { useFreshStore } from "../fixtures/store";

// A small demo salon, taken two days before the tests' today.
const resourceDir = mkdtempSync(path.join(tmpdir(), "sorvane-demo-"));
writeFileSync(
  path.join(resourceDir, "aleppo-demo.json"),
  JSON.stringify({
    exported_at: "2025-02-27T10:00:00.000Z",
    data: {
      users: [{ id: "demo-owner", username: "demo", display_name: "ديمو", pin_hash: hashPin("0000"), role: "owner", created_at: "2025-02-27T10:00:00.000Z" }],
      customers: [
        { id: "walk_in", name: "زبونة غير دائمة", visit_count: 0, total_paid: 0, created_at: "2025-02-27T10:00:00.000Z" },
        { id: "demo-c1", name: "نور", visit_count: 3, total_paid: 4500, last_visit: "2025-02-26", created_at: "2025-02-01T10:00:00.000Z" },
      ],
      activity_log: [{ id: "demo-a1", action: "login", entity_type: "user", created_at: "2025-02-27T08:00:00.000Z" }],
      application_settings: [{ key: "salon_name", value: "صالون حلب" }],
    },
  }),
);

const h = useFreshStore({ extraArgs: ["--resource-dir", resourceDir, "--today", "2025-03-01"] });

async function everything(): Promise<Record<string, unknown[]>> {
  const data: Record<string, unknown[]> = {};
  for (const collection of allowedCollections) data[collection] = await h.stored(collection);
  return data;
}

/** A salon with a little of everything. */
async function someSalon(): Promise<void> {
  await h.startAsOwner("1234");
  await h.state().importCustomers([{ name: "ريم", phone: "0933" }, { name: "هند" }]);
  await h.state().addBarber({ name: "هبة", commission_rate: 40, work_days: [1, 2], is_active: true });
  await h.state().setOwnerName("أم خالد");
}

describe("exportAll", () => {
  it("reads all 26 collections in their order and logs the backup after reading", async () => {
    await h.startAsOwner();
    const file = await h.state().exportAll();
    expect(Object.keys(file)).toEqual(["app", "version", "exported_at", "data"]);
    expect(file).toMatchObject({ app: "sorvane-pro", version: 1, exported_at: "2025-03-01T09:15:00.000Z" });
    expect(Object.keys(file.data)).toEqual([...allowedCollections]);
    expect(file.data.application_settings?.map((s) => s.key)).toContain("salon_name");
    expect(file.data.activity_log?.map((r) => r.action)).toEqual(["login"]);
    expect((await h.rows("activity_log")).map((r) => [r.action, r.entity_type, r.details])).toEqual([
      ["login", "user", "صاحبة الصالون"],
      ["backup", "system", null],
    ]);
  });
});

describe("importAll", () => {
  it("brings back exactly the exported data, plus its own restore row", async () => {
    await someSalon();
    const file: BackupFile = JSON.parse(JSON.stringify(await h.state().exportAll()));

    await h.state().deleteAllFreeCustomers();
    await h.state().addCategory("بعد النسخة");
    await h.state().setOwnerName("غيرها");
    await h.state().importAll(file);

    const now = await everything();
    const restoreRow = now.activity_log?.at(-1);
    expect(restoreRow).toMatchObject({ action: "restore", entity_type: "system", details: null });
    // The backup's own row was written after the reading, so the file does not hold it.
    expect(now.activity_log).not.toContainEqual(expect.objectContaining({ action: "backup" }));
    expect({ ...now, activity_log: now.activity_log?.slice(0, -1) }).toEqual(file.data);
    expect(h.state().ownerName).toBe("أم خالد");
    expect(h.state().currentUser?.username).toBe("admin");
  });

  it("restores a bare data object the same way as a whole file", async () => {
    await someSalon();
    const { data } = await h.state().exportAll();
    await h.state().addCategory("بعد النسخة");
    await h.state().importAll(data);
    expect((await h.rows("service_categories")).map((c) => c.name)).not.toContain("بعد النسخة");
    expect((await h.rows("customers")).filter((c) => c.id !== "walk_in").map((c) => c.name)).toEqual(["ريم", "هند"]);
  });

  it("shows the product's name, not the previous salon's, when the restored data has none", async () => {
    await someSalon();
    await h.state().setSalonName("صالون ريم");
    const { data } = await h.state().exportAll();
    await h.state().importAll({ ...data, application_settings: data.application_settings?.filter((row) => row.key !== "salon_name") });
    expect(await h.setting("salon_name")).toBeNull();
    expect(h.state().salonName).toBe("سورفان برو");
  });

  it.each([
    ["the same account, still active", (id: string) => ({ id }), true],
    ["another id with the same username", () => ({ id: "other-id" }), false],
    ["the same account, disabled", (id: string) => ({ id, is_active: 0 }), false],
  ])("continues the session only for %s", async (_case, owner, stays) => {
    await h.startAsOwner("1234");
    const me = h.state().currentUser;
    const { data } = await h.state().exportAll();
    const users = [
      { ...me, is_active: 1, allowed_pages: null, ...owner(me?.id ?? "") },
      { id: "second", username: "boss", display_name: "مالكة أخرى", pin_hash: hashPin("9999"), role: "owner", created_at: "t" },
    ];
    h.state().setPage("customers");
    await h.state().importAll({ ...data, users });

    expect(h.state().currentUser?.id ?? null).toBe(stays ? me?.id : null);
    expect(h.state().currentPage).toBe(stays ? "customers" : "dashboard");
  });

  it("refuses a broken backup with the core's message, changes nothing and logs nothing", async () => {
    await someSalon();
    const before = await everything();
    await expect(h.state().importAll({ data: { customers: [["not", "a row"]] } })).rejects.toThrow("Expected JSON object");
    expect(await everything()).toEqual(before);
  });
});

describe("the demo salon", () => {
  it("replaces the data but keeps the users and the session, and logs the load", async () => {
    await someSalon();
    const users = await h.rows("users");
    await h.state().loadDemoScenario();

    expect(await h.rows("users")).toEqual(users);
    expect(h.state().currentUser?.id).toBe(users[0]?.id);
    expect((await h.rows("customers")).find((c) => c.id === "demo-c1")?.last_visit).toBe("2025-02-28");
    expect((await h.rows("activity_log")).map((r) => [r.id.startsWith("demo-") ? r.id : r.action, r.details])).toEqual([
      ["demo-a1", null],
      ["restore", "تحميل سيناريو حلب التجريبي"],
    ]);
    // The demo's settings replace the salon's, and the state mirrors them at once.
    expect(h.state()).toMatchObject({ salonName: "صالون حلب", ownerName: "" });
  });

  it("answers the first-run offer by loading the demo first", async () => {
    await h.startAsOwner();
    expect(h.state().demoOfferOpen).toBe(true);
    await h.state().closeDemoOffer(true);
    expect((await h.rows("customers")).map((c) => c.id)).toContain("demo-c1");
    expect(await h.setting("demo_offer_done")).toBe("1");
    expect(h.state().demoOfferOpen).toBe(false);
  });
});

describe("wiping business data", () => {
  it("empties the business tables, keeps users and settings, reloads and logs the wipe", async () => {
    await someSalon();
    // A setting changed under the store's feet shows once the wipe has re-read them.
    await h.host.invoke("set_setting", { key: "owner_name", value: "من القرص" });
    const [users, settings] = await Promise.all([h.rows("users"), h.rows("application_settings")]);
    await h.state().wipeBusinessData();

    expect((await h.rows("customers")).map((c) => c.id)).toEqual(["walk_in"]);
    expect(await h.rows("barbers")).toEqual([]);
    expect(await h.rows("users")).toEqual(users);
    expect(await h.rows("application_settings")).toEqual(settings);
    expect((await h.rows("activity_log")).map((r) => [r.action, r.entity_type, r.details])).toEqual([
      ["wipe", "system", "تصفير بيانات العمل"],
    ]);
    expect(h.state()).toMatchObject({ barbers: [], services: [], ownerName: "من القرص" });
    expect(h.state().currentUser?.id).toBe(users[0]?.id);
  });
});

describe("the automatic backup", () => {
  it.each([
    [null, 7],
    ["", 7],
    ["abc", 7],
    ["0", 7],
    ["-4", 7],
    ["1", 3],
    ["3.6", 4],
    ["12", 12],
    ["31", 30],
  ])("keeps %j as %d backups", (setting, keep) => {
    expect(autoBackupKeep(setting)).toBe(keep);
  });

  it("writes the full backup as compact JSON and prunes to the number the setting asks for", async () => {
    await someSalon();
    const folder = path.join(h.host.dataHome, "com.orventa.sorvane-pro", "Backups");
    mkdirSync(folder, { recursive: true });
    const older = [1, 2, 3, 4].map((n) => `sorvane_pro_backup_${1_700_000_000_000 + n}.json`);
    for (const name of older) writeFileSync(path.join(folder, name), "{}");
    // 4 is the nearest whole number to 3.6, within 3..30.
    await h.host.invoke("set_setting", { key: "auto_backup_count", value: "3.6" });
    expect(await h.state().saveAutoBackup()).toBe(4);

    const names = readdirSync(folder).sort();
    expect(names).toHaveLength(4);
    expect(names.slice(0, 3)).toEqual(older.slice(1));
    const newest = names[3] ?? "";
    expect(newest).toMatch(/^sorvane_pro_backup_\d+\.json$/);
    const text = readFileSync(path.join(folder, newest), "utf8");
    expect(text).not.toContain("\n");
    const file = JSON.parse(text) as BackupFile;
    expect(file.data.customers?.map((c) => c.name)).toContain("ريم");
  });
});

describe("after the database was moved, until the restart", () => {
  it("still backs up, exports and logs in, though no activity row can be written", async () => {
    await someSalon();
    const target = mkdtempSync(path.join(tmpdir(), "sorvane-moved-"));
    await h.host.invoke("move_database", { newDir: target });
    const logBefore = await h.rows("activity_log");
    await expect(h.state().addCustomer({ name: "منى" })).rejects.toThrow("أعيدي تشغيل البرنامج");

    expect((await h.state().exportAll()).data.customers?.map((c) => c.name)).toContain("ريم");
    expect((await h.state().exportCustomers()).count).toBeGreaterThan(0);
    expect(await h.state().saveAutoBackup()).toBe(1);
    h.state().logout();
    expect(await h.state().login("1234")).toBe(true);

    expect(await h.rows("activity_log")).toEqual(logBefore);
    expect(h.logged.length).toBeGreaterThan(0);
  });
});
