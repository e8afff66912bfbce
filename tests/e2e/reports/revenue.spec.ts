// The period report over a generated year of a salon (bench/generate, a smaller salon of the same
// shape), for its last month: every tile and the barbers' table against SQL over the same rows, and
// the tiles add up, collections of visits' debts and their rewards in lines of their own.
import { execFileSync } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { displayNumber, formatMoney } from "../../../ui/frame/widgets/formatMoney";
import { openApp } from "../pages/app";
import { ReportScreen } from "../pages/reports";
import { Sidebar } from "../pages/sidebar";
import { dbPathIn, startHttpDevhost, type HttpDevhost } from "../support/devhost";
import { expect, test } from "../support/fixtures";
import { sqlite } from "../support/sqlite";

const repo = fileURLToPath(new URL("../../..", import.meta.url));
const m = (n: number) => formatMoney(n);
const day = "2025-11-30";

let host: HttpDevhost;
let folder: string;
let db: string;

// The year is written into a data folder of its own, which the devhost then serves (the last
// --data-home given is the one it uses).
test.beforeEach(async () => {
  folder = mkdtempSync(path.join(tmpdir(), "sorvane-e2e-year-"));
  execFileSync(path.join(repo, "bench", "generate"), [
    "--out", folder, "--force", "--years", "1", "--end", day, "--visits-per-year", "6000", "--customers", "400", "--no-activity-log",
  ], { stdio: "pipe" });
  db = dbPathIn(folder);
  host = await startHttpDevhost({ extraArgs: ["--data-home", folder, "--today", day] });
});
test.afterEach(async () => {
  await host.stop();
  rmSync(folder, { recursive: true, force: true });
});

test("a generated month's report equals SQL over its rows, and its tiles add up", async ({ page }) => {
  test.setTimeout(240_000);
  await page.clock.setFixedTime(new Date(`${day}T12:00:00+03:00`));
  const login = await openApp(page, host);
  await login.press("1234");
  await expect(new Sidebar(page).root).toBeVisible();
  await page.getByTestId("sidebar").locator('button[data-page="reports"]').click();
  const screen = new ReportScreen(page, "reports");

  const of = async (query: string) => Number((await sqlite(db, query)) || 0);
  const month = "date >= '2025-11-01' AND date <= '2025-11-30'";
  const completed = `SELECT id FROM appointments WHERE status = 'completed' AND ${month}`;
  const value = "max(0, coalesce(paid_amount_syp, final_amount, 0) + max(0, coalesce(credit_used_syp, 0)) - max(0, coalesce(credit_granted_syp, 0)))";
  const visits = await of(`SELECT sum(${value}) FROM appointments WHERE status = 'completed' AND ${month}`);
  const walkIn = await of(`SELECT sum(${value}) FROM appointments WHERE status = 'completed' AND is_walk_in = 1 AND ${month}`);
  const walkIns = await of(`SELECT count(*) FROM appointments WHERE status = 'completed' AND is_walk_in = 1 AND ${month}`);
  const collected = await of(`SELECT sum(amount_syp) FROM cash_transactions WHERE type = 'debt_collection' AND ${month}
    AND ref_id IN (SELECT id FROM debts WHERE appointment_id IS NOT NULL)`);
  const rewards = await of(`SELECT sum(amount) FROM pay_adjustments WHERE kind = 'reward' AND ref_type = 'debt' AND ${month}`);
  const commissions = await of(`SELECT sum(commission_amount) FROM appointment_services WHERE appointment_id IN (${completed})`);
  const expenses = await of(`SELECT sum(amount_syp) FROM expenses WHERE ${month}`);
  expect(collected).toBeGreaterThan(0);
  expect(rewards).toBeGreaterThan(0);

  const tiles = new Map(await screen.tiles());
  expect(tiles.get("الإيرادات")).toBe(m(visits + collected));
  expect(tiles.get("إيراد الحجوزات المسبقة")).toBe(m(visits - walkIn));
  expect(tiles.get(`إيراد الزبونة المباشرة (${displayNumber(walkIns)})`)).toBe(m(walkIn));
  expect(tiles.get("تحصيل ديون الزيارات")).toBe(m(collected));
  expect(tiles.get("المصروفات")).toBe(m(expenses));
  expect(tiles.get("عمولات الصانعات")).toBe(m(commissions));
  expect(tiles.get("مكافآت التحصيل")).toBe(m(rewards));

  // The barbers' lines (the visits by the barber who did them, the revenue what her rows received:
  // a row's share of its visit's paid SYP by its billed price, halves up), what the visits brought
  // in beyond their rows (store credit, rounding) and the collections' line add up to the revenue
  // tile, their commissions and the rewards to the commissions' and rewards' tiles.
  const received = `(CASE WHEN coalesce(a.final_amount, 0) = 0 OR coalesce(a.total_amount, 0) = 0 THEN coalesce(a.paid_amount_syp, a.final_amount, 0)
    ELSE floor((coalesce(a.paid_amount_syp, a.final_amount, 0) * s.price_at_time) * 1.0 / a.total_amount + 0.5) END)`;
  const rowsOf = `FROM appointment_services s JOIN appointments a ON a.id = s.appointment_id WHERE a.id IN (${completed})`;
  const byBarber = (await sqlite(db, `SELECT b.name,
      (SELECT count(*) FROM appointments a WHERE a.id IN (${completed}) AND coalesce(a.actual_barber_id, a.barber_id) = b.id) AS visits,
      (SELECT coalesce(sum(${received}), 0) ${rowsOf} AND s.barber_id = b.id) AS revenue,
      (SELECT coalesce(sum(s.commission_amount), 0) ${rowsOf} AND s.barber_id = b.id)
    FROM barbers b WHERE EXISTS (SELECT 1 ${rowsOf} AND s.barber_id = b.id) OR EXISTS (SELECT 1 FROM appointments a
      WHERE a.id IN (${completed}) AND coalesce(a.actual_barber_id, a.barber_id) = b.id) ORDER BY revenue DESC`))
    .split("\n")
    .map((line) => line.split("|"));
  const rest = visits - (await of(`SELECT sum(${received}) ${rowsOf}`));
  const rows = await screen.rows("barbers-table");
  expect(rows).toEqual([
    ...byBarber.map(([name, count, revenue, commission]) => [name, displayNumber(Number(count)), m(Number(revenue)), m(Number(commission))]),
    ...(rest !== 0 ? [["فرق رصيد الزبونات والتقريب", "—", m(rest), "—"]] : []),
    ["تحصيل ديون الزيارات", "—", m(collected), m(rewards)],
    ["الإجمالي", displayNumber(await of(`SELECT count(*) FROM (${completed})`)), m(visits + collected), m(commissions + rewards)],
  ]);
});
