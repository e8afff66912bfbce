// The customers page over the real core: paging and search on the loaded list, the form's writes,
// the guarded deletions with their reasons, the bulk deletions behind the typed word, and what
// each role sees.
import { ModalDialog } from "../pages/dialogs";
import { failCommand } from "../pages/faults";
import { CustomersPage, insertRow, manager, reception, type TestCustomer } from "../pages/customers";
import { owner } from "../pages/users";
import { sqlite } from "../support/sqlite";
import { expect, test } from "../support/fixtures";

// Each test starts the interface over its own rows and walks a whole task through it; on a loaded
// machine that is more than the runner's default allows.
test.describe.configure({ timeout: 240_000 });

const many: TestCustomer[] = Array.from({ length: 250 }, (_, i) => ({
  id: `c${String(i).padStart(3, "0")}`,
  name: `زبونة ${String(i).padStart(3, "0")}`,
  phone: `0944${String(i).padStart(6, "0")}`,
  email: `guest${i}@salon.example`,
}));

test("250 customers page by 100 and are found by name, phone and e-mail in any case", async ({ page, devhost }) => {
  const customers = await CustomersPage.open(page, devhost, { customers: many });
  await expect(customers.root.getByRole("heading", { level: 1 })).toHaveText("قائمة الزبونات (250)");
  await expect(customers.range).toHaveText("عرض 1–100 من 250");
  await expect(customers.rows).toHaveCount(100);
  await expect(customers.root.getByText("1 / 3")).toBeVisible();
  await expect(customers.button("السابق")).toBeDisabled();
  await customers.button("التالي").click();
  await customers.button("التالي").click();
  await expect(customers.range).toHaveText("عرض 201–250 من 250");
  await expect(customers.rows).toHaveCount(50);
  await expect(customers.button("التالي")).toBeDisabled();
  await expect(customers.rows.first()).toContainText("زبونة 200");

  for (const [text, name] of [
    ["زبونة 123", "زبونة 123"],
    ["0944000077", "زبونة 077"],
    ["GUEST249@SALON", "زبونة 249"],
  ] as const) {
    await customers.search.fill(text);
    await expect(customers.rows).toHaveCount(1);
    await expect(customers.rows.first()).toContainText(name);
    await expect(customers.range).toHaveText("عرض 1–1 من 1");
  }
  await customers.search.fill("لا أحد");
  await expect(customers.root.getByText("لا نتائج")).toBeVisible();
});

test("the form adds, warns about a stored number, clears emptied fields and keeps the input when a save fails", async ({
  page,
  devhost,
}) => {
  const customers = await CustomersPage.open(page, devhost, {
    customers: [{ id: "c-old", name: "قديمة", phone: "0944123456" }],
    before: async () => {
      await insertRow(page, "barbers", { id: "b-lama", name: "لمى", is_active: true, created_at: "2026-01-01T00:00:00.000Z" });
    },
  });
  await customers.button("+ زبونة جديدة").click();
  const form = new ModalDialog(page, "زبونة جديدة");
  await form.root.getByPlaceholder("اسم الزبونة").fill("  ريم سالم ");
  const phone = form.root.getByPlaceholder("09XXXXXXXX");
  await phone.fill("09441");
  await expect(form.root.getByText(/تنبيه: يوجد زبونة بهذا الرقم/)).toHaveCount(0);
  await phone.fill("0944123456");
  await expect(form.root.getByText("تنبيه: يوجد زبونة بهذا الرقم (قديمة)")).toBeVisible();
  await phone.fill("0955111222");
  await form.root.getByPlaceholder("اختياري").first().fill("0933000111");
  await form.root.getByRole("combobox").selectOption({ label: "لمى" });
  await form.root.getByRole("switch").check();
  await form.root.getByLabel("تاريخ الميلاد").fill("07/03/1995");

  await failCommand(page, "apply_writes", "disk full", 1);
  await form.button("إضافة").click();
  await expect(form.error).toContainText("تعذّر الحفظ — حاولي مجدداً");
  await expect(form.root.getByPlaceholder("اسم الزبونة")).toHaveValue("  ريم سالم ");
  await form.button("إضافة").click();
  await expect(form.root).toBeHidden();
  expect(await sqlite(devhost.dbPath, "select name, phone, whatsapp, preferred_barber_id, is_vip, birthday, email is null from customers where name like 'ريم%'")).toBe(
    "ريم سالم|0955111222|0933000111|b-lama|1|1995-03-07|1",
  );

  await customers.row("ريم سالم").getByRole("button", { name: "تعديل" }).click();
  const edit = new ModalDialog(page, "تعديل زبونة");
  await edit.root.getByPlaceholder("اختياري").first().fill("");
  await edit.root.getByRole("combobox").selectOption({ label: "بدون تفضيل" });
  await edit.root.getByLabel("تاريخ الميلاد").fill("");
  await edit.button("حفظ").click();
  await expect(edit.root).toBeHidden();
  expect(await sqlite(devhost.dbPath, "select whatsapp is null, preferred_barber_id is null, birthday is null from customers where name = 'ريم سالم'")).toBe(
    "1|1|1",
  );
});

test("a phone typed in Arabic-Indic digits is kept with Latin ones, found by a Latin search and warned about by its number", async ({ page, devhost }) => {
  const customers = await CustomersPage.open(page, devhost, { customers: [{ id: "c-old", name: "قديمة", phone: "+963 944 123 456" }] });
  await customers.button("+ زبونة جديدة").click();
  const form = new ModalDialog(page, "زبونة جديدة");
  await form.root.getByPlaceholder("اسم الزبونة").fill("هيا");
  const phone = form.root.getByPlaceholder("09XXXXXXXX");
  // The same number as قديمة's, written another way.
  await phone.fill("٠٩٤٤١٢٣٤٥٦");
  await expect(form.root.getByText("تنبيه: يوجد زبونة بهذا الرقم (قديمة)")).toBeVisible();
  await phone.fill("٠٩٣٣ ٢٢٢ ٣٣٣");
  await expect(form.root.getByText(/تنبيه: يوجد زبونة بهذا الرقم/)).toHaveCount(0);
  await form.button("إضافة").click();
  await expect(form.root).toBeHidden();
  expect(await sqlite(devhost.dbPath, "select phone from customers where name = 'هيا'")).toBe("0933 222 333");
  for (const text of ["0933 222", "٢٢٢ ٣٣٣"]) {
    await customers.search.fill(text);
    await expect(customers.rows).toHaveCount(1);
    await expect(customers.rows.first()).toContainText("هيا");
  }
});

test("deleting one customer: her visits or debts keep her, with their reasons; a free one goes", async ({ page, devhost }) => {
  const customers = await CustomersPage.open(page, devhost, {
    customers: [
      { id: "c-visit", name: "لها موعد" },
      { id: "c-debt", name: "عليها دين" },
      { id: "c-free", name: "حرّة" },
    ],
    before: async () => {
      await insertRow(page, "appointments", {
        id: "a1",
        customer_id: "c-visit",
        date: "2026-01-05",
        start_time: "10:00",
        duration_minutes: 30,
        status: "cancelled",
        created_at: "t",
      });
      await insertRow(page, "debts", { id: "d1", customer_id: "c-debt", amount: 100, amount_syp: 100, date: "2026-01-05", created_at: "t" });
    },
  });
  for (const [name, reason] of [
    ["لها موعد", "لا يمكن حذف هذه الزبونة لأنها مرتبطة بمواعيد مسجلة."],
    ["عليها دين", "لا يمكن حذف هذه الزبونة لأنها مرتبطة بديون مسجلة."],
  ] as const) {
    await customers.row(name).getByRole("button", { name: "حذف", exact: true }).click();
    const dialog = new ModalDialog(page, "🗑️ حذف زبونة");
    await dialog.button("نعم، احذف الزبونة").click();
    await expect(dialog.root.getByRole("alert")).toHaveText(reason);
    await dialog.button("فهمت").click();
    await expect(dialog.root).toBeHidden();
  }

  await failCommand(page, "apply_writes", "database is locked", 1);
  await customers.row("حرّة").getByRole("button", { name: "حذف", exact: true }).click();
  const failing = new ModalDialog(page, "🗑️ حذف زبونة");
  await failing.button("نعم، احذف الزبونة").click();
  await expect(failing.root.getByRole("alert")).toHaveText("تعذّر تنفيذ الحذف لخطأ غير متوقع: database is locked");
  await failing.button("فهمت").click();

  await customers.row("حرّة").getByRole("button", { name: "حذف", exact: true }).click();
  const dialog = new ModalDialog(page, "🗑️ حذف زبونة");
  await dialog.button("نعم، احذف الزبونة").click();
  await expect(dialog.root).toBeHidden();
  await expect(customers.row("حرّة")).toHaveCount(0);
  expect(await sqlite(devhost.dbPath, "select id from customers order by id")).toBe("c-debt\nc-visit\nwalk_in");
});

test("bulk and custom deletions go through the typed word and spare linked customers", async ({ page, devhost }) => {
  const customers = await CustomersPage.open(page, devhost, {
    customers: [
      { id: "c-linked", name: "مرتبطة" },
      { id: "c-a", name: "تجربة أ", phone: "0944000001" },
      { id: "c-b", name: "تجربة ب" },
      { id: "c-arch", name: "مؤرشفة حرّة", is_archived: true },
      { id: "c-keep", name: "باقية" },
    ],
    before: async () => {
      await insertRow(page, "debts", { id: "d1", customer_id: "c-linked", amount: 5, amount_syp: 5, date: "2026-01-05", created_at: "t" });
    },
  });
  // Custom: choose two by search, then the word.
  await customers.button("✂️ حذف مخصص").click();
  const choose = new ModalDialog(page, "✂️ حذف مخصص — اختر الزبونات");
  await expect(choose.root).toContainText("(4 من أصل 5 مسجّلين)");
  await expect(choose.button("اختاري زبونة واحداً على الأقل")).toBeDisabled();
  await choose.root.getByPlaceholder("بحث بالاسم أو رقم الهاتف...").fill("تجربة");
  await choose.root.getByRole("checkbox", { name: "تحديد كل النتائج الظاهرة (2)" }).check();
  await choose.button("متابعة — حذف 2 زبونة محدداً").click();
  const confirm = new ModalDialog(page, "🔴 التأكيد النهائي على الحذف المخصص");
  const word = confirm.root.getByPlaceholder("اكتب: حذف");
  await word.fill("احذف");
  await expect(confirm.button("حذف 2 زبونة الآن")).toBeDisabled();
  await word.fill("  حذف ");
  await confirm.button("حذف 2 زبونة الآن").click();
  const done = new ModalDialog(page, "✅ اكتمل الحذف المخصص");
  await expect(done.root).toContainText("تم حذف 2 زبونة بنجاح");
  await done.root.locator("button", { hasText: /^إغلاق$/ }).click();
  expect(await sqlite(devhost.dbPath, "select id from customers order by id")).toBe("c-arch\nc-keep\nc-linked\nwalk_in");

  // Bulk: every free customer, the archived one included.
  await customers.button("🗑️ حذف جماعي").click();
  const warn = new ModalDialog(page, "⚠️ حذف جماعي للزبونات");
  await expect(warn.root).toContainText("وعددهم حالياً 2 زبونة");
  await warn.button("فهمت المخاطر — متابعة").click();
  const final = new ModalDialog(page, "🔴 التأكيد النهائي على الحذف الجماعي");
  await expect(final.button("حذف كل الزبونات غير المرتبطات")).toBeDisabled();
  await final.root.getByPlaceholder("اكتب: حذف").fill("حذف");
  await final.button("حذف كل الزبونات غير المرتبطات").click();
  const bulkDone = new ModalDialog(page, "✅ اكتمل الحذف الجماعي");
  await expect(bulkDone.root).toContainText("تم حذف 2 زبونة بنجاح");
  await expect(bulkDone.root).toContainText("وبقى 2 زبونة");
  await bulkDone.root.locator("button", { hasText: /^إغلاق$/ }).click();
  expect(await sqlite(devhost.dbPath, "select id from customers order by id")).toBe("c-linked\nwalk_in");
});

test("archiving moves a customer to the archive with her reason, and back", async ({ page, devhost }) => {
  const customers = await CustomersPage.open(page, devhost, { customers: [{ id: "c1", name: "هدى" }] });
  await customers.row("هدى").getByRole("button", { name: "🗄️ أرشفة" }).click();
  const dialog = new ModalDialog(page, "🗄️ أرشفة زبونة");
  await dialog.root.getByPlaceholder(/^مثال: سافر/).fill("  سافرت ");
  await dialog.button("نعم، أرشف الزبونة").click();
  await expect(dialog.root).toBeHidden();
  await expect(customers.tab("🗄️ الأرشيف (1)")).toBeVisible();
  await customers.tab("🗄️ الأرشيف (1)").click();
  await expect(customers.row("هدى")).toContainText("السبب: سافرت");
  await expect(customers.row("هدى")).toContainText("مؤرشف");
  await customers.row("هدى").getByRole("button", { name: "↩️ إخراج" }).click();
  await expect(customers.root.getByText("الأرشيف فارغ")).toBeVisible();
  expect(await sqlite(devhost.dbPath, "select is_archived from customers where id = 'c1'")).toBe("0");
});

const money: TestCustomer[] = [{ id: "c1", name: "ريم", visit_count: 4, total_paid: 125000 }];

for (const [user, bulk, remove, paid] of [
  [owner, true, true, true],
  [manager, false, true, true],
  [reception, false, false, false],
] as const) {
  test(`what ${user.role} sees`, async ({ page, devhost }) => {
    const customers = await CustomersPage.open(page, devhost, { user, customers: money });
    const row = customers.row("ريم");
    await expect(row).toContainText("٤ زيارة");
    await expect(customers.button("🗑️ حذف جماعي")).toHaveCount(bulk ? 1 : 0);
    await expect(customers.button("✂️ حذف مخصص")).toHaveCount(bulk ? 1 : 0);
    await expect(row.getByRole("button", { name: "حذف", exact: true })).toHaveCount(remove ? 1 : 0);
    // Her total paid and the walk-in customer's.
    await expect(row.getByText(/ل\.س/)).toHaveCount(paid ? 1 : 0);
    await expect(customers.root.getByText(/ل\.س/)).toHaveCount(paid ? 2 : 0);
  });
}
