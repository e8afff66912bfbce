// The activity log page over 250 rows: 200 drawn with the count of all, the type filter, and the
// owner's purge (a failure shown and nothing lost, then the purge in one go), checked in the database.
import { ActivityScreen } from "../pages/money";
import { invokeNative } from "../pages/app";
import { failCommand } from "../pages/faults";
import { openAs, openPage } from "../pages/staff";
import { owner, type TestUser } from "../pages/users";
import { sqlite } from "../support/sqlite";
import { expect, test } from "../support/fixtures";

const dayMs = 86_400_000;
const manager: TestUser = { id: "u-manager", username: "manager", display_name: "ريم", role: "manager", pin: "2468" };

/** 100 expense rows of the last hour and 150 customer rows of forty days ago, some of them archivings. */
function logRows(now: number) {
  return Array.from({ length: 250 }, (_, i) => {
    const recent = i < 100;
    return {
      id: `log-${i}`,
      user_id: owner.id,
      user_name: "سلمى",
      action: i % 10 === 0 ? "archive" : "create",
      entity_type: recent ? "expense" : "customer",
      details: `سطر ${i}`,
      created_at: new Date(now - (recent ? 3_600_000 : 40 * dayMs) - i * 1000).toISOString(),
    };
  });
}

test("activity log: 250 rows draw 200, filtered by type, purged by the owner", async ({ page, devhost }) => {
  // Many steps, each waiting on the core: a loaded machine takes its time.
  test.setTimeout(180_000);
  const db = (sql: string) => sqlite(devhost.dbPath, sql);
  await openAs(page, devhost);
  await invokeNative(page, "bulk_insert", { collection: "activity_log", json: JSON.stringify(logRows(Date.now())) });
  const total = Number(await db("select count(*) from activity_log"));
  expect(total).toBeGreaterThanOrEqual(251);
  await openPage(page, "activity");
  const screen = new ActivityScreen(page);
  await expect(screen.count).toHaveText(`${total} عملية مسجلة`);
  await expect(screen.rows).toHaveCount(200);
  // The types in the order of their newest row, each action by its label.
  const types = (await db("select entity_type from activity_log group by entity_type order by max(created_at) desc")).split("\n");
  const labels: Record<string, string> = { user: "مستخدم", expense: "مصروف", customer: "زبونة", system: "النظام" };
  await expect(screen.filter.locator("option")).toHaveText(["كل الأنواع", ...types.map((t) => labels[t] ?? t)]);
  await expect(page.locator('li[data-activity="expense"]').filter({ hasText: "سطر 10" })).toContainText("أرشفة");
  await expect(page.locator('li[data-activity="expense"]').filter({ hasText: "سطر 11" })).toContainText("إنشاء");

  await screen.filter.selectOption("customer");
  await expect(screen.count).toHaveText("150 عملية مسجلة");
  await expect(screen.rows).toHaveCount(150);
  await expect(screen.rows.first()).toContainText("زبونة — سطر 100");

  // The preview of each age; nothing is older than three months.
  const purge = await screen.openPurge();
  await expect(purge.preview).toHaveText(`سيُحذف 150 عملية، ويبقى ${total - 150} عملية حديثة.`);
  await purge.age.selectOption({ label: "ثلاثة أشهر" });
  await expect(purge.preview).toHaveText(`سيُحذف 0 عملية، ويبقى ${total} عملية حديثة.`);
  await expect(purge.confirm).toBeDisabled();
  await purge.age.selectOption({ label: "شهر" });
  await expect(purge.confirm).toBeEnabled();

  // A purge that fails changes nothing and says why; the dialog can be used again.
  await failCommand(page, "purge_activity_log", "database or disk is full", 1);
  await purge.confirm.click();
  await expect(purge.error).toHaveText("تعذّر حذف السجل: database or disk is full");
  await expect(purge.confirm).toBeEnabled();
  expect(Number(await db("select count(*) from activity_log"))).toBe(total);

  await purge.confirm.dblclick();
  await expect(purge.root).toBeHidden();
  await expect(screen.result).toHaveText("حُذفت 150 عملية أقدم من شهر");
  expect(await db("select count(*) from activity_log where id like 'log-%' and entity_type = 'customer'")).toBe("0");
  expect(Number(await db("select count(*) from activity_log"))).toBe(total - 150 + 1);
  expect(await db("select count(*), user_name from activity_log where action = 'delete' and entity_type = 'system' and details = 'تنظيف سجل العمليات: حذف 150 عملية أقدم من 30 يوماً'")).toBe(
    "1|سلمى",
  );
  // The chosen type stays chosen, now empty, and leaves the list of types.
  await expect(screen.count).toHaveText("0 عملية مسجلة");
  await expect(screen.root.getByTestId("activity-empty")).toHaveText(/لا توجد عمليات مسجلة بعد/);
  await expect(screen.filter.locator("option", { hasText: "زبونة" })).toHaveCount(0);

});

test("activity log: a manager reads it but has no purge", async ({ page, devhost }) => {
  await openAs(page, devhost, { users: [owner, manager], as: manager });
  await openPage(page, "activity");
  const screen = new ActivityScreen(page);
  await expect(screen.rows.first()).toContainText("تسجيل دخول");
  await expect(screen.root.getByRole("button", { name: "🧹 تنظيف السجل" })).toHaveCount(0);
});

test("every type the program writes has its Arabic label in the filter and the rows; one without a label shows as stored", async ({ page, devhost }) => {
  await openAs(page, devhost);
  const at = (i: number) => new Date(Date.now() - i * 60_000).toISOString();
  const rows = [
    ["cash_transaction", "create", "بيع أدوات"],
    ["payable", "update", "سداد التزام"],
    ["partner_distribution", "create", "توزيع أرباح"],
    ["stock", "rename", "سطر غريب"],
  ].map(([entity_type, action, details], i) => ({ id: `a${i}`, user_id: owner.id, user_name: "سلمى", action, entity_type, details, created_at: at(i + 1) }));
  await invokeNative(page, "bulk_insert", { collection: "activity_log", json: JSON.stringify(rows) });
  await openPage(page, "activity");
  const screen = new ActivityScreen(page);
  await expect(screen.filter.locator("option")).toContainText(["كل الأنواع", "مستخدم", "حركة صندوق", "التزام", "توزيع أرباح", "stock"]);
  await expect(page.locator('li[data-activity="cash_transaction"]')).toContainText("حركة صندوق");
  await expect(page.locator('li[data-activity="payable"]')).toContainText("التزام");
  await expect(page.locator('li[data-activity="stock"]')).toContainText("rename");
  for (const text of await page.locator("li[data-activity]").allInnerTexts()) expect(text).not.toMatch(/cash_transaction|payable|partner_distribution/);
});
