// Booking from the appointments page against the real core: the conflict lines, a package's price
// spread, the working-hours warning, a barber on leave and a closed day, the quick service, the card's status buttons with their log
// lines and who sees money (an assignment from the card whose checkout pays the barber is in
// checkout.spec.ts).
import { invokeNative } from "../pages/app";
import { AppointmentsScreen, catalogue, salonToday, visitRows } from "../pages/booking";
import { holdCommand, openAs, openPage } from "../pages/staff";
import { owner, type TestUser } from "../pages/users";
import { sqlite } from "../support/sqlite";
import { expect, test } from "../support/fixtures";

const manager: TestUser = { id: "u-manager", username: "manager", display_name: "دانة", role: "manager", pin: "2468" };
const reception: TestUser = { id: "u-reception", username: "desk", display_name: "جود", role: "reception", pin: "1470" };

// هبة (break 15) has نور's cut from 10:00 to 11:00.
const busy = visitRows([{ id: "v-busy", barber_id: "b-hiba", start_time: "10:00", services: [{ service_id: "s-cut", price: 60000, rate: 40 }] }]);

test.describe("booking dialogs", () => {
  test("a busy barber: the short line in a new booking, the long one with her break in an edit", async ({ page, devhost }) => {
    const other = visitRows([{ id: "v-late", barber_id: "b-hiba", customer_id: "c-rima", start_time: "12:00" }]);
    await openAs(page, devhost, { rows: { ...catalogue, appointments: [...busy.appointments, ...other.appointments], appointment_services: [...busy.appointment_services, ...other.appointment_services] } });
    await openPage(page, "appointments");
    const screen = new AppointmentsScreen(page);

    const booking = await screen.openNew();
    await booking.field("الصانعة").selectOption("b-hiba");
    await booking.time("10", "30", "صباحاً");
    await booking.service("صبغة كاملة").click();
    await booking.button("تأكيد الحجز").click();
    await expect(booking.error).toHaveText("تعارض في المواعيد! هذه الصانعة لديه حجز في هذا الوقت.");
    await booking.button("إلغاء").click();

    // 12:00 moved to 10:30 for 60 minutes ends at 11:30, inside نور's window.
    const edit = await screen.edit("v-late");
    await edit.time("10", "30", "صباحاً");
    await edit.button("حفظ التعديلات").click();
    await expect(edit.error).toHaveText(
      "تعارض في المواعيد: موعد الزبونة «نور» يبدأ الساعة 10:00، بينما تنتهي نافذة موعدك بعد التعديل عند 11:30 ويُضاف إليها استراحة الصانعة (هبة) المطلوبة 15 دقيقة قبل الموعد التالي. قدّم وقت الموعد أو انقص مدته أو اختاري صانعة آخر.",
    );
    expect(await sqlite(devhost.dbPath, "select start_time from appointments where id='v-late'")).toBe("12:00");
  });

  test("a package of 100,000 over 60,000 and 50,000 is booked as 54,545 and 45,455, once for a double click", async ({ page, devhost }) => {
    await openAs(page, devhost, { rows: catalogue });
    await openPage(page, "appointments");
    const booking = await new AppointmentsScreen(page).openNew();
    await booking.pickCustomer("ريما");
    await booking.field("باقة جاهزة (اختياري)").selectOption("p-bride");
    await expect(booking.service("قص وتسريح")).toHaveAttribute("aria-pressed", "true");
    await expect(booking.summary).toContainText("١١٠٬٠٠٠");
    const held = await holdCommand(page, "apply_writes");
    await booking.button("تأكيد الحجز").dblclick();
    await held.held;
    await expect(booking.button("تأكيد الحجز")).toBeDisabled();
    held.release();
    await expect(booking.root).toBeHidden();
    expect(await sqlite(devhost.dbPath, "select count(*) from appointments where customer_id='c-rima'")).toBe("1");
    expect(await sqlite(devhost.dbPath, "select service_id, cast(price_at_time as integer) from appointment_services order by price_at_time desc")).toBe("s-cut|54545\ns-dye|45455");
  });

  test("a booking outside the salon's hours is warned and still booked; a store failure has its own line", async ({ page, devhost }) => {
    await openAs(page, devhost, { rows: catalogue });
    await openPage(page, "appointments");
    const screen = new AppointmentsScreen(page);
    const booking = await screen.openNew();
    await booking.time("8", "30", "مساءً");
    await booking.service("قص وتسريح").click();
    await expect(booking.warning).toHaveText("🕐 هذا الموعد يقع خارج أوقات دوام الصالون. يمكنك المتابعة والحجز على أي حال — التنبيه للفت انتباهك فقط.");
    await page.route("**/invoke", async (route) => {
      const body = route.request().postDataJSON() as { cmd?: string };
      if (body.cmd === "apply_writes") await route.fulfill({ json: { error: "disk I/O error" } });
      else await route.fallback();
    });
    await booking.button("تأكيد الحجز").click();
    await expect(booking.error).toHaveText("تعذّر حفظ الموعد لخطأ غير متوقع: disk I/O error");
    await page.unroute("**/invoke");
    await booking.button("تأكيد الحجز").click();
    await expect(booking.root).toBeHidden();
    expect(await sqlite(devhost.dbPath, "select start_time, duration_minutes, status from appointments")).toBe("20:30|60|booked");
    await expect(screen.cards).toHaveCount(1);
  });

  test("a barber on leave and a past day already closed are warned and still booked; auto-assignment passes over her", async ({ page, devhost }) => {
    const yesterday = salonToday(-1);
    const leave = { id: "l1", barber_id: "b-hiba", kind: "unpaid", from_date: yesterday, to_date: salonToday(), days: 2 };
    const closing = { id: "dc1", date: yesterday, total_revenue: 0, cash_expected: 0, cash_actual: 0, difference: 0 };
    const waiting = visitRows([{ id: "v-wait", barber_id: null, start_time: "11:00" }]);
    await openAs(page, devhost, { rows: { ...catalogue, ...waiting, leaves: [leave], daily_closings: [closing] } });
    await openPage(page, "appointments");
    const screen = new AppointmentsScreen(page);
    const leaveLine = "🏖️ الصانعة هبة في إجازة في هذا اليوم. يمكنك المتابعة والحجز على أي حال — التنبيه للفت انتباهك فقط.";
    const closedLine = "🔒 هذا اليوم أُغلق في الإغلاق اليومي. يمكنك المتابعة والحجز على أي حال — التنبيه للفت انتباهك فقط.";

    const booking = await screen.openNew();
    const warnings = booking.root.getByTestId("day-warning");
    await booking.service("قص وتسريح").click();
    await expect(warnings).toHaveCount(0);
    // Her leave is said as soon as she is the booking's, as its main barber or for one service.
    await booking.field("الصانعة").selectOption("b-lama");
    await booking.service("صبغة كاملة").click();
    await booking.root.getByLabel("صانعة صبغة كاملة").selectOption("b-hiba");
    await expect(warnings).toHaveText([leaveLine]);
    // Yesterday was closed: both lines.
    const [y, m, d] = yesterday.split("-");
    await booking.root.getByPlaceholder("31/12/2026").fill(`${d}/${m}/${y}`);
    await expect(warnings).toHaveText([closedLine, leaveLine]);
    await booking.button("تأكيد الحجز").click();
    await expect(booking.root).toBeHidden();
    expect(await sqlite(devhost.dbPath, `select count(*) from appointments where date = '${yesterday}'`)).toBe("1");

    // On her day off the waiting visit goes to لمى, the only one at work.
    await screen.card("v-wait").getByRole("button", { name: "⚡ توزيع تلقائي" }).click();
    await expect(screen.notice).toContainText("تم إسناد الموعد إلى لمى ✓");
    expect(await sqlite(devhost.dbPath, "select barber_id from appointments where id = 'v-wait'")).toBe("b-lama");
  });

  test("a new customer made inside the booking is its customer", async ({ page, devhost }) => {
    await openAs(page, devhost, { rows: catalogue });
    await openPage(page, "appointments");
    const booking = await new AppointmentsScreen(page).openNew();
    await booking.root.getByTestId("chosen-customer").getByRole("button", { name: "تغيير" }).click();
    await booking.root.getByRole("button", { name: "+ زبونة جديدة" }).click();
    const form = page.getByRole("dialog", { name: "زبونة جديدة" });
    await form.getByPlaceholder("اسم الزبونة").fill("سارة");
    await form.getByRole("button", { name: "إضافة", exact: true }).click();
    await expect(booking.root.getByTestId("chosen-customer")).toContainText("سارة");
    await booking.service("صبغة كاملة").click();
    await booking.button("تأكيد الحجز").click();
    await expect(booking.root).toBeHidden();
    expect(await sqlite(devhost.dbPath, "select c.name from appointments a join customers c on c.id = a.customer_id")).toBe("سارة");
  });

  test("the quick service records a walk-in served now and opens its checkout", async ({ page, devhost }) => {
    await openAs(page, devhost, { rows: catalogue });
    await openPage(page, "appointments");
    const screen = new AppointmentsScreen(page);
    const quick = await screen.openQuick();
    await quick.service("قص وتسريح").click();
    await quick.service("مناكير جل").click();
    // The barber chosen after the services does them all.
    await quick.field("الصانعة المنفّذ").selectOption("b-lama");
    await quick.button("⚡ تسجيل والمتابعة إلى القبض").click();
    await expect(quick.root).toBeHidden();
    await expect(page.getByRole("dialog", { name: "إنهاء الخدمة والقبض" })).toBeVisible();
    const id = await sqlite(devhost.dbPath, "select id from appointments");
    await expect(screen.card(id)).toContainText("⚡ مباشر");
    expect(await sqlite(devhost.dbPath, `select date, status, source, is_walk_in, barber_id from appointments`)).toBe(`${salonToday()}|in_progress|walk_in|1|b-lama`);
    expect(await sqlite(devhost.dbPath, "select barber_id, cast(commission_rate as integer) from appointment_services order by commission_rate")).toBe("b-lama|20\nb-lama|50");
  });

  test("the quick service's new customer: the line asking for her name goes once a name is typed", async ({ page, devhost }) => {
    await openAs(page, devhost, { rows: catalogue });
    await openPage(page, "appointments");
    const quick = await new AppointmentsScreen(page).openQuick();
    await quick.root.getByTestId("chosen-customer").getByRole("button", { name: "تغيير" }).click();
    await quick.button("+ زبونة جديدة سريع (اسم وهاتف)").click();
    await quick.button("احفظ واختر الزبونة").click();
    const line = quick.root.getByText("أدخل اسم الزبونة الجديدة أو ألغِ الإنشاء");
    await expect(line).toBeVisible();
    await quick.field("اسم الزبونة *").fill(" ");
    await expect(line).toBeVisible();
    await quick.field("اسم الزبونة *").fill("سلاف");
    await expect(line).toHaveCount(0);
    await quick.field("الهاتف (اختياري)").fill("٠٩٤٤ ٥٥٥ ٦٦٦");
    await quick.button("احفظ واختر الزبونة").click();
    await expect(quick.root.getByTestId("chosen-customer")).toContainText("سلاف");
    expect(await sqlite(devhost.dbPath, "select name || '|' || phone from customers where name = 'سلاف'")).toBe("سلاف|0944 555 666");
  });
});

test.describe("the card", () => {
  const visits = visitRows([
    { id: "v-booked", start_time: "09:00", barber_id: "b-hiba" },
    { id: "v-confirmed", start_time: "11:00", barber_id: "b-hiba", status: "confirmed" },
    { id: "v-arrived", start_time: "13:00", barber_id: "b-hiba", status: "arrived" },
    { id: "v-progress", start_time: "15:00", barber_id: "b-hiba", status: "in_progress" },
    { id: "v-noshow", start_time: "09:00", barber_id: "b-lama", status: "no_show" },
    { id: "v-since", start_time: "09:30", barber_id: "b-lama", status: "confirmed", customer_id: "c-rima" },
    { id: "v-cancelled", start_time: "12:00", barber_id: "b-lama", status: "cancelled" },
    { id: "v-done", start_time: "17:00", barber_id: "b-hiba", status: "completed", extra: { total_amount: 60000, discount: 5000, final_amount: 55000, paid_amount_syp: 50000 } },
  ]);

  test("offers each status its buttons, and a click writes the status with its log line", async ({ page, devhost }) => {
    await openAs(page, devhost, { rows: { ...catalogue, ...visits } });
    await openPage(page, "appointments");
    const screen = new AppointmentsScreen(page);
    const statusLabels = ["تأكيد", "حضر الزبونة", "إلغاء", "لم يحضر", "بدء الخدمة", "إعادة فتح"];
    const offered = async (id: string) => {
      const names = await screen.card(id).getByRole("button").allTextContents();
      return names.filter((n) => statusLabels.includes(n.trim()));
    };
    const table: [string, string[]][] = [
      ["v-booked", ["تأكيد", "حضر الزبونة", "إلغاء"]],
      ["v-confirmed", ["حضر الزبونة", "إلغاء", "لم يحضر"]],
      ["v-arrived", ["بدء الخدمة"]],
      ["v-progress", []],
      ["v-noshow", ["حضر الزبونة", "إعادة فتح"]],
      ["v-cancelled", ["إعادة فتح"]],
      ["v-done", []],
    ];
    for (const [id, buttons] of table) expect(await offered(id), id).toEqual(buttons);
    // The paid figure has its label, and a bar (not a dot that reads as a zero) stands between the two.
    const money = screen.card("v-done").locator("[data-money]");
    await expect(money).toHaveText("الإجمالي: ٦٠٬٠٠٠ ل.س (خصم: ٥٬٠٠٠ ل.س)|المدفوع: ٥٠٬٠٠٠ ل.س منه دين");
    await expect(money.locator(":scope > span")).toHaveText(["الإجمالي: ٦٠٬٠٠٠ ل.س (خصم: ٥٬٠٠٠ ل.س)", "|", "المدفوع: ٥٠٬٠٠٠ ل.س منه دين"]);

    const clicks: [string, string, string, string][] = [
      ["v-booked", "تأكيد", "confirmed", "الحالة: مؤكد"],
      ["v-arrived", "بدء الخدمة", "in_progress", "الحالة: قيد التنفيذ"],
      ["v-cancelled", "إعادة فتح", "booked", "الحالة: محجوز"],
    ];
    for (const [id, label, status] of clicks) {
      await screen.card(id).getByRole("button", { name: label, exact: true }).click();
      await expect(screen.card(id)).toHaveAttribute("data-status", status);
    }
    expect(await sqlite(devhost.dbPath, "select entity_id, details from activity_log where entity_type='appointment' order by created_at")).toBe(
      clicks.map(([id, , , line]) => `${id}|${line}`).join("\n"),
    );
    // لمى's no-show at 09:00 cannot be reopened over her visit booked since.
    await screen.card("v-noshow").getByRole("button", { name: "إعادة فتح" }).click();
    await expect(screen.notice).toContainText("تعارض في المواعيد! هذه الصانعة لديه حجز في هذا الوقت.");
  });
});

test.describe("who sees money", () => {
  const day = visitRows([
    { id: "v-paid", start_time: "10:00", barber_id: "b-hiba", duration_minutes: 90, status: "completed", extra: { total_amount: 60000, final_amount: 60000, paid_amount_syp: 60000 } },
  ]);
  for (const [user, sees] of [[manager, true], [reception, false]] as const) {
    test(`${user.role}: money on the card and the block ${sees ? "shown" : "hidden"}, no correction`, async ({ page, devhost }) => {
      await openAs(page, devhost, { users: [owner, user], as: user, rows: { ...catalogue, ...day } });
      await openPage(page, "appointments");
      const screen = new AppointmentsScreen(page);
      await expect(screen.card("v-paid")).toBeVisible();
      await expect(screen.card("v-paid").locator("[data-money]")).toHaveCount(sees ? 1 : 0);
      await expect(screen.card("v-paid").getByRole("button", { name: "✏️ تصحيح القبض" })).toHaveCount(0);
      await screen.showBoard();
      await expect(screen.block("v-paid").locator("[data-money]")).toHaveCount(sees ? 1 : 0);
    });
  }
});

for (const theme of ["light", "dark"]) {
  test(`an edit of a visit checked out meanwhile is refused with its line, its rows as they were (${theme}, 1024 x 700)`, async ({ page, devhost }) => {
    await page.setViewportSize({ width: 1024, height: 700 });
    await openAs(page, devhost, { rows: { ...catalogue, ...busy }, theme });
    await openPage(page, "appointments");
    const screen = new AppointmentsScreen(page);
    const edit = await screen.edit("v-busy");
    await edit.service("صبغة كاملة").click();
    // Checked out from another screen before the edit is saved.
    await invokeNative(page, "update_row", { collection: "appointments", id: "v-busy", json: JSON.stringify({ status: "completed", total_amount: 60000, final_amount: 60000, paid_amount_syp: 60000 }) });
    await edit.button("حفظ التعديلات").click();
    await expect(edit.error).toHaveText("هذا الموعد مكتمل — تُعدَّل خدماته ومبالغه عبر «تصحيح القبض» فقط.");
    await expect(edit.root).toBeVisible();
    expect(await sqlite(devhost.dbPath, "select service_id, price_at_time from appointment_services where appointment_id = 'v-busy'")).toBe("s-cut|60000.0");
    await page.screenshot({ path: `/work/shots/m39c/visit-edit-completed-${theme}.png` });
  });
}
