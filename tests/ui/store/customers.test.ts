// Customers against the real core: the guarded deletions and their reasons, bulk deletions,
// archiving, imports, and the customer-list export and re-import.
import { readFileSync } from "node:fs";
import path from "node:path";
import { describe, expect, it } from "vitest";
import { buildCustomersFile, customersFileText, parseCustomersFile } from "../../../ui/core/customersFile";
import { exportCustomersFile } from "../../../ui/core/customersExport";
import { customerDeletionReasons } from "../../../ui/frame/kit";
import { useFreshStore } from "../fixtures/store";

const h = useFreshStore();

async function addCustomers(...names: string[]): Promise<string[]> {
  const ids: string[] = [];
  for (const name of names) ids.push((await h.state().addCustomer({ name })).id);
  return ids;
}

async function link(customerId: string, kind: "appointment" | "debt", extra: Record<string, unknown> = {}) {
  const id = `${kind}-${customerId}`;
  const record =
    kind === "appointment"
      ? { id, customer_id: customerId, date: "2025-01-05", start_time: "10:00", duration_minutes: 30, status: "booked", created_at: "t", ...extra }
      : { id, customer_id: customerId, amount: 100, amount_syp: 100, date: "2025-01-05", created_at: "t", ...extra };
  await h.host.invoke("insert_row", { collection: kind === "appointment" ? "appointments" : "debts", json: JSON.stringify(record) });
}

describe("deleting one customer", () => {
  it.each([
    ["the walk-in customer", "walk_in", null, "WALK_IN_PROTECTED"],
    ["a customer with a cancelled appointment", "c", "appointment", "CUSTOMER_HAS_APPOINTMENTS"],
    ["a customer with only a paid debt", "c", "debt", "CUSTOMER_HAS_DEBTS"],
  ] as const)("refuses %s with its code and keeps the row", async (_case, who, linked, code) => {
    await h.startAsOwner();
    const [id] = who === "walk_in" ? ["walk_in"] : await addCustomers("سلمى");
    if (linked) await link(id ?? "", linked, linked === "appointment" ? { status: "cancelled" } : { status: "paid", paid_amount: 100 });
    // A refusal whose code has its Arabic line (it used to answer {ok: false, reason}).
    await expect(h.state().deleteCustomer(id ?? "")).rejects.toMatchObject({ code });
    expect(customerDeletionReasons[code]).toMatch(/لا يمكن/);
    expect((await h.rows("customers")).some((c) => c.id === id)).toBe(true);
  });

  it("deletes a free customer and logs her name", async () => {
    await h.startAsOwner();
    const [id] = await addCustomers("سلمى");
    await h.state().deleteCustomer(id ?? "");
    expect((await h.rows("customers")).map((c) => c.id)).toEqual(["walk_in"]);
    expect((await h.rows("activity_log")).at(-1)).toMatchObject({ action: "delete", entity_type: "customer", entity_id: id, details: "سلمى" });
  });
});

describe("who may delete", () => {
  it.each([
    ["manager", "2222", { one: "ok", bulk: "OWNER_ONLY" }],
    ["reception", "3333", { one: "ACCESS_DENIED", bulk: "OWNER_ONLY" }],
    ["custom", "4444", { one: "ACCESS_DENIED", bulk: "OWNER_ONLY" }],
  ] as const)("a %s deletes one customer only when the page allows it, never in bulk", async (role, pin, expected) => {
    await h.startAsOwner();
    await h.state().addUser({ username: role, display_name: role, pin: pin, role, allowed_pages: ["customers"] });
    const [id] = await addCustomers("سلمى");
    h.state().logout();
    expect(await h.state().login(pin)).toBe(true);
    const one = h.state().deleteCustomer(id ?? "").then(() => "ok", (e: Error) => e.message);
    expect(await one).toBe(expected.one);
    await expect(h.state().deleteAllFreeCustomers()).rejects.toThrow(expected.bulk);
    await expect(h.state().deleteCustomersByIds([id ?? ""])).rejects.toThrow(expected.bulk);
    expect((await h.rows("customers")).length).toBe(expected.one === "ok" ? 1 : 2);
  });
});

describe("bulk deletions", () => {
  it("deletes every free customer and keeps the linked ones and the walk-in", async () => {
    await h.startAsOwner();
    const ids = await addCustomers("1", "2", "3", "4", "5", "6", "7", "8", "9");
    await link(ids[0] ?? "", "appointment");
    await link(ids[1] ?? "", "appointment", { date: "2024-12-31", status: "completed" });
    await link(ids[2] ?? "", "debt");
    await link("walk_in", "appointment");
    await h.state().refreshAll();

    expect(await h.state().deleteAllFreeCustomers()).toEqual({ deleted: 6, kept: 4 });
    expect((await h.rows("customers")).map((c) => c.id).sort()).toEqual(["walk_in", ...ids.slice(0, 3)].sort());
    expect(await h.state().deleteAllFreeCustomers()).toEqual({ deleted: 0, kept: 4 });
    const deletions = (await h.rows("activity_log")).filter((r) => r.action === "delete");
    expect(deletions.map((r) => [r.entity_type, r.entity_id, r.details])).toEqual([["customer", null, "حذف دفعة: 6 زبونة"]]);
  });

  it("deletes the chosen ids that are free and counts the others as skipped", async () => {
    await h.startAsOwner();
    const [a, b, c] = await addCustomers("أ", "ب", "ج");
    await link(b ?? "", "debt");
    expect(await h.state().deleteCustomersByIds([a ?? "", b ?? "", "walk_in"])).toEqual({ deleted: 1, skipped: 2 });
    expect(await h.state().deleteCustomersByIds(["walk_in"])).toEqual({ deleted: 0, skipped: 1 });
    expect((await h.rows("customers")).map((r) => r.id).sort()).toEqual(["walk_in", b, c].sort());
    expect((await h.rows("activity_log")).at(-1)?.details).toBe("حذف مخصص: 1 زبونة");
  });
});

describe("archiving", () => {
  it("archives with the trimmed reason and time, and unarchives", async () => {
    await h.startAsOwner();
    const [id] = await addCustomers("سلمى");
    await h.state().archiveCustomer(id ?? "", "  انتقلت ");
    expect((await h.rows("customers")).find((c) => c.id === id)).toMatchObject({
      is_archived: true,
      archive_reason: "انتقلت",
      archived_at: "2025-03-01T09:15:00.000Z",
    });
    await h.state().unarchiveCustomer(id ?? "");
    expect((await h.rows("customers")).find((c) => c.id === id)).toMatchObject({ is_archived: false, archive_reason: "", archived_at: "" });
    const log = (await h.rows("activity_log")).slice(-2);
    expect(log.map((r) => [r.action, r.entity_id, r.details])).toEqual([
      ["archive", id, "سلمى"],
      ["unarchive", id, "سلمى"],
    ]);
  });

  it("leaves the walk-in customer untouched", async () => {
    await h.startAsOwner();
    const before = await h.rows("customers");
    await h.state().archiveCustomer("walk_in", "x");
    expect(await h.rows("customers")).toEqual(before);
  });
});

describe("phones in Arabic-script digits", () => {
  it("are stored with Latin digits when a customer is added, edited or imported", async () => {
    await h.startAsOwner();
    const added = await h.state().addCustomer({ name: "سلمى", phone: "٠٩٤٤ ١٢٣ ٤٥٦", whatsapp: "۹۶۳۹۴۴۱۲۳۴۵۶" });
    const edited = await h.state().addCustomer({ name: "هند" });
    await h.state().updateCustomer(edited.id, { phone: "+٩٦٣ ٩٥٥ ٠٠٠ ١١١" });
    await h.state().importCustomers([{ name: "ريم", phone: " ٠٩٣٣٠٠٠٠٠٠ " }]);
    const stored = new Map((await h.rows("customers")).map((c) => [c.name, [c.phone, c.whatsapp]]));
    expect([stored.get("سلمى"), stored.get("هند"), stored.get("ريم")]).toEqual([
      ["0944 123 456", "963944123456"],
      ["+963 955 000 111", null],
      ["0933000000", null],
    ]);
    expect(h.state().customers.find((c) => c.id === added.id)?.phone).toBe("0944 123 456");
  });

  it("are stored with Latin digits for a barber and for the owner's mobile and WhatsApp", async () => {
    await h.startAsOwner();
    await h.state().addBarber({ name: "هبة", phone: "٠٩٤ ٤١٢-٣٤٥٦", commission_rate: 40, is_active: true });
    const barber = (await h.rows("barbers")).find((b) => b.name === "هبة");
    await h.state().addBarber({ name: "لمى", commission_rate: 40, is_active: true });
    const other = (await h.rows("barbers")).find((b) => b.name === "لمى");
    await h.state().updateBarber(other?.id ?? "", { phone: "۰۹۳۳ ۰۰۰ ۱۱۱" });
    await h.state().setOwnerMobile(" ٠٩٤٤ ١٢٣ ٤٥٦ ");
    await h.state().setOwnerWhatsapp("٩٦٣٩٤٤١٢٣٤٥٦");
    const phones = new Map((await h.rows("barbers")).map((b) => [b.id, b.phone]));
    expect([phones.get(barber?.id ?? ""), phones.get(other?.id ?? "")]).toEqual(["094 412-3456", "0933 000 111"]);
    expect([await h.setting("owner_mobile"), await h.setting("owner_whatsapp")]).toEqual(["0944 123 456", "963944123456"]);
    expect(h.state().ownerMobile).toBe("0944 123 456");
  });
});

describe("import and the customer-list file", () => {
  it("imports trimmed entries, leaving out blank fields and a VIP flag that is not true", async () => {
    await h.startAsOwner();
    expect(await h.state().importCustomers([])).toBe(0);
    const n = await h.state().importCustomers([
      { name: " ريم ", phone: "   ", email: " r@x.sy ", is_vip: 1 },
      { name: "هند", whatsapp: 963944, is_vip: true },
    ]);
    expect(n).toBe(2);
    const rows = (await h.rows("customers")).filter((c) => c.id !== "walk_in");
    expect(rows.map((c) => [c.name, c.phone, c.email, c.whatsapp, c.is_vip, c.visit_count])).toEqual([
      ["ريم", null, "r@x.sy", null, false, 0],
      ["هند", null, null, "963944", true, 0],
    ]);
    expect((await h.rows("activity_log")).at(-1)?.details).toBe("استيراد دفعة: 2 زبونة");
  });

  it("exports the list and brings it back into an empty salon", async () => {
    await h.startAsOwner();
    await h.state().importCustomers([
      { name: "ريم", phone: "0933", birthday: "1990-05-01", is_vip: true },
      { name: "هند", notes: "تفضّل الصباح" },
    ]);
    const file = await h.state().exportCustomers();
    expect(file.count).toBe(2);
    expect((await h.rows("activity_log")).at(-1)?.details).toBe("تصدير قائمة الزبونات: 2 زبونة");

    const reading = parseCustomersFile(customersFileText(file));
    if (!reading.ok) throw new Error(reading.reason);
    await h.state().deleteAllFreeCustomers();
    await h.state().importCustomers(reading.customers);
    const back = buildCustomersFile(await h.rows("customers"), file.exported_at);
    expect(back).toEqual(file);
  });
});

describe("exporting to a file", () => {
  it("writes the list where the save dialog says, under the proposed name, or nothing when cancelled", async () => {
    await h.startAsOwner();
    await h.state().importCustomers([{ name: "ريم", phone: "0933" }]);
    const target = path.join(h.host.dataHome, "list.json");
    const invoke = (cmd: string, args: Record<string, unknown>) => h.host.invoke(cmd, args);

    await h.host.invoke("devhost_answer_dialog", { json: JSON.stringify(target) });
    expect(await exportCustomersFile(h.store, invoke)).toBe(target);
    const reading = parseCustomersFile(readFileSync(target, "utf8"));
    expect(reading).toEqual({ ok: true, customers: [{ name: "ريم", phone: "0933" }], count: 1 });
    const records = JSON.parse(await h.host.invoke<string>("devhost_records")) as { dialogs: unknown[] };
    expect(JSON.stringify(records.dialogs)).toContain("sorvane-pro-customers-2025-03-01-12-15.json");

    await h.host.invoke("devhost_answer_dialog", { json: "null" });
    expect(await exportCustomersFile(h.store, invoke)).toBeNull();
  });
});
