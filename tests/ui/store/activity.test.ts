// The activity-log rows that the actions write, read back from the core: exact action, entity,
// entity id and details, signed by the logged-in user; and the actions that write none.
import { describe, expect, it } from "vitest";
import type { AppStore } from "../../../ui/core/store";
import { expectOnlyActivityRowAt, useFreshStore, type ExpectedActivityRow } from "../fixtures/store";

const h = useFreshStore();

type Step = (s: () => AppStore) => Promise<unknown>;

const addSalma: Step = (s) => s().addCustomer({ name: "سلمى" });
const salmaId = () => h.state().customers.find((c) => c.name === "سلمى")?.id;
const addPackage: Step = (s) =>
  s().addPackage({ name: "باقة", price: 1000, currency: "SYP", exchange_rate: 1, duration_minutes: 60, service_ids: [] });
const packageId = () => h.state().packages[0]?.id;
// The id of a row an action deleted, noted before it went.
let deletedId: string | undefined;

interface Case {
  name: string;
  setup?: Step;
  act: Step;
  row: ExpectedActivityRow;
}

const cases: Case[] = [
  {
    name: "addUser",
    act: (s) => s().addUser({ username: "reem", display_name: "ريم", pin: "5555", role: "reception" }),
    row: { action: "add", entity_type: "user", entity_id: () => h.state().users.find((u) => u.username === "reem")?.id, details: "صاحبة الصالون أضافت المستخدمة ريم" },
  },
  {
    name: "login",
    act: (s) => s().login("1234"),
    row: { action: "login", entity_type: "user", entity_id: () => h.state().currentUser?.id, details: "صاحبة الصالون" },
  },
  {
    name: "saveAttendanceDay",
    act: (s) => s().saveAttendanceDay("2025-03-01", []),
    row: { action: "update", entity_type: "attendance", entity_id: () => "2025-03-01", details: "تسجيل دوام 2025-03-01" },
  },
  { name: "addPackage", act: addPackage, row: { action: "create", entity_type: "package", entity_id: packageId, details: "باقة" } },
  {
    name: "updatePackage",
    setup: addPackage,
    act: (s) => s().updatePackage(packageId() ?? "", { name: "باقة ذهبية", price: 5, currency: "USD", exchange_rate: 130, duration_minutes: 60, service_ids: [] }),
    row: { action: "update", entity_type: "package", entity_id: packageId, details: "باقة ذهبية" },
  },
  {
    name: "deletePackage",
    setup: addPackage,
    act: async (s) => {
      deletedId = packageId();
      await s().deletePackage(deletedId ?? "");
    },
    row: { action: "delete", entity_type: "package", entity_id: () => deletedId, details: null },
  },
  {
    name: "importCustomers",
    act: (s) => s().importCustomers([{ name: "أ" }, { name: "ب" }, { name: "ج" }]),
    row: { action: "import", entity_type: "customer", entity_id: null, details: "استيراد دفعة: 3 زبونة" },
  },
  {
    name: "deleteCustomer",
    setup: addSalma,
    act: async (s) => {
      deletedId = salmaId();
      await s().deleteCustomer(deletedId ?? "");
    },
    row: { action: "delete", entity_type: "customer", entity_id: () => deletedId, details: "سلمى" },
  },
  {
    name: "deleteAllFreeCustomers",
    setup: addSalma,
    act: (s) => s().deleteAllFreeCustomers(),
    row: { action: "delete", entity_type: "customer", entity_id: null, details: "حذف دفعة: 1 زبونة" },
  },
  {
    name: "deleteCustomersByIds",
    setup: addSalma,
    act: (s) => s().deleteCustomersByIds([salmaId() ?? ""]),
    row: { action: "delete", entity_type: "customer", entity_id: null, details: "حذف مخصص: 1 زبونة" },
  },
  {
    name: "archiveCustomer",
    setup: addSalma,
    act: (s) => s().archiveCustomer(salmaId() ?? ""),
    row: { action: "archive", entity_type: "customer", entity_id: salmaId, details: "سلمى" },
  },
  {
    name: "unarchiveCustomer",
    setup: addSalma,
    act: (s) => s().unarchiveCustomer(salmaId() ?? ""),
    row: { action: "unarchive", entity_type: "customer", entity_id: salmaId, details: "سلمى" },
  },
  {
    name: "exportCustomers",
    setup: addSalma,
    act: (s) => s().exportCustomers(),
    row: { action: "export", entity_type: "customer", entity_id: null, details: "تصدير قائمة الزبونات: 1 زبونة" },
  },
  { name: "exportAll", act: (s) => s().exportAll(), row: { action: "backup", entity_type: "system", entity_id: null, details: null } },
  {
    name: "importAll",
    act: async (s) => s().importAll((await h.state().exportAll()).data),
    row: { action: "restore", entity_type: "system", entity_id: null, details: null },
  },
  {
    name: "wipeBusinessData",
    act: (s) => s().wipeBusinessData(),
    row: { action: "wipe", entity_type: "system", entity_id: null, details: "تصفير بيانات العمل" },
  },
];

describe("activity rows", () => {
  for (const c of cases) {
    it(c.name, async () => {
      await h.startAsOwner("1234");
      await c.setup?.(h.state);
      h.clock.advance(60_000);
      await c.act(h.state);

      const owner = (await h.rows("users")).find((u) => u.role === "owner");
      const logged = await expectOnlyActivityRowAt(h, "2025-03-01T09:16:00.000Z", owner?.id, c.row);
    });
  }
});

describe("actions that write no activity row", () => {
  it.each<[string, Step]>([
    ["addCustomer", addSalma],
    ["updateCustomer", (s) => s().updateCustomer("walk_in", { notes: "x" })],
    ["addBarber", (s) => s().addBarber({ name: "هبة", commission_rate: 0, is_active: true })],
    ["addService", (s) => s().addService({ name: "صبغة", price: 900, currency: "SYP", duration_minutes: 60, is_active: true })],
    ["addCategory", (s) => s().addCategory("جديدة")],
    ["updateUser", (s) => s().updateUser(s().users[0]?.id ?? "", { display_name: "المالكة" })],
    ["setSalonName", (s) => s().setSalonName("صالون لمى")],
    ["setWaTemplate", (s) => s().setWaTemplate("reminder", "x")],
    ["logout", async (s) => s().logout()],
  ])("%s", async (_name, act) => {
    await h.startAsOwner("1234");
    const before = await h.rows("activity_log");
    await act(h.state);
    expect(await h.rows("activity_log")).toEqual(before);
  });
});
