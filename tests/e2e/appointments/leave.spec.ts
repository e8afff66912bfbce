// A leave over days that already hold bookings: recording it lists them (and records it all the
// same), the cards and the board's blocks of the barber on leave are marked that day, and a visit
// given to her by hand warns as the booking dialogs do, its notice taking the place of the one before.
import { AppointmentsScreen, catalogue, salonToday, visitRows } from "../pages/booking";
import { HrScreen, typedDate } from "../pages/hr";
import { openAs, openPage } from "../pages/staff";
import { sqlite } from "../support/sqlite";
import { expect, test } from "../support/fixtures";

const today = salonToday();
const tomorrow = salonToday(1);

const day = visitRows([
  { id: "v-hers", barber_id: "b-hiba", start_time: "10:00", duration_minutes: 60 },
  { id: "v-hers-late", barber_id: "b-hiba", start_time: "16:00", status: "confirmed", customer_id: "c-rima" },
  // لمى's visit, one of whose services is هبة's.
  { id: "v-shared", barber_id: "b-lama", start_time: "12:00", services: [{ service_id: "s-cut", price: 60000 }, { service_id: "s-dye", barber_id: "b-hiba", price: 50000 }] },
  { id: "v-tomorrow", barber_id: "b-hiba", start_time: "11:00", date: tomorrow, customer_id: "c-rima" },
  // Not bookings of hers in the leave's days: cancelled, after the leave, لمى's alone.
  { id: "v-cancelled", barber_id: "b-hiba", start_time: "14:00", status: "cancelled" },
  { id: "v-after", barber_id: "b-hiba", start_time: "10:00", date: salonToday(3) },
  { id: "v-lama", barber_id: "b-lama", start_time: "10:00", duration_minutes: 30, customer_id: "c-rima" },
  // Waiting for a barber: one taken by the automatic assignment, one given to هبة by hand.
  { id: "v-auto", barber_id: null, start_time: "17:00", services: [{ service_id: "s-dye", price: 50000 }], duration_minutes: 30 },
  { id: "v-manual", barber_id: null, start_time: "18:00", customer_id: "c-rima" },
]);

for (const theme of ["light", "dark"] as const) {
  test(`a leave over booked days lists them, marks her cards and blocks, and her manual assignment warns (${theme})`, async ({ page, devhost }) => {
    await page.setViewportSize({ width: 1024, height: 700 });
    await openAs(page, devhost, { theme, rows: { ...catalogue, ...day } });
    await openPage(page, "hr");
    const hr = new HrScreen(page);
    await hr.openTab("الإجازات");
    const leaves = hr.leaves;
    await leaves.barber().selectOption({ label: "هبة" });
    await leaves.kind().selectOption({ label: "غير مدفوعة" });
    await leaves.from().fill(typedDate(today));
    await leaves.to().fill(typedDate(tomorrow));
    await expect(leaves.days()).toHaveValue("2");
    await leaves.add().click();

    // Recorded, and her bookings in its days listed by day and time, as the database holds them.
    await expect(leaves.rows()).toHaveCount(1);
    expect(await sqlite(devhost.dbPath, "select barber_id, from_date, to_date, days from leaves")).toBe(`b-hiba|${today}|${tomorrow}|2.0`);
    const booked = await sqlite(
      devhost.dbPath,
      `select id from appointments where date between '${today}' and '${tomorrow}' and status in ('booked','confirmed','arrived','in_progress')
         and (barber_id = 'b-hiba' or id in (select appointment_id from appointment_services where barber_id = 'b-hiba')) order by date, start_time`,
    );
    expect(booked.split("\n")).toEqual(["v-hers", "v-shared", "v-hers-late", "v-tomorrow"]);
    const note = leaves.bookings();
    await expect(note).toContainText("سُجّلت الإجازة، وفي أيامها ٤ من مواعيد هبة المحجوزة");
    await expect(note.locator("li")).toHaveCount(4);
    expect(await note.locator("li").evaluateAll((items) => items.map((li) => li.getAttribute("data-booking")))).toEqual(booked.split("\n"));
    await expect(note.locator("li").first()).toContainText("10:00 · نور");
    await note.scrollIntoViewIfNeeded();
    await page.screenshot({ path: `/work/shots/u40b/leave-warning-${theme}.png` });

    // A second leave on days without her bookings replaces the list by nothing.
    await leaves.from().fill(typedDate(salonToday(5)));
    await leaves.to().fill(typedDate(salonToday(5)));
    await leaves.add().click();
    await expect(leaves.rows()).toHaveCount(2);
    await expect(note).toHaveCount(0);

    await openPage(page, "appointments");
    const screen = new AppointmentsScreen(page);
    for (const id of ["v-hers", "v-hers-late", "v-shared"]) await expect(screen.card(id).locator("[data-on-leave]")).toHaveText("🏖️ في إجازة: هبة");
    for (const id of ["v-cancelled", "v-lama", "v-manual"]) await expect(screen.card(id).locator("[data-on-leave]")).toHaveCount(0);

    // The automatic assignment passes over her; giving the next visit to her by hand warns, in place of that notice.
    await screen.card("v-auto").getByRole("button", { name: "⚡ توزيع تلقائي" }).click();
    await expect(screen.notice).toContainText("تم إسناد الموعد إلى لمى ✓");
    await screen.assign("v-manual", "هبة");
    await expect(screen.notice).toHaveCount(1);
    await expect(screen.notice).toContainText("تم إسناد الموعد إلى هبة، لكن 🏖️ الصانعة هبة في إجازة في هذا اليوم");
    expect(await sqlite(devhost.dbPath, "select id || ':' || barber_id from appointments where id in ('v-auto', 'v-manual') order by id")).toBe("v-auto:b-lama\nv-manual:b-hiba");
    await expect(screen.card("v-manual").locator("[data-on-leave]")).toHaveText("🏖️ في إجازة: هبة");
    await page.screenshot({ path: `/work/shots/u40b/leave-cards-${theme}.png` });

    await screen.showBoard();
    for (const id of ["v-hers", "v-shared", "v-manual"]) {
      await expect(screen.block(id)).toHaveAttribute("data-on-leave", "");
      await expect(screen.block(id)).toHaveAttribute("title", /🏖️ الصانعة هبة في إجازة في هذا اليوم$/);
    }
    await expect(screen.block("v-lama")).not.toHaveAttribute("data-on-leave");
    await expect(screen.block("v-hers")).toContainText("🏖️ نور");
    await screen.block("v-hers").scrollIntoViewIfNeeded();
    await page.screenshot({ path: `/work/shots/u40b/leave-board-${theme}.png` });
  });
}
