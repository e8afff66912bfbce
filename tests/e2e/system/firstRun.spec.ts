// The first run: the demo offer comes first (a failed load keeps it with its error), then the tour;
// the tour, finished or skipped once, is not shown again and the settings page brings it back.
import { openApp } from "../pages/app";
import { failCommand } from "../pages/faults";
import { Sidebar } from "../pages/sidebar";
import { DemoOffer, OnboardingTour, SettingsPage } from "../pages/settings";
import { expect, test } from "../support/fixtures";
import { sqlite } from "../support/sqlite";

const setting = (dbPath: string, key: string) => sqlite(dbPath, `select coalesce((select value from application_settings where key = '${key}'), '-')`);

test("the demo offer, a failed load kept with its error, then the tour", async ({ page, devhost }) => {
  const login = await openApp(page, devhost);
  await login.chooseOwnerPin("2468");
  const offer = new DemoOffer(page);
  const tour = new OnboardingTour(page);
  await expect(offer.root).toBeVisible();
  await expect(offer.root).toContainText("8 صانعات، 100 زبونة، وأكثر من 1,800 موعد");
  await expect(tour.root).toBeHidden();

  await failCommand(page, "load_demo_scenario", "تعذر قراءة ملف السيناريو", 1);
  await offer.button("🎬 تحميل السيناريو والتجربة").click();
  await expect(offer.error).toHaveText("تعذّر تحميل السيناريو التجريبي: تعذر قراءة ملف السيناريو");
  await expect(offer.button("البدء بقاعدة فارغة")).toBeEnabled();
  expect(await setting(devhost.dbPath, "demo_offer_done")).toBe("0");
  await expect(tour.root).toBeHidden();

  await offer.button("🎬 تحميل السيناريو والتجربة").click();
  await expect(offer.root).toBeHidden({ timeout: 30_000 });
  expect(await setting(devhost.dbPath, "demo_offer_done")).toBe("1");
  expect(Number(await sqlite(devhost.dbPath, "select count(*) from barbers"))).toBe(8);

  await expect(tour.root).toBeVisible();
  await expect(tour.title).toHaveText("مرحباً بك في سورفان برو");
  await expect(tour.root).toContainText("خطوة 1 من 5");
  await expect(tour.button("السابق")).toHaveCount(0);
  await tour.button("التالي").click();
  await expect(tour.title).toHaveText("المواعيد والحجوزات");
  await tour.button("الانتقال إلى الخطوة 5").click();
  await expect(tour.root).toContainText("خطوة 5 من 5");
  await tour.button("السابق").click();
  await expect(tour.root).toContainText("خطوة 4 من 5");
  await tour.button("الانتقال إلى الخطوة 5").click();
  await tour.button("ابدأ الاستخدام ✓").click();
  await expect(tour.root).toBeHidden();
  await expect.poll(() => setting(devhost.dbPath, "onboarding_done")).toBe("1");

  // Done once: a new login shows no tour; the settings page shows it again, from its first step.
  await new Sidebar(page).logout();
  await login.press("2468");
  const settings = await SettingsPage.open(page);
  await expect(tour.root).toBeHidden();
  await settings.button(settings.card("tour-card"), "🧭 إعادة الجولة التعريفية").click();
  await expect(tour.root).toContainText("خطوة 1 من 5");
  await tour.button("تخطي الجولة ←").click();
  await expect(tour.root).toBeHidden();
});

test("the demo offer waits for its answer: a first start that ends before the PIN is chosen offers it at the next", async ({ page, devhost }) => {
  await openApp(page, devhost);
  await expect.poll(() => setting(devhost.dbPath, "demo_offer_done")).toBe("0");
  // The program closed and started again: the data is seeded already.
  const login = await openApp(page, devhost);
  await login.chooseOwnerPin("2468");
  const offer = new DemoOffer(page);
  await expect(offer.root).toBeVisible();
  // Closed again unanswered: offered at the next start too.
  await (await openApp(page, devhost)).press("2468");
  await expect(offer.root).toBeVisible();
  await offer.button("البدء بقاعدة فارغة").click();
  await expect(offer.root).toBeHidden();
  expect(await setting(devhost.dbPath, "demo_offer_done")).toBe("1");
  await openApp(page, devhost).then((again) => again.press("2468"));
  await expect(new Sidebar(page).root).toBeVisible();
  await expect(offer.root).toBeHidden();
});

test("starting empty skips the demo, and skipping the tour on its first step marks it done", async ({ page, devhost }) => {
  const login = await openApp(page, devhost);
  await login.chooseOwnerPin("2468");
  const offer = new DemoOffer(page);
  await offer.button("البدء بقاعدة فارغة").click();
  await expect(offer.root).toBeHidden();
  expect(await setting(devhost.dbPath, "demo_offer_done")).toBe("1");
  expect(await sqlite(devhost.dbPath, "select count(*) from barbers")).toBe("0");
  const tour = new OnboardingTour(page);
  await tour.button("تخطي الجولة ←").click();
  await expect(tour.root).toBeHidden();
  await expect.poll(() => setting(devhost.dbPath, "onboarding_done")).toBe("1");
});
