// The partners page with its distribution panel and dialogs, and the activity log with its purge
// dialog, light and dark, at the window's smallest size. The screenshots are kept to be looked at;
// nothing may be wider than the window.
import { ActivityScreen, PartnersScreen, salonToday } from "../pages/money";
import { invokeNative } from "../pages/app";
import { openAs, openPage } from "../pages/staff";
import { expect, test } from "../support/fixtures";
import { overflowing } from "../support/layout";
import { sqlite } from "../support/sqlite";

const today = salonToday();
const rows = {
  partners: [
    { id: "pa", name: "سارة العلي", share_percent: 40, phone: "0944 123 456", notes: "شريكة مؤسسة", is_active: 1 },
    { id: "pb", name: "ديما", share_percent: 33.5, is_active: 1 },
    { id: "pc", name: "نور", share_percent: 10, is_active: 0 },
  ],
  appointments: [
    { id: "v1", customer_id: "walk_in", date: today, start_time: "10:00", duration_minutes: 30, status: "completed", total_amount: 250000, final_amount: 250000, paid_amount_syp: 250000 },
  ],
  cash_transactions: [
    // Paid 90,000 when the month's profit was 225,000; her 40 % of it is 100,000 now.
    { id: "k1", type: "partner_distribution", direction: "out", amount: 90000, currency: "SYP", exchange_rate: 1, amount_syp: 90000, date: today, party_name: "سارة العلي", ref_type: "partner", ref_id: "pa", period_from: `${today.slice(0, 8)}01`, period_to: today },
  ],
};

function logRows(now: number) {
  const kinds = [["create", "customer", "سلمى الخطيب"], ["complete", "appointment", "قصة وصبغة — ٢٥٬٠٠٠ ل.س"], ["delete", "expense", "فاتورة كهرباء"], ["archive", "customer", "زبونة قديمة"], ["close_day", "system", today], ["login", "user", ""]];
  return Array.from({ length: 24 }, (_, i) => {
    const [action, entity_type, details] = kinds[i % kinds.length] ?? [];
    return { id: `log-${i}`, action, entity_type, details: details || undefined, user_name: i % 5 === 0 ? undefined : "سلمى", created_at: new Date(now - i * 3 * 86_400_000).toISOString() };
  });
}

for (const theme of ["light", "dark"] as const) {
  test(`partners and activity pages and dialogs, ${theme}`, async ({ page, devhost }, testInfo) => {
    test.setTimeout(180_000);
    await page.setViewportSize({ width: 1024, height: 700 });
    await openAs(page, devhost, { theme, rows });
    await invokeNative(page, "bulk_insert", { collection: "activity_log", json: JSON.stringify(logRows(Date.now())) });
    await expect(page.locator("html")).toHaveAttribute("data-theme", theme);
    const shot = async (name: string, fullPage = false) => {
      expect(await overflowing(page)).toEqual([]);
      await page.screenshot({ path: testInfo.outputPath(`${name}-${theme}.png`), fullPage });
    };
    const closeDialog = async () => {
      const dialog = page.getByRole("dialog");
      await dialog.getByRole("button", { name: "إغلاق", exact: true }).first().click();
      await expect(dialog).toBeHidden();
    };

    await openPage(page, "partners");
    const partners = new PartnersScreen(page);
    await expect(partners.share("ديما")).toContainText("٨٣٬٧٥٠ ل.س");
    await expect(partners.distributeButton()).toHaveText("توزيع الأرباح على 1 شريك");
    // What the cash box paid her, and what her share is now.
    expect(await sqlite(devhost.dbPath, "select cast(sum(amount_syp) as int) from cash_transactions where type = 'partner_distribution' and ref_id = 'pa'")).toBe("90000");
    await expect(partners.share("سارة العلي").getByTestId("share-amount")).toHaveText("٩٠٬٠٠٠ ل.س");
    await expect(partners.share("سارة العلي")).toContainText("حصتها من صافي الربح الآن ١٠٠٬٠٠٠ ل.س — الفرق +١٠٬٠٠٠ ل.س");
    await expect(partners.panel.getByTestId("paid-changed")).toHaveText("تغيّر صافي ربح الفترة بعد التوزيع: دُفع ٩٠٬٠٠٠ ل.س، وحصص الصافي الحالي ١٠٠٬٠٠٠ ل.س — الفرق +١٠٬٠٠٠ ل.س.");
    await shot("partners", true);
    await partners.openNew();
    await shot("partners-new");
    await closeDialog();
    await partners.row("سارة العلي").getByRole("button", { name: "فتح بطاقة الشريك سارة العلي للتعديل" }).click();
    await expect(page.getByRole("dialog", { name: "تعديل شريك" })).toBeVisible();
    await shot("partners-edit");
    await closeDialog();
    await partners.row("نور").getByRole("button", { name: "حذف" }).click();
    await expect(page.getByRole("dialog", { name: "حذف الشريك" })).toBeVisible();
    await shot("partners-delete");
    await closeDialog();
    // The over-100 % warning and refusal.
    await partners.row("نور").getByRole("button", { name: "تفعيل الشريك" }).click();
    await partners.row("ديما").getByRole("button", { name: "تعديل", exact: true }).click();
    await page.getByRole("dialog").getByLabel("نسبة الشريك من صافي الربح * (%)", { exact: true }).fill("55");
    await page.getByRole("dialog").getByRole("button", { name: "حفظ التعديلات" }).click();
    await expect(partners.block).toBeVisible();
    await shot("partners-over-100", true);

    await openPage(page, "activity");
    const activity = new ActivityScreen(page);
    await expect(activity.rows.first()).toBeVisible();
    await shot("activity", true);
    await activity.openPurge();
    await shot("activity-purge");
    await closeDialog();
  });
}

// سارة (60 %) and ديما (40 %) were paid 26,400 and 17,600 of the month's net of 44,000; the net is
// 20,000 now (12,000 and 8,000) and ديما is stopped: she stays on the panel with what she was paid
// and owes back (8,000 − 17,600 = −9,600), and the difference line is still the two together,
// 44,000 paid against 20,000: −24,000.
for (const theme of ["light", "dark"] as const) {
  test(`a stopped partner stays in the difference line with what she owes back, ${theme}`, async ({ page, devhost }) => {
    await page.setViewportSize({ width: 1024, height: 700 });
    const period = { period_from: `${today.slice(0, 8)}01`, period_to: today };
    const payout = (id: string, ref: string, name: string, amount: number) => ({
      id, type: "partner_distribution", direction: "out", amount, currency: "SYP", exchange_rate: 1, amount_syp: amount, date: today, party_name: name, ref_type: "partner", ref_id: ref, ...period,
    });
    await openAs(page, devhost, {
      theme,
      rows: {
        partners: [{ id: "pa", name: "سارة", share_percent: 60, is_active: 1 }, { id: "pb", name: "ديما", share_percent: 40, is_active: 0 }],
        appointments: [{ id: "v1", customer_id: "walk_in", date: today, start_time: "10:00", duration_minutes: 30, status: "completed", total_amount: 20000, final_amount: 20000, paid_amount_syp: 20000 }],
        cash_transactions: [payout("k1", "pa", "سارة", 26400), payout("k2", "pb", "ديما", 17600)],
      },
    });
    await openPage(page, "partners");
    const partners = new PartnersScreen(page);
    await expect(partners.netProfit).toHaveText("صافي الربح للفترة: ٢٠٬٠٠٠ ل.س");
    await expect(partners.panel.getByTestId("paid-changed")).toHaveText("تغيّر صافي ربح الفترة بعد التوزيع: دُفع ٤٤٬٠٠٠ ل.س، وحصص الصافي الحالي ٢٠٬٠٠٠ ل.س — الفرق −٢٤٬٠٠٠ ل.س.");
    await expect(partners.share("سارة").getByTestId("share-note")).toHaveText("حصتها من صافي الربح الآن ١٢٬٠٠٠ ل.س — الفرق −١٤٬٤٠٠ ل.س");
    await expect(partners.share("ديما")).toContainText("(موقوف)");
    await expect(partners.share("ديما").getByTestId("share-amount")).toHaveText("١٧٬٦٠٠ ل.س");
    await expect(partners.share("ديما").getByTestId("share-note")).toHaveText("حصتها من صافي الربح الآن ٨٬٠٠٠ ل.س — الفرق −٩٬٦٠٠ ل.س");
    expect(await sqlite(devhost.dbPath, "select ref_id, cast(amount_syp as int) from cash_transactions where type = 'partner_distribution' order by ref_id")).toBe("pa|26400\npb|17600");
    expect(await overflowing(page)).toEqual([]);
    await partners.panel.scrollIntoViewIfNeeded();
    await page.screenshot({ path: `/work/shots/pay-b/partners-stopped-${theme}.png` });
  });
}
