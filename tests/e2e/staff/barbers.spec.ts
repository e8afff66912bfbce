// The barbers page and form: a barber with only her name, the pay-model switch, a weekly wage,
// ranges refused on save, a failed save, a double click, and deactivation with her open bookings.
import { nextNativeBox } from "../pages/dialogs";
import { failCommand } from "../pages/faults";
import { BarbersScreen, holdCommand, openAs, openPage } from "../pages/staff";
import { sqlite } from "../support/sqlite";
import { expect, test } from "../support/fixtures";

const allDays = "أيام العمل: الأحد، الإثنين، الثلاثاء، الأربعاء، الخميس، الجمعة، السبت";

function isoDay(offset: number): string {
  const d = new Date();
  d.setDate(d.getDate() + offset);
  return `${d.getFullYear()}-${String(d.getMonth() + 1).padStart(2, "0")}-${String(d.getDate()).padStart(2, "0")}`;
}

test("a barber saved with only her name gets the defaults, once for a double click", async ({ page, devhost }) => {
  await openAs(page, devhost);
  await openPage(page, "barbers");
  const screen = new BarbersScreen(page);
  await expect(screen.root).toContainText("لا توجد صانعات بعد. أضيفي أول صانعة للبدء.");

  const form = await screen.openNew();
  const save = form.button("إضافة الصانعة");
  // An empty name: nothing happens, the form stays.
  await save.click();
  await expect(form.root).toBeVisible();
  await expect(form.error).toHaveCount(0);

  await form.name.fill("هبة");
  const hold = await holdCommand(page, "apply_writes");
  await save.dblclick();
  await hold.held;
  await expect(save).toBeDisabled();
  hold.release();
  await expect(form.root).toBeHidden();

  const card = screen.card("هبة");
  await expect(card).toContainText("عمولة: 40%");
  await expect(card).toContainText("دوام: 09:00 - 21:00");
  await expect(card).toContainText(allDays);
  expect(
    await sqlite(
      devhost.dbPath,
      "select count(*), name, pay_model, commission_rate, commission_type, fixed_wage, week_start_day, annual_leave_days, start_time, end_time, break_minutes, work_days, is_active, phone is null from barbers",
    ),
  ).toBe("1|هبة|commission|40.0|percentage|0.0|6|14.0|09:00|21:00|15|[0,1,2,3,4,5,6]|1|1");
});

test("the pay-model switch, a weekly wage on the card, ranges refused on save and a failed save", async ({ page, devhost }) => {
  await openAs(page, devhost);
  await openPage(page, "barbers");
  const screen = new BarbersScreen(page);
  const form = await screen.openNew();
  await form.name.fill("لمى");

  await expect(form.rate).toHaveValue("40");
  await form.model("أجر يومي").click();
  await expect(form.rate).toHaveValue("0");
  await expect(form.field("الأجر اليومي الثابت (ل.س)")).toBeVisible();
  await form.model("عمولة فقط").click();
  await expect(form.rate).toHaveValue("40");
  await expect(form.field("الأجر اليومي الثابت (ل.س)")).toHaveCount(0);
  await form.rate.fill("25");
  await form.model("عمولة فقط").click();
  await expect(form.rate).toHaveValue("25");
  await form.model("أجر أسبوعي").click();
  await expect(form.rate).toHaveValue("0");

  await form.field("الأجر الأسبوعي الثابت (ل.س)").fill("70000");
  await form.field("بداية أسبوع هذه الصانعة").selectOption({ label: "الأحد" });
  const save = form.button("إضافة الصانعة");
  for (const [rate, line] of [
    ["120", "نسبة العمولة على الخدمات (%): يجب أن تكون القيمة بين ٠ و١٠٠"],
    ["-3", "نسبة العمولة على الخدمات (%): يجب أن تكون القيمة بين ٠ و١٠٠"],
  ] as const) {
    await form.rate.fill(rate);
    await save.click();
    await expect(form.error).toHaveText(line);
  }
  await form.rate.fill("١٠");
  await form.field("استراحة (دقيقة)").fill("7.5");
  await save.click();
  await expect(form.error).toHaveText("استراحة (دقيقة): أدخلي عدداً صحيحاً بلا كسور");
  await form.field("استراحة (دقيقة)").fill("0");
  await form.time("end-time", "8", "0", "صباحاً");
  await save.click();
  await expect(form.error).toHaveText("نهاية الدوام: يجب أن تكون بعد بداية الدوام");
  await form.time("end-time", "6", "30", "مساءً");
  await form.day("الجمعة").click();

  await failCommand(page, "apply_writes", "database is locked", 1);
  await save.click();
  await expect(form.error).toContainText("تعذّر الحفظ — حاولي مجدداً");
  await expect(form.error).toContainText("database is locked");
  await expect(form.name).toHaveValue("لمى");
  await expect(form.field("الأجر الأسبوعي الثابت (ل.س)")).toHaveValue("70000");
  await save.click();
  await expect(form.root).toBeHidden();

  const card = screen.card("لمى");
  await expect(card).toContainText("أجر أسبوعي: ٧٠٬٠٠٠ ل.س — الأسبوع يبدأ يوم الأحد");
  await expect(card).toContainText("+ عمولة 10%");
  await expect(card).toContainText("دوام: 09:00 - 18:30");
  await expect(card).toContainText("أيام العمل: الأحد، الإثنين، الثلاثاء، الأربعاء، الخميس، السبت");
  expect(await sqlite(devhost.dbPath, "select pay_model, fixed_wage, week_start_day, commission_rate, break_minutes, end_time, work_days from barbers")).toBe(
    "weekly|70000.0|0|10.0|0|18:30|[0,1,2,3,4,6]",
  );

  // A stored break of 0 minutes opens as 0; commission keeps a rate above 0 and saves a wage of 0.
  const edit = await screen.edit("لمى");
  await expect(edit.rate).toHaveValue("10");
  await expect(edit.field("استراحة (دقيقة)")).toHaveValue("0");
  await edit.model("عمولة فقط").click();
  await edit.button("حفظ التعديلات").click();
  await expect(edit.root).toBeHidden();
  expect(await sqlite(devhost.dbPath, "select count(*), pay_model, fixed_wage, commission_rate from barbers")).toBe("1|commission|0.0|10.0");
});

test("deactivation counts her open bookings from today on, which keep their rows", async ({ page, devhost }) => {
  const barber = { id: "b-heba", name: "هبة", commission_rate: 40, is_active: 1, work_days: "[0,1,2,3,4,5,6]" };
  const visit = (id: string, date: string, status: string) => ({
    id,
    customer_id: "walk_in",
    barber_id: "b-heba",
    date,
    start_time: "10:00",
    duration_minutes: 30,
    status,
  });
  await openAs(page, devhost, {
    rows: {
      barbers: [barber, { ...barber, id: "b-lama", name: "لمى" }],
      appointments: [
        visit("a1", isoDay(0), "booked"),
        visit("a2", isoDay(3), "confirmed"),
        visit("a3", isoDay(5), "cancelled"),
        visit("a4", isoDay(-2), "booked"),
        visit("a5", isoDay(1), "completed"),
      ],
    },
  });
  await openPage(page, "barbers");
  const screen = new BarbersScreen(page);
  await expect(screen.cards).toHaveCount(2);

  let box = nextNativeBox(page, false);
  await screen.card("هبة").getByRole("button", { name: "إيقاف" }).click();
  expect(await box).toBe("إيقاف هذه الصانعة؟ لديها ٢ من المواعيد القادمة غير المنجزة، تبقى محفوظة وتظهر في اللوحة تحت «غير مسند».");
  await expect(screen.cards).toHaveCount(2);

  box = nextNativeBox(page, true);
  await screen.card("لمى").getByRole("button", { name: "إيقاف" }).click();
  expect(await box).toBe("إيقاف هذه الصانعة؟");
  await expect(screen.card("لمى")).toHaveCount(0);

  box = nextNativeBox(page, true);
  await screen.card("هبة").getByRole("button", { name: "إيقاف" }).click();
  await box;
  await expect(screen.root).toContainText("لا توجد صانعات بعد.");
  expect(await sqlite(devhost.dbPath, "select group_concat(is_active) from barbers")).toBe("0,0");
  expect(await sqlite(devhost.dbPath, "select count(*) from appointments where barber_id = 'b-heba'")).toBe("5");
});
