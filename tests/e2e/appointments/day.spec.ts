// The appointments page's own parts against the real core: the bulk close of the open tasks (its
// money read back from the database, and a failure that says how many it closed), the undo on a
// closed day, a repaid debt and a visit gone meanwhile, the deletion with a reason and each of its
// refusals, the filters, the open-task count and the day's banners; then the page and its dialogs
// photographed light and dark at 1024 x 700.
import { AppointmentsDay } from "../pages/appointmentsPage";
import { catalogue, salonToday, visitRows } from "../pages/booking";
import { invokeNative } from "../pages/app";
import { Header } from "../pages/header";
import { holdCommand, insertRows, openAs, openPage } from "../pages/staff";
import { sqlite } from "../support/sqlite";
import { expect, test } from "../support/fixtures";

const today = salonToday();

/** A visit completed at 65,000 paid in cash, with its payment and its cash row. */
function completedVisit(id: string, start: string, customer = "c-noor") {
  const rows = visitRows([
    {
      id,
      customer_id: customer,
      barber_id: "b-hiba",
      start_time: start,
      status: "completed",
      services: [{ service_id: "s-cut", price: 60000, rate: 40 }],
      extra: { total_amount: 60000, final_amount: 60000, paid_amount_syp: 65000 },
    },
  ]);
  return {
    ...rows,
    payments: [{ id: `${id}-pay`, appointment_id: id, amount: 65000, currency: "SYP", exchange_rate: 1, amount_syp: 65000, method: "cash" }],
    cash_transactions: [
      { id: `${id}-cash`, type: "service_revenue", direction: "in", amount: 65000, amount_syp: 65000, ref_type: "appointment", ref_id: id, date: today, party_name: "إيراد خدمة نقدي" },
    ],
  };
}

function merged(...parts: Record<string, Record<string, unknown>[]>[]): Record<string, Record<string, unknown>[]> {
  const out: Record<string, Record<string, unknown>[]> = {};
  for (const part of parts) for (const [k, rows] of Object.entries(part)) out[k] = [...(out[k] ?? []), ...rows];
  return out;
}

// Two visits being served (125,000 together), a booked one and a walk-in's served visit.
const served = visitRows([
  { id: "v-arrived", barber_id: "b-hiba", start_time: "09:00", status: "arrived", services: [{ service_id: "s-cut", price: 60000, rate: 40 }] },
  { id: "v-booked", barber_id: "b-lama", start_time: "10:00", status: "booked", customer_id: "c-rima" },
  {
    id: "v-walkin",
    barber_id: "b-lama",
    start_time: "11:00",
    status: "in_progress",
    is_walk_in: 1,
    customer_id: "walk_in",
    services: [{ service_id: "s-dye", price: 50000, rate: 50 }, { service_id: "s-nails", price: 15000, rate: 20 }],
  },
]);

test.describe("the day's open tasks", () => {
  test("the bulk close completes them at full price in cash, whatever the filters", async ({ page, devhost }) => {
    await openAs(page, devhost, { rows: { ...catalogue, ...served } });
    await openPage(page, "appointments");
    const day = new AppointmentsDay(page);
    await expect(day.title).toHaveText("مواعيد الزبونات (3)");
    await expect(day.bulkCloseButton).toHaveText("⚡ إغلاق مهام اليوم (2)");
    // The list's filters change the cards, not the count.
    await day.statusButton("محجوز (1)").click();
    await expect(day.cards).toHaveCount(1);
    await expect(day.bulkCloseButton).toHaveText("⚡ إغلاق مهام اليوم (2)");

    const dialog = await day.openBulkClose();
    await expect(dialog.root).toContainText("سيتم إنهاء وقبض 2 مهمة (حضر / قيد التنفيذ) دفعة واحدة، وتسجيل كامل المبلغ ١٢٥٬٠٠٠ ل.س كقبض نقدي بدون خصم، فتدخل القيم إلى صندوق اليومية.");
    const held = await holdCommand(page, "apply_writes");
    await dialog.button("نعم، أغلق الكل").dblclick();
    await held.held;
    await expect(dialog.button("جارٍ الإغلاق...")).toBeDisabled();
    await dialog.root.getByRole("button", { name: "إغلاق", exact: true }).click();
    await expect(dialog.root).toBeVisible();
    held.release();
    await expect(dialog.root).toBeHidden();
    await expect(day.bulkCloseButton).toBeHidden();

    expect(await sqlite(devhost.dbPath, "select appointment_id, cast(amount_syp as int), method, currency from payments order by appointment_id")).toBe(
      "v-arrived|60000|cash|SYP\nv-walkin|65000|cash|SYP",
    );
    expect(await sqlite(devhost.dbPath, "select ref_id, direction, cast(amount_syp as int) from cash_transactions where type='service_revenue' order by ref_id")).toBe(
      "v-arrived|in|60000\nv-walkin|in|65000",
    );
    expect(await sqlite(devhost.dbPath, "select id, status, cast(final_amount as int) from appointments order by id")).toBe(
      "v-arrived|completed|60000\nv-booked|booked|0\nv-walkin|completed|65000",
    );
  });

  test("a failed bulk close says how many visits it closed: none, or all when only the screen's reload failed", async ({ page, devhost }) => {
    await openAs(page, devhost, { rows: { ...catalogue, ...served } });
    await openPage(page, "appointments");
    const day = new AppointmentsDay(page);

    await page.route("**/invoke", async (route) => {
      const body = route.request().postDataJSON() as { cmd?: string };
      if (body.cmd === "apply_writes") await route.fulfill({ json: { error: "disk I/O error" } });
      else await route.fallback();
    });
    const dialog = await day.openBulkClose();
    await dialog.button("نعم، أغلق الكل").click();
    await expect(dialog.failure).toHaveText("⚠️ تعذّر الإغلاق الجماعي، ولم تُغلق أي مهمة: disk I/O error");
    expect(await sqlite(devhost.dbPath, "select count(*) from payments")).toBe("0");
    await page.unroute("**/invoke");

    // The batch goes through; every read after it fails.
    let wrote = false;
    await page.route("**/invoke", async (route) => {
      const body = route.request().postDataJSON() as { cmd?: string };
      if (wrote) await route.fulfill({ json: { error: "connection lost" } });
      else {
        if (body.cmd === "apply_writes") wrote = true;
        await route.fallback();
      }
    });
    await dialog.button("نعم، أغلق الكل").click();
    await expect(dialog.failure).toHaveText(
      "⚠️ انقطع الإغلاق الجماعي: أُغلقت 2 من 2 مهمة وقُبضت نقداً، لكن تعذّر تحديث الشاشة (connection lost). افتحي الصفحة من جديد قبل أي إغلاق آخر.",
    );
    expect(await sqlite(devhost.dbPath, "select count(*) from payments")).toBe("2");
  });
});

test.describe("undo", () => {
  test("on a closed day it warns, then takes the checkout back with the reason and the closing's note", async ({ page, devhost }) => {
    const closing = { daily_closings: [{ id: "cl-today", date: today }] };
    await openAs(page, devhost, { rows: merged(catalogue, completedVisit("v-done", "09:00"), closing) });
    await openPage(page, "appointments");
    const day = new AppointmentsDay(page);
    await expect(day.banner).toHaveAttribute("data-kind", "closed");

    const dialog = await day.openUndo("v-done");
    await expect(dialog.root).toContainText("سيتم إرجاع موعد الزبونة نور إلى حالة قيد التنفيذ مع عكس كامل الأثر المحاسبي: حذف القبض المسجل (٦٥٬٠٠٠ ل.س)");
    await expect(dialog.warning).toHaveText(
      "⚠️ يوم هذا الموعد أُغلق سابقاً — سيُسجَّل التراجع كـ«تعديل بعد الإغلاق»، وستظهر إشارة بذلك في صفحة الإغلاق اليومي لإعادة الإغلاق بالأرقام الصحيحة إن أردت.",
    );
    await dialog.reason("سبب التراجع (اختياري)").fill("  خطأ في المبلغ  ");
    await dialog.button("نعم، تراجع عن الإكمال").click();
    await expect(dialog.root).toBeHidden();
    await expect(day.card("v-done")).toHaveAttribute("data-status", "in_progress");

    expect(await sqlite(devhost.dbPath, "select status, paid_amount_syp is null from appointments where id='v-done'")).toBe("in_progress|1");
    expect(await sqlite(devhost.dbPath, "select count(*) from payments")).toBe("0");
    expect(await sqlite(devhost.dbPath, "select count(*) from cash_transactions")).toBe("0");
    expect(await sqlite(devhost.dbPath, "select action, entity_id, details from activity_log where action='undo_complete'")).toBe(
      "undo_complete|v-done|تراجع عن الإكمال: أُرجع 65000 · السبب: خطأ في المبلغ · تعديل بعد الإغلاق",
    );
  });

  test("a partly repaid debt blocks it; a visit gone meanwhile is said, not closed as done", async ({ page, devhost }) => {
    const repaid = {
      debts: [{ id: "d-1", customer_id: "c-rima", appointment_id: "v-debt", amount: 20000, amount_syp: 20000, paid_amount: 5000, date: today }],
    };
    await openAs(page, devhost, { rows: merged(catalogue, completedVisit("v-debt", "09:00", "c-rima"), completedVisit("v-gone", "12:00"), repaid) });
    await openPage(page, "appointments");
    const day = new AppointmentsDay(page);
    await expect(day.banner).toBeHidden();

    const blocked = await day.openUndo("v-debt");
    await expect(blocked.warning).toHaveText(
      "⛔ دين هذا الموعد سُدد جزء منه، وحصص الصانعات دخلت الكشوف فعلاً — لا يمكن التراجع هنا. راجع سجل العمليات لتفاصيل السداد.",
    );
    await expect(blocked.button("نعم، تراجع عن الإكمال")).toBeDisabled();
    await blocked.button("إلغاء").click();

    const gone = await day.openUndo("v-gone");
    await expect(gone.button("نعم، تراجع عن الإكمال")).toBeEnabled();
    for (const [collection, id] of [["payments", "v-gone-pay"], ["cash_transactions", "v-gone-cash"], ["appointment_services", "v-gone-l0"], ["appointments", "v-gone"]]) {
      await invokeNative(page, "delete_row", { collection, id });
    }
    await gone.button("نعم، تراجع عن الإكمال").click();
    await expect(gone.failure).toHaveText("⚠️ لم يعد هذا الموعد موجوداً — ربما حُذف أو تغيّر من نافذة أخرى. أغلقي النافذة لتحديث القائمة.");
    await expect(gone.root).toBeVisible();
    expect(await sqlite(devhost.dbPath, "select count(*) from activity_log where action='undo_complete'")).toBe("0");
  });
});

test.describe("delete", () => {
  test("with a reason: the visit and its service rows go, the activity row keeps the reason", async ({ page, devhost }) => {
    await openAs(page, devhost, { rows: { ...catalogue, ...served } });
    await openPage(page, "appointments");
    const day = new AppointmentsDay(page);
    const dialog = await day.openDelete("v-booked");
    await expect(dialog.root).toContainText(/سيتم حذف موعد الزبونة ريما ليوم .+ الساعة 10:00 نهائياً\./);
    await dialog.reason("سبب الحذف (اختياري)").fill("حجز مكرر بالخطأ");
    await dialog.button("نعم، احذف الموعد").click();
    await expect(dialog.root).toBeHidden();
    await expect(day.card("v-booked")).toHaveCount(0);
    await expect(day.title).toHaveText("مواعيد الزبونات (2)");
    expect(await sqlite(devhost.dbPath, "select count(*) from appointments where id='v-booked'")).toBe("0");
    expect(await sqlite(devhost.dbPath, "select count(*) from appointment_services where appointment_id='v-booked'")).toBe("0");
    expect(await sqlite(devhost.dbPath, "select action, entity_type, entity_id, details from activity_log where action='delete'")).toBe(
      "delete|appointment|v-booked|السبب: حجز مكرر بالخطأ",
    );
  });

  test("each refusal of the store has its own line and deletes nothing", async ({ page, devhost }) => {
    const visits = visitRows([
      { id: "v-1", start_time: "09:00" },
      { id: "v-2", start_time: "10:00" },
      { id: "v-3", start_time: "11:00" },
    ]);
    await openAs(page, devhost, { rows: { ...catalogue, ...visits } });
    await openPage(page, "appointments");
    const day = new AppointmentsDay(page);
    const cases: [string, () => Promise<void>, string][] = [
      [
        "v-1",
        () => invokeNative(page, "update_row", { collection: "appointments", id: "v-1", json: JSON.stringify({ status: "completed" }) }).then(() => undefined),
        "⚠️ لا يمكن حذف موعد مكتمل — تراجعي عن إكماله أولاً، أو غيّري حالته إلى «ملغى».",
      ],
      [
        "v-2",
        () => insertRows(page, "payments", [{ id: "p-2", appointment_id: "v-2", amount: 0, amount_syp: 0, method: "credit" }]),
        "⚠️ لا يمكن حذف هذا الموعد: عليه دفعات مسجلة. غيّري حالته إلى «ملغى» بدل حذفه.",
      ],
      [
        "v-3",
        () => insertRows(page, "debts", [{ id: "d-3", customer_id: "c-noor", appointment_id: "v-3", amount: 1000, amount_syp: 1000, date: today }]),
        "⚠️ لا يمكن حذف هذا الموعد: عليه دين مسجل. غيّري حالته إلى «ملغى» بدل حذفه.",
      ],
    ];
    for (const [id, meanwhile, line] of cases) {
      const dialog = await day.openDelete(id);
      await meanwhile();
      await dialog.reason("سبب الحذف (اختياري)").fill("تجربة");
      await dialog.button("نعم، احذف الموعد").click();
      await expect(dialog.failure).toHaveText(line);
      await expect(dialog.reason("سبب الحذف (اختياري)")).toHaveValue("تجربة");
      await dialog.button("إلغاء").click();
    }
    expect(await sqlite(devhost.dbPath, "select count(*) from appointments")).toBe("3");
    expect(await sqlite(devhost.dbPath, "select count(*) from activity_log where action='delete'")).toBe("0");
  });
});

test("the filters, the count in the title and the banners of other days", async ({ page, devhost }) => {
  await openAs(page, devhost, { rows: merged(catalogue, served, completedVisit("v-done", "13:00")) });
  await openPage(page, "appointments");
  const day = new AppointmentsDay(page);
  const header = new Header(page);
  await expect(day.title).toHaveText("مواعيد الزبونات (4)");
  await expect(day.banner).toBeHidden();
  expect(await day.statusLabels()).toEqual(["الكل", "محجوز (1)", "حضر (1)", "قيد التنفيذ (1)", "مكتمل (1)"]);

  await day.sourceFilter("📅 حجز مسبق (3)").click();
  await expect(day.cards).toHaveCount(3);
  expect(await day.statusLabels()).toEqual(["الكل", "محجوز (1)", "حضر (1)", "مكتمل (1)"]);
  await day.sourceFilter("⚡ مباشر (1)").click();
  await expect(day.cards).toHaveCount(1);
  await expect(day.card("v-walkin")).toBeVisible();
  expect(await day.statusLabels()).toEqual(["الكل", "قيد التنفيذ (1)"]);

  // A status kept from the other source shows the empty line naming it.
  await day.sourceFilter("الكل").click();
  await day.statusButton("مكتمل (1)").click();
  await expect(day.cards).toHaveCount(1);
  await day.sourceFilter("⚡ مباشر (1)").click();
  await expect(day.emptyList).toHaveText('📅لا توجد مواعيد بحالة "مكتمل"');
  await expect(day.bulkCloseButton).toHaveText("⚡ إغلاق مهام اليوم (2)");

  await header.previousDay();
  await expect(day.title).toHaveText("مواعيد الزبونات (0)");
  await expect(day.banner).toHaveAttribute("data-kind", "past");
  await expect(day.banner).toContainText("🕓 تستعرض يوماً سابقاً (");
  await expect(day.root.getByTestId("source-filter")).toHaveCount(0);
  await expect(day.bulkCloseButton).toBeHidden();
  await expect(day.root.getByRole("button", { name: "⚡ زبونة مباشرة" })).toBeHidden();
  await header.nextDay();
  await header.nextDay();
  await expect(day.banner).toHaveAttribute("data-kind", "future");
  await expect(day.banner).toContainText("— كل حجز جديد الآن يُسجَّل على هذا اليوم (حجز مسبق)");
});

for (const theme of ["light", "dark"]) {
  test(`the page with its banner and each dialog, ${theme}, 1024 x 700`, async ({ page, devhost }) => {
    await page.setViewportSize({ width: 1024, height: 700 });
    const closing = { daily_closings: [{ id: "cl-today", date: today }] };
    await openAs(page, devhost, { rows: merged(catalogue, served, completedVisit("v-done", "13:00"), closing), theme });
    await openPage(page, "appointments");
    const day = new AppointmentsDay(page);
    await expect(day.banner).toBeVisible();
    const shot = (name: string) => page.screenshot({ path: `test-results/e2e/appointments/day-${name}-${theme}.png` });
    await shot("closed-banner");

    const bulk = await day.openBulkClose();
    await shot("bulk-close");
    await bulk.button("إلغاء").click();

    const undo = await day.openUndo("v-done");
    await expect(undo.warning).toBeVisible();
    await shot("undo");
    await undo.button("إلغاء").click();

    const remove = await day.openDelete("v-booked");
    await insertRows(page, "payments", [{ id: "p-x", appointment_id: "v-booked", amount: 0, amount_syp: 0, method: "credit" }]);
    await remove.button("نعم، احذف الموعد").click();
    await expect(remove.failure).toBeVisible();
    await shot("delete-refused");
    await remove.button("إلغاء").click();

    await new Header(page).nextDay();
    await expect(day.banner).toHaveAttribute("data-kind", "future");
    await shot("future-banner");
  });
}
