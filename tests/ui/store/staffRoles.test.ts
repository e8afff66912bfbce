// Which roles may change staff, catalogue and HR records: the store refuses the others, whatever
// screen or script calls the action.
import { describe, expect, it } from "vitest";
import type { AppStore } from "../../../ui/core/store";
import { useFreshStore } from "../fixtures/store";

const h = useFreshStore();

type Act = (s: AppStore, barberId: string) => Promise<void>;

const acts: Record<string, Act> = {
  addBarber: (s) => s.addBarber({ name: "جديدة", commission_rate: 40, is_active: true }),
  deleteBarber: (s, id) => s.deleteBarber(id),
  addService: (s) => s.addService({ name: "خدمة", price: 100, currency: "SYP", duration_minutes: 30, is_active: true }),
  addCategory: (s) => s.addCategory("فئة"),
  addPackage: (s) => s.addPackage({ name: "باقة", price: 1, currency: "SYP", exchange_rate: 1, duration_minutes: 60, service_ids: [] }),
  saveAttendanceDay: (s, id) => s.saveAttendanceDay("2025-03-01", [{ barber_id: id, status: "present" }]),
  addAdjustment: (s, id) => s.addAdjustment({ barber_id: id, kind: "reward", amount: 5, date: "2025-03-01" }),
  addLeave: (s, id) => s.addLeave({ barber_id: id, kind: "paid", from_date: "2025-03-01", to_date: "2025-03-01", days: 1 }),
};

describe("staff, catalogue and HR actions by role", () => {
  // reception opens appointments, customers and HR; a custom user here opens HR alone.
  it.each<[string, string, string[]]>([
    ["manager", "manager", []],
    ["reception", "reception", ["addBarber", "deleteBarber", "addService", "addCategory", "addPackage", "addAdjustment", "addLeave"]],
    ["custom with HR only", "custom", ["addBarber", "deleteBarber", "addService", "addCategory", "addPackage", "addAdjustment", "addLeave"]],
  ])("%s", async (_case, role, refused) => {
    await h.startAsOwner("1234");
    await h.state().addBarber({ name: "هبة", commission_rate: 40, is_active: true });
    const barberId = h.state().barbers[0]?.id ?? "";
    await h.state().addUser({ username: "u", display_name: "موظفة", pin: "2222", role, allowed_pages: ["hr"] });
    h.state().logout();
    expect(await h.state().login("2222")).toBe(true);

    const outcome: string[] = [];
    for (const [name, act] of Object.entries(acts)) {
      try {
        await act(h.state(), barberId);
      } catch (error) {
        expect((error as Error).message, name).toBe("ACCESS_DENIED");
        outcome.push(name);
      }
    }
    expect(outcome).toEqual(refused);
    // A refused deactivation left the barber active; an allowed one did not.
    const active = (await h.rows("barbers")).find((b) => b.id === barberId)?.is_active;
    expect(active).toBe(refused.includes("deleteBarber"));
  });

  it("refuses every one of them with nobody logged in", async () => {
    await h.startAsOwner("1234");
    h.state().logout();
    for (const [name, act] of Object.entries(acts)) {
      await expect(act(h.state(), "b"), name).rejects.toThrow(/^NOT_LOGGED_IN$/);
    }
    expect(await h.rows("barbers")).toEqual([]);
  });
});
