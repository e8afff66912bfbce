// Booking against the real core: the barber-conflict test with its break, durations and
// commission rates of the service rows, edits, status changes, automatic assignment, carrying
// visits over, the walk-in's quick service and deletion with its three refusals in their order.
import { describe, expect, it } from "vitest";
import { completedEditText } from "../../../ui/appointments/bookingRules";
import { bookVisit, checkout, openSalon, syp, today, type Salon } from "../fixtures/salon";
import { bookingsInLeave } from "../../../ui/core/leaves";
import { useFreshStore } from "../fixtures/store";

const h = useFreshStore();

/** هبة (break 15 by default) has a cut and colour (75 minutes) booked at 10:00. */
async function hibaBusyAtTen(): Promise<Salon> {
  const salon = await openSalon(h);
  await bookVisit(h, salon, { barber: salon.hiba, start: "10:00", services: [{ service_id: salon.cut }, { service_id: salon.cut }] });
  return salon;
}

async function serviceRows(visitId: string) {
  return (await h.rows("appointment_services")).filter((r) => r.appointment_id === visitId);
}

describe("the barber-conflict test", () => {
  // The booked visit runs 10:00-11:30 (two cuts of 45), and with the break its window ends 11:45.
  it.each([
    ["starts inside the old window with its break", "11:40", 30, false],
    ["starts when the old window ends", "11:45", 30, true],
    ["ends, with its own break, exactly at 10:00", "09:00", 45, true],
    ["ends, with its break, a minute into the old visit", "09:01", 45, false],
  ])("a booking that %s: booked %s", async (_name, start, minutes, accepted) => {
    const salon = await hibaBusyAtTen();
    const long = minutes === 45 ? [{ service_id: salon.cut }] : [{ service_id: salon.colour }];
    // Refused with BARBER_CONFLICT (it used to answer null).
    const booking = h.state().addAppointment({
      customer_id: salon.salma, barber_id: salon.hiba, date: today, start_time: start, source: "phone", services: long,
    });
    if (accepted) await expect(booking).resolves.toMatchObject({ start_time: start });
    else await expect(booking).rejects.toMatchObject({ code: "BARBER_CONFLICT", detail: { start_time: "10:00", break_minutes: 15 } });
    expect((await h.rows("appointments")).length).toBe(accepted ? 2 : 1);
  });

  it("is not blocked by a cancelled or completed visit, nor by another barber's, nor without a barber", async () => {
    const salon = await hibaBusyAtTen();
    const [busy] = h.state().appointments;
    await h.state().updateAppointmentStatus(busy?.id ?? "", "cancelled");
    const cut = [{ service_id: salon.cut }];
    const done = await bookVisit(h, salon, { barber: salon.hiba, start: "10:00", services: cut });
    await h.state().completeAppointment(checkout(done.id, syp(1000)));
    expect(await bookVisit(h, salon, { barber: salon.hiba, start: "10:00", services: cut })).toBeTruthy();
    expect(await bookVisit(h, salon, { barber: salon.lama, start: "10:00", services: cut })).toBeTruthy();
    expect(await bookVisit(h, salon, { barber: null, start: "10:00", services: cut })).toBeTruthy();
  });

  it("uses a stored break of 0 as 0", async () => {
    const salon = await openSalon(h);
    await h.state().updateBarber(salon.hiba, { break_minutes: 0 });
    await bookVisit(h, salon, { barber: salon.hiba, start: "10:00", services: [{ service_id: salon.cut }] });
    expect(await bookVisit(h, salon, { barber: salon.hiba, start: "10:45", services: [{ service_id: salon.cut }] })).toBeTruthy();
  });
});

describe("booking", () => {
  it("writes the visit and one service row per line with its price, barber and commission", async () => {
    const salon = await openSalon(h);
    await h.state().addService({ name: "بلا مدة", price: 300, currency: "SYP", duration_minutes: 0, is_active: true });
    await h.state().addService({ name: "بلا عمولة", price: 800, currency: "SYP", duration_minutes: 20, commission_override: 0, is_active: true });
    const plain = h.state().services.find((s) => s.name === "بلا مدة")?.id ?? "";
    const noCommission = h.state().services.find((s) => s.name === "بلا عمولة")?.id ?? "";
    const visit = await bookVisit(h, salon, {
      barber: salon.hiba,
      services: [
        { service_id: salon.cut },
        { service_id: plain, barber_id: salon.lama, price: 250 },
        { service_id: noCommission },
      ],
    });

    // 45 + 30 for the service without a duration + 20.
    expect((await h.rows("appointments"))[0]).toMatchObject({
      id: visit.id, customer_id: salon.salma, barber_id: salon.hiba, actual_barber_id: null, date: today, start_time: "10:00",
      duration_minutes: 95, status: "booked", source: "phone", total_amount: 0, discount: 0, final_amount: 0, is_walk_in: false,
    });
    expect((await serviceRows(visit.id)).map((r) => [r.service_id, r.barber_id, r.price_at_time, r.commission_rate, r.commission_amount])).toEqual([
      [salon.cut, salon.hiba, 600, 40, 240],
      [plain, salon.lama, 250, 50, 125],
      [noCommission, salon.hiba, 800, 0, 0],
    ]);
  });

  it("gives the rows of a booking without a barber no commission, the service's override notwithstanding; her barber brings hers", async () => {
    const salon = await openSalon(h);
    await h.state().updateService(salon.colour, { commission_override: 10 });
    await h.state().refreshAll();
    const visit = await bookVisit(h, salon, { services: [{ service_id: salon.cut }, { service_id: salon.colour }] });
    const rows = async () => (await serviceRows(visit.id)).map((r) => [r.barber_id, r.commission_rate, r.commission_amount]);
    expect(await rows()).toEqual([
      [null, 0, 0],
      [null, 0, 0],
    ]);
    await h.state().assignBarber(visit.id, salon.hiba);
    expect(await rows()).toEqual([
      [salon.hiba, 40, 240],
      [salon.hiba, 10, 40],
    ]);
  });

  it("opens a walk-in's quick service today, now, in progress, and moves the selected day to today", async () => {
    const salon = await openSalon(h);
    await h.state().setSelectedDate("2025-03-05");
    const row = await h.state().addQuickService({ customer_id: "walk_in", barber_id: salon.lama, services: [{ service_id: salon.colour }] });
    expect(h.state().selectedDate).toBe(today);
    expect(h.state().appointments.map((a) => a.id)).toEqual([row.id]);
    expect((await h.rows("appointments"))[0]).toMatchObject({
      customer_id: "walk_in", barber_id: salon.lama, actual_barber_id: salon.lama, date: today, start_time: "12:15",
      duration_minutes: 30, status: "in_progress", source: "walk_in", is_walk_in: true,
    });
  });
});

describe("editing", () => {
  it("refuses any edit of a completed visit, whose rows change only with its totals in the correction", async () => {
    const salon = await openSalon(h);
    // A cut 600 by هبة and a colour 400 by لمى, paid 1,000. Adding another colour of 400 outside
    // the correction would leave the total at 1,000 while the lines' shares of it came to 1,400:
    //   line          price   received = 1,000 x price / total 1,000
    //   cut (هبة)     600     600
    //   colour (لمى)  400     400
    //   colour (لمى)  400     400      <- 1,400 received of a visit that received 1,000
    const visit = await bookVisit(h, salon);
    await h.state().completeAppointment(checkout(visit.id, syp(1000)));
    const work = () => h.state().barberWork({ from: today, to: today });
    const before = [await h.rows("appointments"), await serviceRows(visit.id), await work()];
    expect((await work()).map((w) => w.sum_received)).toEqual(expect.arrayContaining([600, 400]));
    for (const patch of [
      { services: [{ service_id: salon.cut, barber_id: salon.hiba }, { service_id: salon.colour, barber_id: salon.lama }, { service_id: salon.colour, barber_id: salon.lama }] },
      { barber_id: salon.lama },
      { date: "2025-03-02" },
    ]) await expect(h.state().updateAppointment(visit.id, patch)).rejects.toMatchObject({ code: "COMPLETED_APPOINTMENT" });
    expect([await h.rows("appointments"), await serviceRows(visit.id), await work()]).toEqual(before);
    expect(completedEditText).toBe("هذا الموعد مكتمل — تُعدَّل خدماته ومبالغه عبر «تصحيح القبض» فقط.");
  });

  it("refuses with the conflicting visit and the break, and writes nothing", async () => {
    const salon = await hibaBusyAtTen();
    const [busy] = h.state().appointments;
    const other = await bookVisit(h, salon, { barber: salon.lama, start: "10:30", services: [{ service_id: salon.colour }] });
    // A refusal carrying the visit (it used to answer {ok: false, conflictWith, break_minutes}).
    await expect(h.state().updateAppointment(other.id, { barber_id: salon.hiba })).rejects.toMatchObject({
      message: "BARBER_CONFLICT",
      detail: { appointment_id: busy?.id, start_time: "10:00", duration_minutes: 90, customer_name: "سلمى", break_minutes: 15 },
    });
    expect((await h.rows("appointments")).find((a) => a.id === other.id)?.barber_id).toBe(salon.lama);
  });

  it("removes the barber without a conflict test, and does not conflict with itself", async () => {
    const salon = await hibaBusyAtTen();
    const [busy] = h.state().appointments;
    await h.state().updateAppointment(busy?.id ?? "", { start_time: "10:15" });
    await h.state().updateAppointment(busy?.id ?? "", { barber_id: null, notes: "" });
    expect((await h.rows("appointments"))[0]).toMatchObject({ start_time: "10:15", barber_id: null, actual_barber_id: null, notes: null });
    // NOT_FOUND (it used to answer {ok: false}).
    await expect(h.state().updateAppointment("not-loaded", { notes: "x" })).rejects.toThrow(/^NOT_FOUND$/);
  });

  it("keeps the prices of a package booking's kept rows; only an added service takes its list price", async () => {
    const salon = await openSalon(h);
    const visit = await bookVisit(h, salon, {
      barber: salon.hiba,
      services: [{ service_id: salon.cut, price: 450 }, { service_id: salon.colour, price: 300 }],
    });
    const priced = async () => (await serviceRows(visit.id)).map((r) => [r.service_id, r.price_at_time, r.barber_id, r.commission_amount]);
    // Moved to another hour: the package's shares stay (they used to rise to the list sum, 1000).
    await h.state().updateAppointment(visit.id, { start_time: "11:00", notes: "" });
    expect(await priced()).toEqual([
      [salon.cut, 450, salon.hiba, 180],
      [salon.colour, 300, salon.hiba, 120],
    ]);
    // The colour goes to لمى (her 50 % of its share), a second cut is added at its list price.
    await h.state().updateAppointment(visit.id, {
      services: [{ service_id: salon.cut }, { service_id: salon.colour, barber_id: salon.lama }, { service_id: salon.cut }],
    });
    expect(await priced()).toEqual([
      [salon.cut, 450, salon.hiba, 180],
      [salon.colour, 300, salon.lama, 150],
      [salon.cut, 600, salon.hiba, 240],
    ]);
    // Dropping the colour deletes its row only.
    await h.state().updateAppointment(visit.id, { services: [{ service_id: salon.cut }, { service_id: salon.cut }] });
    expect((await priced()).map((r) => r[1])).toEqual([450, 600]);
  });

  it("tests every barber of the visit, a service's own barber included", async () => {
    const salon = await hibaBusyAtTen();
    // لمى books at 10:30 with the cut done by هبة: هبة is busy until 11:45.
    const booking = h.state().addAppointment({
      customer_id: salon.salma, barber_id: salon.lama, date: today, start_time: "10:30", source: "phone",
      services: [{ service_id: salon.colour }, { service_id: salon.cut, barber_id: salon.hiba }],
    });
    await expect(booking).rejects.toMatchObject({ code: "BARBER_CONFLICT", detail: { barber_id: salon.hiba, barber_name: "هبة" } });
    // A visit of لمى whose service row is هبة's keeps هبة busy for other bookings too.
    await bookVisit(h, salon, { barber: salon.lama, start: "12:00", services: [{ service_id: salon.cut, barber_id: salon.hiba }] });
    await expect(bookVisit(h, salon, { barber: salon.hiba, start: "12:15", services: [{ service_id: salon.colour }] })).rejects.toMatchObject({
      code: "BARBER_CONFLICT", detail: { start_time: "12:00", barber_id: salon.hiba },
    });
    // An edit that gives a service to a busy barber is refused too.
    const free = await bookVisit(h, salon, { barber: salon.lama, start: "10:30", services: [{ service_id: salon.colour }] });
    await expect(
      h.state().updateAppointment(free.id, { services: [{ service_id: salon.colour, barber_id: salon.hiba }] }),
    ).rejects.toMatchObject({ code: "BARBER_CONFLICT", detail: { start_time: "10:00" } });
  });
});

describe("status, assignment and carrying over", () => {
  it("writes any status, with the reason when one is given", async () => {
    const salon = await openSalon(h);
    const visit = await bookVisit(h, salon);
    await h.state().updateAppointmentStatus(visit.id, "confirmed");
    await h.state().updateAppointmentStatus(visit.id, "cancelled", "مرض");
    expect((await h.rows("appointments"))[0]).toMatchObject({ status: "cancelled", cancel_reason: "مرض" });
  });

  it("reopens a cancelled or missed visit only while its barbers are free", async () => {
    const salon = await openSalon(h);
    const cut = [{ service_id: salon.cut }];
    const missed = await bookVisit(h, salon, { barber: salon.hiba, start: "10:00", services: cut });
    await h.state().updateAppointmentStatus(missed.id, "no_show");
    const taken = await bookVisit(h, salon, { barber: salon.hiba, start: "10:15", services: cut });
    for (const status of ["booked", "arrived"]) {
      await expect(h.state().updateAppointmentStatus(missed.id, status)).rejects.toMatchObject({ code: "BARBER_CONFLICT", detail: { appointment_id: taken.id } });
    }
    await h.state().updateAppointmentStatus(taken.id, "cancelled");
    await h.state().updateAppointmentStatus(missed.id, "booked");
    expect((await h.rows("appointments")).map((r) => [r.id, r.status])).toEqual([[missed.id, "booked"], [taken.id, "cancelled"]]);
  });

  it("assigns a barber: both barber fields, and her rate on every row that had no barber", async () => {
    const salon = await openSalon(h);
    await h.state().updateService(salon.colour, { commission_override: 10 });
    const visit = await bookVisit(h, salon, { services: [{ service_id: salon.cut }, { service_id: salon.colour }, { service_id: salon.cut, barber_id: salon.hiba }] });
    await h.state().assignBarber(visit.id, salon.lama);
    expect((await h.rows("appointments"))[0]).toMatchObject({ barber_id: salon.lama, actual_barber_id: salon.lama });
    expect((await serviceRows(visit.id)).map((r) => [r.barber_id, r.commission_rate, r.commission_amount])).toEqual([
      [salon.lama, 50, 300],
      [salon.lama, 10, 40],
      [salon.hiba, 40, 240],
    ]);
    // The checkout then pays لمى her 340 (it used to pay her nothing: the rows had no barber and a rate of 0).
    await h.state().completeAppointment(checkout(visit.id, syp(1600)));
    const lamaRows = (await serviceRows(visit.id)).filter((r) => r.barber_id === salon.lama);
    expect(lamaRows.reduce((sum, r) => sum + r.commission_amount, 0)).toBe(340);
  });

  it("refuses an assignment to a busy barber, of a completed visit, or of a visit not on the day", async () => {
    const salon = await hibaBusyAtTen();
    const cut = [{ service_id: salon.cut }];
    const open = await bookVisit(h, salon, { start: "10:30", services: cut });
    await expect(h.state().assignBarber(open.id, salon.hiba)).rejects.toMatchObject({ code: "BARBER_CONFLICT", detail: { start_time: "10:00" } });
    const done = await bookVisit(h, salon, { start: "13:00", services: cut });
    await h.state().completeAppointment(checkout(done.id, syp(600)));
    await expect(h.state().assignBarber(done.id, salon.lama)).rejects.toThrow(/^COMPLETED_APPOINTMENT$/);
    await expect(h.state().assignBarber("elsewhere", salon.lama)).rejects.toThrow(/^NOT_FOUND$/);
    expect((await h.rows("appointments")).filter((r) => r.barber_id === salon.hiba).length).toBe(1);
  });

  it("credits the barber who did a visit at its checkout, even when she has an overlapping booking", async () => {
    // هبة is booked 10:00-11:30; a walk-in cut (600) served at 10:30 without a barber is hers at 40 %.
    const salon = await hibaBusyAtTen();
    const served = await bookVisit(h, salon, { start: "10:30", services: [{ service_id: salon.cut }] });
    await h.state().assignBarber(served.id, salon.hiba, { atCheckout: true });
    await h.state().completeAppointment(checkout(served.id, syp(600)));
    expect((await h.rows("appointments")).find((r) => r.id === served.id)).toMatchObject({ barber_id: salon.hiba, actual_barber_id: salon.hiba, status: "completed" });
    expect((await serviceRows(served.id)).map((r) => [r.barber_id, r.commission_rate, r.commission_amount])).toEqual([[salon.hiba, 40, 240]]);
    // Before the visit the card's assignment still keeps her day free of overlaps.
    const later = await bookVisit(h, salon, { start: "11:00", services: [{ service_id: salon.cut }] });
    await expect(h.state().assignBarber(later.id, salon.hiba)).rejects.toMatchObject({ code: "BARBER_CONFLICT" });
  });

  it("assigns the first barber who works that day, in her hours, and is free", async () => {
    const salon = await openSalon(h);
    // 2025-03-01 is a Saturday (6): هبة works Sunday to Thursday only.
    await h.state().updateBarber(salon.hiba, { work_days: [0, 1, 2, 3, 4] });
    await h.state().addBarber({ name: "رنا", commission_rate: 30, is_active: true, start_time: "12:00" });
    await bookVisit(h, salon, { barber: salon.lama, start: "10:00", services: [{ service_id: salon.colour }] });
    const visit = await bookVisit(h, salon, { start: "10:15", services: [{ service_id: salon.colour }] });
    const lateVisit = await bookVisit(h, salon, { start: "14:00", services: [{ service_id: salon.colour }] });
    const rana = h.state().barbers.find((b) => b.name === "رنا")?.id;

    // لمى is busy until 10:45 with her break; رنا starts at 12:00.
    // NO_BARBER_FREE (it used to answer null).
    await expect(h.state().autoAssignBarber(visit.id)).rejects.toThrow(/^NO_BARBER_FREE$/);
    expect(await h.state().autoAssignBarber(lateVisit.id)).toBe(salon.lama);
    expect((await h.rows("appointments")).find((a) => a.id === lateVisit.id)).toMatchObject({ barber_id: salon.lama, actual_barber_id: salon.lama });
    const evening = await bookVisit(h, salon, { start: "20:30", services: [{ service_id: salon.cut }, { service_id: salon.colour }] });
    await expect(h.state().autoAssignBarber(evening.id)).rejects.toThrow(/^NO_BARBER_FREE$/);
    expect(rana).toBeDefined();
  });

  it("passes over a barber on leave that day, paid or not, and takes her again on other days", async () => {
    const salon = await openSalon(h);
    const dye = [{ service_id: salon.colour }];
    const today = await bookVisit(h, salon, { start: "11:00", services: dye });
    // هبة is away from the day before to today, لمى only tomorrow.
    await h.state().addLeave({ barber_id: salon.hiba, kind: "unpaid", from_date: "2025-02-28", to_date: "2025-03-01", days: 2 });
    await h.state().addLeave({ barber_id: salon.lama, kind: "paid", from_date: "2025-03-02", to_date: "2025-03-02", days: 1 });
    expect(await h.state().autoAssignBarber(today.id)).toBe(salon.lama);
    await h.state().addLeave({ barber_id: salon.lama, kind: "paid", from_date: "2025-03-01", to_date: "2025-03-01", days: 1 });
    const later = await bookVisit(h, salon, { start: "15:00", services: dye });
    await expect(h.state().autoAssignBarber(later.id)).rejects.toThrow(/^NO_BARBER_FREE$/);
  });

  it("finds a barber's bookings in a leave's days: hers as main barber or for one service, still to be served, by day and time", async () => {
    const salon = await openSalon(h);
    const cut = [{ service_id: salon.cut }];
    const mine = await bookVisit(h, salon, { barber: salon.hiba, start: "12:00", date: "2025-03-02", services: cut });
    const early = await bookVisit(h, salon, { barber: salon.hiba, start: "09:00", date: "2025-03-03", services: cut });
    // لمى's visit with one service of هبة's, and one of لمى's alone.
    const shared = await bookVisit(h, salon, { barber: salon.lama, start: "10:00", date: "2025-03-02", services: [{ service_id: salon.colour, barber_id: salon.hiba }] });
    await bookVisit(h, salon, { barber: salon.lama, start: "14:00", date: "2025-03-02", services: cut });
    // Outside the days, cancelled, or done: not listed.
    await bookVisit(h, salon, { barber: salon.hiba, start: "10:00", date: "2025-03-05", services: cut });
    const cancelled = await bookVisit(h, salon, { barber: salon.hiba, start: "16:00", date: "2025-03-02", services: cut });
    await h.state().updateAppointmentStatus(cancelled.id, "cancelled");
    const done = await bookVisit(h, salon, { barber: salon.hiba, start: "10:00", services: cut });
    await h.state().completeAppointment(checkout(done.id, syp(1000)));

    const found = await bookingsInLeave(h.state(), salon.hiba, "2025-03-01", "2025-03-04");
    expect(found.map((v) => v.id)).toEqual([shared.id, mine.id, early.id]);
    expect(await bookingsInLeave(h.state(), salon.lama, "2025-03-03", "2025-03-04")).toEqual([]);
  });

  it("carries visits over to another date without a conflict test", async () => {
    const salon = await openSalon(h);
    const cut = [{ service_id: salon.cut }];
    const a = await bookVisit(h, salon, { barber: salon.hiba, start: "10:00", services: cut });
    const b = await bookVisit(h, salon, { barber: salon.lama, start: "10:00", services: cut });
    await bookVisit(h, salon, { barber: salon.hiba, start: "10:00", date: "2025-03-02", services: cut });
    expect(await h.state().postponeAppointments([a.id, b.id], "2025-03-02")).toBe(2);
    expect((await h.rows("appointments")).map((r) => [r.date, r.status])).toEqual([
      ["2025-03-02", "booked"],
      ["2025-03-02", "booked"],
      ["2025-03-02", "booked"],
    ]);
    expect(h.state().appointments).toEqual([]);
  });
});

describe("deleting a visit", () => {
  async function insert(collection: "payments" | "debts", record: Record<string, unknown>) {
    await h.host.invoke("insert_row", { collection, json: JSON.stringify({ id: `${collection}-x`, created_at: "t", ...record }) });
  }

  it("refuses, in order, a completed visit, a visit with payments, a visit with debts", async () => {
    const salon = await openSalon(h);
    const completed = await bookVisit(h, salon, { start: "09:00" });
    await h.state().completeAppointment(checkout(completed.id, syp(500), { discount: 100 }));
    await expect(h.state().deleteAppointment(completed.id)).rejects.toThrow("COMPLETED_APPOINTMENT");

    const paid = await bookVisit(h, salon, { start: "11:00" });
    await insert("payments", { appointment_id: paid.id, amount: 0, amount_syp: 0 });
    await insert("debts", { customer_id: salon.salma, appointment_id: paid.id, amount: 100, amount_syp: 100, date: today });
    await expect(h.state().deleteAppointment(paid.id)).rejects.toThrow("HAS_PAYMENTS");
    await h.host.invoke("delete_row", { collection: "payments", id: "payments-x" });
    await expect(h.state().deleteAppointment(paid.id)).rejects.toThrow("HAS_DEBTS");

    expect((await h.rows("appointments")).length).toBe(2);
    expect((await h.rows("appointment_services")).length).toBe(4);
  });

  it("deletes a free visit with its service rows, and refuses one that does not exist", async () => {
    const salon = await openSalon(h);
    const visit = await bookVisit(h, salon);
    await h.state().deleteAppointment(visit.id, "طلب الزبونة");
    // NOT_FOUND (it used to return without a word).
    await expect(h.state().deleteAppointment("gone")).rejects.toThrow(/^NOT_FOUND$/);
    expect(await h.rows("appointments")).toEqual([]);
    expect(await h.rows("appointment_services")).toEqual([]);
    expect(h.state().appointments).toEqual([]);
  });
});
