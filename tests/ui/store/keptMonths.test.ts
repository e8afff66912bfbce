// The service rows and each customer's completed visits as the database keeps them by month, against
// the real core: after a run of checkouts (paid in full, in part, in two months), corrections,
// undos followed by a visit moved to another day and another customer, cancellations and
// deletions, a restore and a wipe, every range (within a month, across months, whole months, all
// time) sums what the rows as stored give.
import { describe, expect, it } from "vitest";
import { DesktopAdapter } from "../../../ui/core/adapter";
import { BusinessRefusal } from "../../../ui/core/store/refusals";
import { visitEarned } from "../../../ui/core/visitEarned";
import { bookVisit, checkout, openSalon, syp } from "../fixtures/salon";
import { useFreshStore } from "../fixtures/store";

const h = useFreshStore();
const days = ["2024-10-15", "2024-11-03", "2024-12-31", "2025-01-01", "2025-01-31", "2025-02-14", "2025-03-01"];
const ranges = [
  { from: "2000-01-01", to: "2025-03-01" },
  { from: "2024-11-01", to: "2025-02-28" },
  { from: "2024-10-20", to: "2025-02-14" },
  { from: "2025-01-31", to: "2025-02-01" },
  { from: "2025-01-01", to: "2025-01-31" },
  { from: "0000-01-01", to: "9999-12-31" },
];

function sequence(seed: number) {
  let state = seed;
  const next = () => (state = (state * 1103515245 + 12345) % 2 ** 31) / 2 ** 31;
  return <T>(list: readonly T[]): T => list[Math.floor(next() * list.length)] as T;
}

type Sums = Record<string, Record<string, number[]>>;

/** Per range, the service rows by barber and service and each customer's visits, from the rows as stored. */
async function fromRows(): Promise<Sums> {
  const [visits, lines] = await Promise.all([h.rows("appointments"), h.rows("appointment_services")]);
  const out: Sums = {};
  for (const range of ranges) {
    const done = new Map(visits.filter((v) => v.status === "completed" && range.from <= v.date && v.date <= range.to).map((v) => [v.id, v]));
    const sums: Record<string, number[]> = {};
    const add = (key: string, values: number[]) => (sums[key] = values.map((v, i) => (sums[key]?.[i] ?? 0) + v));
    for (const line of lines.filter((l) => done.has(l.appointment_id)))
      add(`service ${line.barber_id ?? "-"} ${line.service_id}`, [1, line.price_at_time, line.commission_amount]);
    for (const visit of done.values()) add(`customer ${visit.customer_id}`, [1, visitEarned(visit)]);
    out[`${range.from}..${range.to}`] = sums;
  }
  return out;
}

async function kept(adapter: DesktopAdapter): Promise<Sums> {
  const out: Sums = {};
  for (const range of ranges) {
    const sums: Record<string, number[]> = {};
    for (const g of await adapter.serviceSums(range))
      sums[`service ${g.barber_id ?? "-"} ${g.service_id}`] = [Number(g.count), Number(g.sum_price_at_time), Number(g.sum_commission_amount)];
    for (const g of await adapter.customerSums(range)) sums[`customer ${g.customer_id}`] = [Number(g.count), Number(g.sum_earned)];
    out[`${range.from}..${range.to}`] = sums;
  }
  return out;
}

describe("the service rows and the customers' visits kept by month", () => {
  it("are the sums over the rows after random writes, a restore and a wipe", async () => {
    const salon = await openSalon(h);
    const s = h.state;
    const adapter = new DesktopAdapter((cmd, args) => h.host.invoke(cmd, args));
    const hind = (await s().addCustomer({ name: "هند" })).id;
    const pick = sequence(43);
    const services = () =>
      pick([
        [{ service_id: salon.cut, barber_id: salon.hiba }, { service_id: salon.colour, barber_id: salon.lama }],
        [{ service_id: salon.cut, barber_id: pick([salon.hiba, salon.lama]) }],
        [{ service_id: salon.colour, barber_id: null }],
      ]);
    const completed = async () => (await h.rows("appointments")).filter((v) => v.status === "completed");
    const tolerated = async (write: () => Promise<unknown>) => {
      try {
        await write();
      } catch (error) {
        if (!(error instanceof BusinessRefusal)) throw error;
      }
    };

    for (let step = 0; step < 50; step++) {
      const what = pick(["checkout", "checkout", "checkout", "correct", "move", "cancel", "delete"] as const);
      if (what === "checkout" || what === "cancel" || what === "delete") {
        const visit = await bookVisit(h, salon, { customer: pick([salon.salma, hind, "walk_in"]), date: pick(days), services: services() });
        if (what === "checkout") await s().completeAppointment(checkout(visit.id, syp(pick([1000, 600, 400, 250]))));
        else if (what === "cancel") await s().updateAppointmentStatus(visit.id, "cancelled");
        else await s().deleteAppointment(visit.id);
      } else {
        const visit = pick(await completed());
        if (!visit) continue;
        // Corrected or undone from the board of its day.
        await s().setSelectedDate(visit.date);
        if (what === "correct") await tolerated(() => s().correctAppointmentCompletion(visit.id, { discount: pick([0, 100]), payments: [syp(pick([900, 300]))] }));
        else
          await tolerated(async () => {
            const date = pick(days);
            await s().undoCompletion(visit.id);
            await s().updateAppointment(visit.id, { date, customer_id: pick([salon.salma, hind]) });
            await s().setSelectedDate(date);
            await s().completeAppointment(checkout(visit.id, syp(pick([1000, 500]))));
          });
      }
    }
    const stored = await fromRows();
    expect(Object.keys(stored["2000-01-01..2025-03-01"] ?? {}).length).toBeGreaterThan(4);
    expect(await kept(adapter)).toEqual(stored);

    // A restore of what was backed up, after more writes: the sums are the restored rows'.
    const { data } = await s().exportAll();
    const more = await bookVisit(h, salon, { date: days[2] as string });
    await s().completeAppointment(checkout(more.id, syp(1000)));
    await s().importAll(data);
    expect(await fromRows()).toEqual(stored);
    expect(await kept(adapter)).toEqual(stored);

    await s().wipeBusinessData();
    const none = Object.fromEntries(ranges.map((r) => [`${r.from}..${r.to}`, {}]));
    expect(await kept(adapter)).toEqual(none);
    await s().addBarber({ name: "رنا", commission_rate: 30, is_active: true });
    await s().addService({ name: "تمليس", price: 700, currency: "SYP", duration_minutes: 30, is_active: true });
    const [rana, smoothing] = [s().barbers[0]?.id ?? "", s().services[0]?.id ?? ""];
    const after = await bookVisit(h, salon, { customer: "walk_in", date: days[4] as string, services: [{ service_id: smoothing, barber_id: rana }] });
    await s().completeAppointment(checkout(after.id, syp(600)));
    expect(await kept(adapter)).toEqual(await fromRows());
  });
});
