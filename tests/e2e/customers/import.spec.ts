// The contact import fed by the devhost's file dialogs: a phone's vCard, a spreadsheet saved in the
// Arabic Windows code page, pasted text and another installation's customer list, each previewed
// with its new and duplicate rows and imported in one go.
import { writeFileSync } from "node:fs";
import { ModalDialog } from "../pages/dialogs";
import { answerNextDialog, CustomersPage, devhostRecords } from "../pages/customers";
import { startHttpDevhost } from "../support/devhost";
import { sqlite } from "../support/sqlite";
import { expect, test } from "../support/fixtures";

// Each test starts the interface over its own rows and walks a whole task through it; on a loaded
// machine that is more than the runner's default allows.
test.describe.configure({ timeout: 240_000 });

const stored = [{ id: "c-old", name: "قديمة", phone: "0944123456" }];

/** An older phone's export: version 2.1, quoted-printable names, CR LF line ends. */
const vcard = [
  "BEGIN:VCARD",
  "VERSION:2.1",
  "N;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:=D8=A7=D9=84=D8=A3=D8=AD=D9=85=D8=AF;=D9=87=D8=AF=D9=89;;;",
  "FN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:=D9=87=D8=AF=D9=89=20=D8=A7=D9=84=D8=A3=D8=AD=D9=85=D8=AF",
  "TEL;HOME:011 222 3344",
  "TEL;CELL:0933 111 222",
  "END:VCARD",
  "BEGIN:VCARD",
  "VERSION:2.1",
  "FN:نسخة القديمة",
  "TEL;CELL:+963 944 123 456",
  "END:VCARD",
  "BEGIN:VCARD",
  "VERSION:2.1",
  "TEL;CELL:0999 888 777",
  "END:VCARD",
  "",
].join("\r\n");

/** "الاسم;رقم الجوال" and two rows, saved by a spreadsheet in windows-1256. */
const csv1256 = Buffer.from(
  "c7e1c7d3e33bd1dee320c7e1cce6c7e10d0ad3e3edd1c920cee6d1ed3b3039343420353535203636360d0adecfede3c93b2b3936333934343132333435360d0a",
  "hex",
);

function importDialog(page: Parameters<typeof CustomersPage.open>[0]) {
  return new ModalDialog(page, "📥 استيراد الزبونات دفعةً واحدةً");
}

function previewRow(dialog: ModalDialog, name: string) {
  return dialog.root.getByRole("list", { name: "المعاينة" }).getByRole("listitem").filter({ hasText: name });
}

test("a phone's vCard: new, duplicate and nameless rows, the nameless one left to the user", async ({ page, devhost }, testInfo) => {
  const file = testInfo.outputPath("جهات الاتصال.vcf");
  writeFileSync(file, vcard);
  const customers = await CustomersPage.open(page, devhost, { customers: stored });
  await customers.button("📥 استيراد دفعة").click();
  const dialog = importDialog(page);

  // A cancelled file dialog shows nothing.
  await answerNextDialog(page, null);
  await dialog.button("📇 ملف جهات اتصال (vCard) التصدير من أندرويد أو آيفون أو حساب غوغل — الصيغة الموصى بها.").click();
  await expect(dialog.error).toHaveCount(0);

  await answerNextDialog(page, file);
  await dialog.root.getByRole("button", { name: /ملف جهات اتصال/ }).click();
  await expect(dialog.root.getByText("الملف: جهات الاتصال.vcf")).toBeVisible();
  await expect(previewRow(dialog, "هدى الأحمد")).toContainText("0933 111 222");
  await expect(previewRow(dialog, "هدى الأحمد")).toContainText("جديد ✓");
  await expect(previewRow(dialog, "نسخة القديمة")).toContainText("مكرر — سيُتجاوز");
  await expect(previewRow(dialog, "0999 888 777").getByRole("checkbox")).not.toBeChecked();
  await expect(dialog.root.getByText("1 محدد للاستيراد")).toBeVisible();
  await expect(dialog.root.getByText("1 مكرر سيُتجاوز")).toBeVisible();
  await expect(dialog.root.getByText("1 غير محدد")).toBeVisible();
  await screenshotBothThemes(page, testInfo, "import-preview");

  await dialog.button("استيراد 1 زبونة الآن").click();
  await expect(dialog.root).toContainText("تمت إضافة 1 زبونة إلى قائمة الزبونات بنجاح");
  await expect(dialog.root).toContainText("وتجاوزنا 1 اسماً مكرراً كان موجوداً من قبل.");
  await expect(dialog.root).toContainText("ولم تحدّد 1 اسماً للاستيراد فبقي خارج القائمة.");
  expect(await sqlite(devhost.dbPath, "select name, phone from customers where id not in ('walk_in', 'c-old')")).toBe("هدى الأحمد|0933 111 222");
  const { dialogs } = await devhostRecords(page);
  expect(dialogs.map((d) => d.kind)).toEqual(["open_file", "open_file"]);
});

test("a spreadsheet saved in windows-1256 and a pasted list", async ({ page, devhost }, testInfo) => {
  const file = testInfo.outputPath("customers.csv");
  writeFileSync(file, csv1256);
  const customers = await CustomersPage.open(page, devhost, { customers: stored });
  await customers.button("📥 استيراد دفعة").click();
  const dialog = importDialog(page);
  await answerNextDialog(page, file);
  await dialog.root.getByRole("button", { name: /جدول CSV/ }).click();
  await expect(previewRow(dialog, "سميرة خوري")).toContainText("0944 555 666");
  await expect(previewRow(dialog, "قديمة")).toContainText("مكرر — سيُتجاوز");
  await dialog.button("استيراد 1 زبونة الآن").click();
  await expect(dialog.root).toContainText("تمت إضافة 1 زبونة");
  await dialog.root.locator("button", { hasText: /^إغلاق$/ }).click();

  await customers.button("📥 استيراد دفعة").click();
  const again = importDialog(page);
  await again.root.getByRole("button", { name: /لصق قائمة نصية/ }).click();
  await again.button("تحليل القائمة ومتابعة").click();
  await expect(again.error).toHaveText("الصق القائمة أولاً في الصندوق أعلاه.");
  const paste = again.root.getByLabel("القائمة النصية");
  await paste.fill("\u200Fلمى\u200E 0955 000 111\nلمى الثانية +963 955 000 111\nسميرة خوري ٠٩٤٤٥٥٥٦٦٦\nأم سامر");
  await again.button("تحليل القائمة ومتابعة").click();
  await expect(previewRow(again, "لمى الثانية")).toContainText("مكرر — سيُتجاوز");
  await expect(previewRow(again, "أم سامر")).toContainText("بلا رقم");
  await expect(again.root.getByText("2 محدد للاستيراد")).toBeVisible();
  await expect(again.root.getByText("2 مكرر سيُتجاوز")).toBeVisible();

  // Unticking every new row disables the import; back keeps the pasted text.
  await again.root.getByRole("checkbox", { name: /تحديد الكل/ }).uncheck();
  await expect(again.button("استيراد 0 زبونة الآن")).toBeDisabled();
  await again.button("→ رجوع").click();
  await expect(paste).toHaveValue(/أم سامر$/);
  await again.button("تحليل القائمة ومتابعة").click();
  await again.button("استيراد 2 زبونة الآن").click();
  await expect(again.root).toContainText("تمت إضافة 2 زبونة");
  expect(await sqlite(devhost.dbPath, "select name || '|' || ifnull(phone, '') from customers where id not in ('walk_in', 'c-old') order by name")).toBe(
    "أم سامر|\nسميرة خوري|0944 555 666\nلمى|0955 000 111",
  );
  const log = await sqlite(devhost.dbPath, "select details from activity_log where action = 'import' order by created_at");
  expect(log).toBe("استيراد دفعة: 1 زبونة\nاستيراد دفعة: 2 زبونة");
});

test("the customer list goes out to a file and comes back into another salon; a full backup is refused", async ({ page, devhost }, testInfo) => {
  const exported = testInfo.outputPath("list.json");
  const customers = await CustomersPage.open(page, devhost, {
    customers: [
      { id: "c1", name: "ريم", phone: "0944000001", whatsapp: "0933000001", email: "reem@x.example", birthday: "1990-05-01", is_vip: true },
      { id: "c2", name: "هدى", is_archived: true },
    ],
  });
  await answerNextDialog(page, exported);
  await customers.button("📤 تصدير الزبونات").click();
  await expect(customers.root.getByRole("status")).toContainText("تم تصدير قائمة الزبونات إلى:");
  await expect(customers.root.getByRole("status")).toContainText(exported);

  // The same salon reads it back: every entry is a duplicate.
  await customers.button("📥 استيراد دفعة").click();
  const dialog = importDialog(page);
  await answerNextDialog(page, exported);
  await dialog.root.getByRole("button", { name: /ملف زبونات سورفان/ }).click();
  await expect(dialog.root.getByText("2 مكرر سيُتجاوز")).toBeVisible();
  await dialog.button("إلغاء").click();

  // Another salon's program imports it whole.
  const otherHost = await startHttpDevhost();
  try {
    const otherPage = await page.context().newPage();
    const other = await CustomersPage.open(otherPage, otherHost);
    await other.button("📥 استيراد دفعة").click();
    const otherDialog = importDialog(otherPage);
    const backup = testInfo.outputPath("backup.json");
    writeFileSync(backup, JSON.stringify({ app: "sorvane-pro", version: 1, data: {} }));
    await answerNextDialog(otherPage, backup);
    await otherDialog.root.getByRole("button", { name: /ملف زبونات سورفان/ }).click();
    await expect(otherDialog.error).toContainText("هذا ملف نسخة احتياطية كاملة");

    await answerNextDialog(otherPage, exported);
    await otherDialog.root.getByRole("button", { name: /ملف زبونات سورفان/ }).click();
    await expect(otherDialog.root.getByText("الملف: list.json")).toBeVisible();
    await otherDialog.button("استيراد 2 زبونة الآن").click();
    await expect(otherDialog.root).toContainText("تمت إضافة 2 زبونة");
    const fields = "name, ifnull(phone,''), ifnull(whatsapp,''), ifnull(email,''), ifnull(birthday,''), ifnull(is_vip,0)";
    const query = `select ${fields} from customers where id <> 'walk_in' order by name`;
    expect(await sqlite(otherHost.dbPath, query)).toBe("ريم|0944000001|0933000001|reem@x.example|1990-05-01|1\nهدى|||||0");
    await otherPage.close();
  } finally {
    await otherHost.stop();
  }
});

async function screenshotBothThemes(page: Parameters<typeof CustomersPage.open>[0], testInfo: { outputPath(name: string): string }, name: string) {
  for (const theme of ["light", "dark"] as const) {
    await page.evaluate((t) => document.documentElement.setAttribute("data-theme", t), theme);
    await page.screenshot({ path: testInfo.outputPath(`${name}-${theme}.png`) });
  }
  await page.evaluate(() => document.documentElement.setAttribute("data-theme", "light"));
}
