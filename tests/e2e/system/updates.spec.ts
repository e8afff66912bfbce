// Updates in the browser: the banner and the sidebar's mark, the update dialog's way from the notes
// through the backup, the download and the installation to the restart, its failures, the update
// remembered from an earlier start, and the settings page's updates card.
import { readdirSync } from "node:fs";
import path from "node:path";
import type { Page } from "@playwright/test";
import { invokeNative, openApp } from "../pages/app";
import { failCommand } from "../pages/faults";
import { openedTargets } from "../pages/makerContent";
import { DemoOffer, OnboardingTour, SettingsPage } from "../pages/settings";
import { recordUpdatePhases, restartsAsked, UpdateBanner, UpdateDialog, UpdatesCard } from "../pages/updates";
import type { HttpDevhost } from "../support/devhost";
import { userInstall, type InstallEntry, type UpdaterScript } from "../support/updaterScript";
import { expect, test } from "./updatesFixture";

const found = { version: "2.5.0", current: "2.4.0", notes: "طباعة الإيصال أسرع\nإصلاح البحث في الزبونات", date: "2026-12-01" };

const fullInstall: InstallEntry = {
  events: [
    { event: "Started", content_length: 1000 },
    { event: "Progress", chunk_length: 400 },
    { event: "Progress", chunk_length: 600 },
    { event: "Finished" },
  ],
  event_gap_ms: 200,
  answer: null,
};

/** A setting's value as stored (the command answers it as JSON text). */
const setting = async (page: Page, key: string) => JSON.parse(await invokeNative<string>(page, "get_setting", { key })) as string | null;

const pin = "2468";

/** A new salon's first start, its owner's PIN chosen and the first-run offers put aside: one page load, one automatic check. */
async function openAsOwner(page: Page, devhost: HttpDevhost): Promise<void> {
  const login = await openApp(page, devhost);
  await login.chooseOwnerPin(pin);
  await new DemoOffer(page).button("البدء بقاعدة فارغة").click();
  const tour = new OnboardingTour(page);
  await tour.button("تخطي الجولة ←").click();
  await expect(tour.root).toBeHidden();
}

/** The program started again, the owner logged in. */
async function loginAgain(page: Page, devhost: HttpDevhost): Promise<void> {
  const login = await openApp(page, devhost);
  await login.press(pin);
  await expect(page.locator("aside")).toBeVisible();
}

/** The backups named by `pattern` anywhere in the data home. */
function backupsNamed(devhost: HttpDevhost, pattern: RegExp): string[] {
  const found: string[] = [];
  const walk = (dir: string) => {
    for (const entry of readdirSync(dir, { withFileTypes: true })) {
      const full = path.join(dir, entry.name);
      if (entry.isDirectory()) walk(full);
      else if (pattern.test(entry.name)) found.push(full);
    }
  };
  walk(devhost.dataHome);
  return found;
}

test.describe("an update found at start", () => {
  test.use({ updaterScript: { supported: userInstall, check: [{ answer: found }], install: [{ error: "signature verification failed" }, fullInstall] } satisfies UpdaterScript });

  test("the banner and the sidebar's mark; «لاحقاً» hides both, the settings page still opens the dialog, and a newer version shows them again", async ({ page, devhost, updater }) => {
    await openAsOwner(page, devhost);
    const banner = new UpdateBanner(page);
    await expect(banner.root).toHaveText(/✨ يتوفر إصدار جديد من سورفان برو: 2\.5\.0/);
    const mark = page.getByTestId("update-mark");
    await expect(mark).toBeVisible();

    await banner.button("لاحقاً").click();
    await expect(banner.root).toBeHidden();
    await expect(mark).toBeHidden();
    expect(await setting(page, "update_dismissed_version")).toBe("2.5.0");

    await SettingsPage.open(page);
    const card = new UpdatesCard(page);
    await card.button("✨ يتوفر إصدار جديد: 2.5.0 — عرض التفاصيل والتثبيت").click();
    const dialog = new UpdateDialog(page);
    await expect(dialog.root).toBeVisible();
    await dialog.button("لاحقاً").click();
    await expect(dialog.root).toBeHidden();
    await expect(banner.root).toBeHidden();

    await updater.set({ supported: userInstall, check: [{ answer: { ...found, version: "2.6.0" } }] });
    await card.checkButton.click();
    await expect(card.line).toHaveText("يتوفر إصدار جديد: 2.6.0");
    await expect(dialog.root).toContainText("يتوفر إصدار جديد: 2.6.0");
    await dialog.close();
    await expect(banner.root).toContainText("2.6.0");
    await expect(mark).toBeVisible();
  });

  test("the dialog: the notes, a refused package with its retry, then backup, download, installation and the restart", async ({ page, devhost, updater }) => {
    await openAsOwner(page, devhost);
    await new UpdateBanner(page).button("التفاصيل والتثبيت").click();
    const dialog = new UpdateDialog(page);
    await expect(dialog.root).toContainText("الإصدار المثبت حالياً: ");
    await expect(dialog.body.getByTestId("update-notes")).toHaveText(found.notes);
    // The line break of the notes is kept on screen.
    expect(await dialog.body.getByTestId("update-notes").evaluate((e) => (e as HTMLElement).innerText)).toContain("\n");
    const phases = await recordUpdatePhases(page);
    // The backups written before an update are kept apart from the exits' rotation.
    const updateBackups = () => backupsNamed(devhost, /^sorvane_pro_before_update_\d+\.json$/).length;
    const rotation = () => backupsNamed(devhost, /^sorvane_pro_backup_\d+\.json$/).length;
    const [updateBackupsBefore, rotationBefore] = [updateBackups(), rotation()];

    await dialog.button("⬇️ تنزيل وتثبيت").click();
    await dialog.expectPhase("error");
    await expect(dialog.error).toContainText("تعذر تنزيل التحديث أو تثبيته:");
    // The kind's own Arabic line and advice, not the updater's English reason.
    await expect(dialog.body.getByTestId("update-error")).toHaveText("تعذّر التحقق من توقيع حزمة التحديث، فلم تُثبَّت.");
    await expect(dialog.body.getByTestId("update-advice")).toHaveText(
      "قد تكون الحزمة تالفة أو غير صادرة عن الشركة. أعد المحاولة لتنزيلها من جديد، وإن تكرر ذلك فتواصل مع الدعم — بياناتك لم تتأثر بشيء.",
    );

    // A retry fetches the manifest and its signature again: here the server fails that check.
    await updater.set({ supported: userInstall, check: [{ error: "http status 503" }], install: [fullInstall] });
    await dialog.button("إعادة المحاولة").click();
    await dialog.expectPhase("error", { timeout: 60_000 });
    await expect(dialog.body.getByTestId("update-error")).toHaveText("أعاد خادم التحديث استجابة غير متوقعة.");
    // The server's failure is not the connection's: no internet advice.
    await expect(dialog.body.getByTestId("update-advice")).toHaveText("قد يكون الخادم مشغولاً أو قيد الصيانة — أعد المحاولة بعد قليل، بياناتك لم تتأثر بشيء.");
    await updater.set({ supported: userInstall, check: [{ answer: found }], install: [fullInstall] });
    await dialog.button("إعادة المحاولة").click();
    await dialog.expectPhase("restart-by-hand", { timeout: 60_000 });
    await expect(dialog.root).toContainText("اكتمل تثبيت الإصدار الجديد، لكن تعذّرت إعادة تشغيل التطبيق تلقائياً.");
    expect(await restartsAsked(page)).toBe(1);
    // Two tries wrote one each (one name a second: two in one second share it).
    expect(updateBackups()).toBeGreaterThan(updateBackupsBefore);
    expect(rotation()).toBe(rotationBefore);

    const seen = await phases.seen();
    const shown = seen.map((entry) => entry.split(" ")[0]).filter((p, i, all) => p !== all[i - 1]);
    // A refusal that comes at once may replace the download's phase before it is drawn.
    expect(shown.slice(0, 2)).toEqual(["info", "backup"]);
    expect(shown.slice(shown.indexOf("error"))).toEqual(["error", "backup", "error", "backup", "downloading", "installing", "restart-by-hand"]);
    expect(await phases.textOf("installing")).toContain("اكتمل التنزيل — يبدأ التثبيت الآن ويُعاد تشغيل التطبيق...");
    // Events may arrive together on a loaded machine; those shown come in order and the whole is shown.
    const lines = seen.filter((entry) => entry.startsWith("downloading ")).map((entry) => entry.slice("downloading ".length));
    const expected = ["0 بايت", "0% (0 بايت / 1000 بايت)", "40% (400 بايت / 1000 بايت)", "100% (1000 بايت / 1000 بايت)"];
    expect(lines.every((line, i) => expected.indexOf(line) >= expected.indexOf(lines[i - 1] ?? expected[0] ?? ""))).toBe(true);
    expect(lines).toContain("100% (1000 بايت / 1000 بايت)");

    await dialog.close();
  });
});

test.describe("a download of unknown size", () => {
  test.use({
    updaterScript: {
      supported: userInstall,
      check: [{ answer: found }],
      install: [{ events: [{ event: "Started", content_length: null }, { event: "Progress", chunk_length: 2048 }, { event: "Progress", chunk_length: 2048 }, { event: "Finished" }], event_gap_ms: 1500, answer: null }],
    } satisfies UpdaterScript,
  });

  test("shows the growing bytes without a percentage and an empty bar; the overlay and ✕ do not close it meanwhile", async ({ page, devhost }) => {
    await openAsOwner(page, devhost);
    await new UpdateBanner(page).button("التفاصيل والتثبيت").click();
    const dialog = new UpdateDialog(page);
    const phases = await recordUpdatePhases(page);
    await dialog.button("⬇️ تنزيل وتثبيت").click();
    await expect(dialog.progress).toHaveText("2 ك.ب");
    await expect(dialog.bar).not.toHaveAttribute("aria-valuenow");
    await dialog.clickOverlay();
    await dialog.closeX.click();
    await expect(dialog.progress).toHaveText("4 ك.ب");
    await dialog.expectPhase("restart-by-hand", { timeout: 60_000 });
    expect((await phases.seen()).filter((entry) => entry.startsWith("downloading "))).toEqual(["downloading 0 بايت", "downloading 2 ك.ب", "downloading 4 ك.ب"]);
  });

  test("a backup that fails stops the update before anything is downloaded", async ({ page, devhost }) => {
    await openAsOwner(page, devhost);
    await new UpdateBanner(page).button("التفاصيل والتثبيت").click();
    const dialog = new UpdateDialog(page);
    const phases = await recordUpdatePhases(page);
    await failCommand(page, "export_update_backup", "disk full", 1);
    await dialog.button("⬇️ تنزيل وتثبيت").click();
    await dialog.expectPhase("error");
    await expect(dialog.error).toContainText("تعذر حفظ النسخة الاحتياطية، فأوقفنا التحديث حمايةً لبياناتك:");
    await expect(dialog.body.getByTestId("update-error")).toHaveText("disk full");
    await expect(dialog.root).toContainText("لم يُثبَّت أي شيء وبياناتك كما هي. أعِد المحاولة، أو احفظ نسخة احتياطية يدوياً من صفحة الإعدادات ثم حدّث.");
    expect(await phases.seen()).toEqual(["info", "backup", "error"]);
    await dialog.close();
  });
});

test.describe("an update remembered from the last start", () => {
  test.use({ updaterScript: { supported: userInstall, check: [{ answer: found }], install: [fullInstall] } satisfies UpdaterScript });

  test("is checked again before installing: a failed check says why, and a server that has nothing newer takes it away", async ({ page, devhost, updater }) => {
    await openAsOwner(page, devhost);
    await expect(new UpdateBanner(page).root).toBeVisible();
    // The next start is within six hours: no automatic check, the update comes from the setting.
    await updater.set({ supported: userInstall, check: [{ error: "timed out" }], install: [fullInstall] });
    await loginAgain(page, devhost);
    const banner = new UpdateBanner(page);
    await banner.button("التفاصيل والتثبيت").click();
    const dialog = new UpdateDialog(page);
    await dialog.button("⬇️ تنزيل وتثبيت").click();
    await dialog.expectPhase("error", { timeout: 60_000 });
    await expect(dialog.body.getByTestId("update-error")).toHaveText("انتهت مهلة الاتصال بخادم التحديث — أعد المحاولة.");

    await updater.set({ supported: userInstall, check: [{ answer: null }], install: [fullInstall] });
    await dialog.button("إعادة المحاولة").click();
    await expect(dialog.root).toBeHidden();
    await expect(banner.root).toBeHidden();
    await expect(page.getByTestId("update-mark")).toBeHidden();
    // The banner goes at once; the remembered update is forgotten in the setting right after.
    await expect.poll(() => setting(page, "update_available_cache")).toBe("");
  });
});

test.describe("the settings page's updates card", () => {
  test.use({ updaterScript: { supported: userInstall, check: [{ answer: null }] } satisfies UpdaterScript });

  test("tells the outcome of a manual check, and is busy while it runs", async ({ page, devhost, updater }) => {
    await openAsOwner(page, devhost);
    await SettingsPage.open(page);
    const card = new UpdatesCard(page);
    await expect(card.root).toContainText("الإصدار المثبت حالياً: ");
    await updater.set({ supported: userInstall, check: [{ delay_ms: 3000, answer: null }] });
    await card.checkButton.click();
    await expect(card.checkButton).toHaveText("جارٍ التحقق...");
    await expect(card.checkButton).toBeDisabled();
    await expect(card.line).toHaveText("أنت على أحدث إصدار — لا جديد حالياً.");
    await expect(card.checkButton).toBeEnabled();

    await updater.set({ supported: userInstall, check: [{ error: "http status 404" }] });
    await card.checkButton.click();
    await expect(card.line).toHaveText("أعاد خادم التحديث استجابة غير متوقعة.");
  });
});

test.describe("an installation that does not update itself", () => {
  test.use({ updaterScript: { supported: { supported: false, kind: "other", version: "2.4.0" } } satisfies UpdaterScript });

  test("the card offers the product's download page instead of the check", async ({ page, devhost }) => {
    await openAsOwner(page, devhost);
    await SettingsPage.open(page);
    const card = new UpdatesCard(page);
    await expect(card.root).toContainText("هذه النسخة لا تُحدَّث ذاتياً");
    await expect(card.checkButton).toHaveCount(0);
    await card.button("🌐 فتح صفحة تنزيل البرنامج").click();
    await expect.poll(() => openedTargets(page)).toEqual([expect.stringMatching(/\/dezadadora\/$/)]);
  });
});
