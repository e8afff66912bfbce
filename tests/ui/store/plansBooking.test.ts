// The plans of a visit before its checkout, without a core: each case gives the rows an action read
// and checks the one batch it would write.
import { describe, expect, it } from "vitest";
import type { Write } from "../../../ui/core/adapter";
import type { AppointmentRow, AppointmentServiceRow, ServiceRow } from "../../../ui/core/records";
import { planAssignment, planEdit, type Catalogue, type VisitPatch } from "../../../ui/core/store/plans/bookingPlan";
import type { Stamp } from "../../../ui/core/store/plans/stamp";

function stamp(): Stamp {
  let n = 0;
  return { now: "2025-03-01T09:15:00.000Z", today: "2025-03-01", newId: () => `new${++n}`, actor: { id: "u1", display_name: "صاحبة الصالون" } };
}

const service = (id: string, price: number, commission_override?: number): ServiceRow => ({
  id, name: id, price, currency: "SYP", duration_minutes: 30, is_active: true, created_at: "t", commission_override,
});
const cat: Catalogue = {
  services: [service("cut", 600), service("colour", 400, 10), service("wash", 200)],
  barbers: [{ id: "b1", commission_rate: 40 }, { id: "b2", commission_rate: 50 }],
};
const visit: AppointmentRow = {
  id: "v1", customer_id: "c1", barber_id: "b1", date: "2025-03-01", start_time: "10:00", duration_minutes: 60, status: "booked", is_walk_in: false, created_at: "t",
};
const row = (id: string, service_id: string, barber_id: string | null, price: number, rate: number): AppointmentServiceRow => ({
  id, appointment_id: "v1", service_id, barber_id, price_at_time: price, commission_rate: rate, commission_amount: (price * rate) / 100, created_at: "t",
});
// A package booking: the cut's share 450, the colour's 300.
const packaged = [row("l1", "cut", "b1", 450, 40), row("l2", "colour", "b1", 300, 10)];

/** Each write as "op collection id {record}". */
function shape(writes: readonly Write[]): string[] {
  return writes.map((w) => {
    if (w.op === "delete") return `delete ${w.collection} ${w.id}`;
    const { id: _id, created_at: _c, appointment_id: _a, user_id: _u, user_name: _n, entity_type: _e, ...rest } = w.record as Record<string, unknown>;
    return `${w.op} ${w.collection}${w.op === "update" ? ` ${w.id}` : ""} ${JSON.stringify(rest)}`;
  });
}

describe("planEdit", () => {
  it.each<{ name: string; patch: VisitPatch; barber?: string | null; writes: string[] }>([
    {
      name: "moved to another hour: the rows keep their package prices",
      patch: { start_time: "11:00" },
      writes: ['update appointments v1 {"start_time":"11:00"}', 'insert activity_log {"action":"update","entity_id":"v1","details":"تعديل الموعد"}'],
    },
    {
      name: "the same services sent again: nothing but the notes, cleared",
      patch: { notes: "", services: [{ service_id: "cut" }, { service_id: "colour" }] },
      writes: ['update appointments v1 {"notes":null}', 'insert activity_log {"action":"update","entity_id":"v1","details":"تعديل الموعد"}'],
    },
    {
      name: "a service added at its list price, one dropped",
      patch: { services: [{ service_id: "cut" }, { service_id: "wash" }] },
      writes: [
        'insert appointment_services {"service_id":"wash","price_at_time":200,"commission_rate":40,"commission_amount":80,"barber_id":"b1"}',
        "delete appointment_services l2",
        'insert activity_log {"action":"update","entity_id":"v1","details":"تعديل الموعد"}',
      ],
    },
    {
      name: "the main barber changed: the kept rows follow with her rate on the kept price (override first)",
      patch: { barber_id: "b2", services: [{ service_id: "cut" }, { service_id: "colour" }] },
      barber: "b2",
      writes: [
        'update appointments v1 {"barber_id":"b2","actual_barber_id":"b2"}',
        'update appointment_services l1 {"barber_id":"b2","commission_rate":50,"commission_amount":225}',
        'update appointment_services l2 {"barber_id":"b2","commission_rate":10,"commission_amount":30}',
        'insert activity_log {"action":"update","entity_id":"v1","details":"تعديل الموعد"}',
      ],
    },
    { name: "an empty patch writes nothing, not even the activity row", patch: {}, writes: [] },
  ])("$name", ({ patch, barber, writes }) => {
    expect(shape(planEdit(visit, packaged, patch, barber === undefined ? "b1" : barber, cat, stamp()))).toEqual(writes);
  });
});

describe("planAssignment", () => {
  it("gives the barber the visit and her rate on the rows without one, leaving others' rows", () => {
    const lines = [row("l1", "cut", null, 600, 0), row("l2", "colour", null, 400, 0), row("l3", "wash", "b1", 200, 40)];
    expect(shape(planAssignment({ ...visit, barber_id: null }, lines, { id: "b2", commission_rate: 50 }, cat, "إسناد إلى صانعة: لمى", stamp()))).toEqual([
      'update appointments v1 {"barber_id":"b2","actual_barber_id":"b2"}',
      'update appointment_services l1 {"barber_id":"b2","commission_rate":50,"commission_amount":300}',
      'update appointment_services l2 {"barber_id":"b2","commission_rate":10,"commission_amount":40}',
      'insert activity_log {"action":"update","entity_id":"v1","details":"إسناد إلى صانعة: لمى"}',
    ]);
  });
});
