// The data adapter over the real native core: one command per method, JSON text both ways.
import { beforeAll, describe, expect, it } from "vitest";
import { DesktopAdapter } from "../../ui/core/adapter";
import type { CollectionName } from "../../ui/core/collections";
import { idsPerRead, maxRowsPerRead } from "../../ui/core/readParts";
import { useDevhost } from "./fixtures/devhost";

const host = useDevhost();
const adapter = new DesktopAdapter();

beforeAll(async () => {
  await adapter.initialize();
});

function appointment(id: string, date: string) {
  return { id, customer_id: "walk_in", date, start_time: "10:00", duration_minutes: 30, status: "booked", created_at: "t" };
}

describe("DesktopAdapter", () => {
  it("reads a collection as parsed rows", async () => {
    const rows = await adapter.getAll("customers");
    expect(rows.map((r) => r.id)).toEqual(["walk_in"]);
    expect(await adapter.getAll("cash_transactions")).toEqual([]);
  });

  it("refuses a collection outside the list before calling anything", async () => {
    const calls: string[] = [];
    const watched = new DesktopAdapter(async (cmd, args) => {
      calls.push(cmd);
      return host.invoke(cmd, args);
    });
    await expect(watched.getAll("settings" as CollectionName)).rejects.toThrow(/^Collection not allowed: settings$/);
    await expect(watched.insert("nope" as CollectionName, {})).rejects.toThrow("Collection not allowed: nope");
    expect(calls).toEqual([]);
  });

  it("sends only the keys that have a value, so an update leaves the others alone", async () => {
    await adapter.insert("appointments", { ...appointment("a1", "2025-03-01"), notes: "keep me" });
    await adapter.update("appointments", "a1", { notes: undefined, status: "cancelled" });
    const [row] = await adapter.query("appointments", { id: "a1" });
    expect(row).toMatchObject({ notes: "keep me", status: "cancelled" });
    await adapter.update("appointments", "a1", { notes: null });
    expect((await adapter.getById("appointments", "a1"))?.notes).toBeNull();
  });

  it("answers a setting's value text, and null for a key never written", async () => {
    expect(await adapter.getSetting("salon_name")).toBeNull();
    await adapter.setSetting("salon_name", 'صالون "لمى"');
    expect(await adapter.getSetting("salon_name")).toBe('صالون "لمى"');
    expect(await adapter.getById("application_settings", "salon_name")).toBe('صالون "لمى"');
    expect(await adapter.getById("customers", "missing")).toBeNull();
  });

  it("counts the appointments of each date within the range", async () => {
    await adapter.bulkInsert("appointments", [
      appointment("m1", "2025-04-01"),
      appointment("m2", "2025-04-30"),
      appointment("m3", "2025-04-30"),
      appointment("m4", "2025-05-01"),
    ]);
    expect(await adapter.getAppointmentDateCounts("2025-04-01", "2025-04-30")).toEqual({ "2025-04-01": 1, "2025-04-30": 2 });
    await adapter.bulkDelete("appointments", ["m1", "m2", "m3", "m4"]);
    expect(await adapter.getAppointmentDateCounts("2025-04-01", "2025-05-31")).toEqual({});
  });

  it("decodes flags to booleans and JSON-text lists to lists, and encodes them on the way back", async () => {
    await adapter.insert("barbers", { id: "b1", name: "هبة", commission_rate: 40, work_days: [1, 2], is_active: true, created_at: "t" });
    await adapter.insert("debts", {
      id: "d1", customer_id: "walk_in", amount: 5, currency: "SYP", exchange_rate: 1, amount_syp: 5, paid_amount: 0,
      exchange_diff_syp: 0, barber_shares: [{ barber_id: "b1", amount: 2 }], status: "open", date: "2025-03-01", created_at: "t",
    });
    // A list whose stored text cannot be read comes back as null, never as the text.
    await host.invoke("insert_row", { collection: "barbers", json: JSON.stringify({ id: "b2", name: "لمى", commission_rate: 0, work_days: "oops", is_active: 0, created_at: "t" }) });
    const stored = JSON.parse(await host.invoke<string>("get_all", { collection: "barbers" })) as Record<string, unknown>[];
    expect(stored.map((r) => [r.is_active, r.work_days])).toEqual([[1, "[1,2]"], [0, "oops"]]);

    const decoded = (await adapter.getAll("barbers")).map((r) => [r.is_active, r.work_days]);
    expect(decoded).toEqual([[true, [1, 2]], [false, null]]);
    expect((await adapter.getById("barbers", "b2"))?.is_active).toBe(false);
    expect((await adapter.query("barbers", { is_active: true })).map((r) => r.id)).toEqual(["b1"]);
    expect((await adapter.getById("debts", "d1"))?.barber_shares).toEqual([{ barber_id: "b1", amount: 2 }]);
    // The backup's reader keeps the stored form.
    expect((await adapter.getAllStored("barbers")).map((r) => r.work_days)).toEqual(["[1,2]", "oops"]);
    await adapter.bulkDelete("barbers", ["b1", "b2"]);
    await adapter.delete("debts", "d1");
  });

  it("passes a failing command's message through unchanged", async () => {
    await expect(adapter.insert("customers", { id: "x", name: "n", bogus: 1 } as never)).rejects.toThrow(/bogus/);
  });

  it("reads within the core's bounds: a page of the rows one read may answer, and a part of ids", async () => {
    await expect(adapter.selectRows("customers", { limit: maxRowsPerRead })).resolves.toHaveLength(1);
    await expect(adapter.selectRows("customers", { limit: maxRowsPerRead + 1 })).rejects.toThrow(/limit/);
    const ids = Array.from({ length: idsPerRead }, (_, i) => `c${i}`);
    await expect(adapter.selectRows("customers", { where: [["id", "in", ["walk_in", ...ids]], ["name", "!=", ""]] })).resolves.toHaveLength(1);
  });
});
