// The interface's frame in the real window: the first start (the owner's PIN typed twice), a
// wrong PIN, logging in again (on the keypad and on the keyboard), the login screen and main layout, light and dark, at the window's
// smallest and default sizes (right to left, in Cairo, nothing wider than the window), and the
// way out: the exit dialog, the automatic backup, and a failed one told before the window goes.
import assert from "node:assert/strict";
import { mkdirSync, readdirSync, rmSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";
import {
  boxTitle,
  mainTitle,
  makeHome,
  pressPin,
  resultsDir,
  screenPng,
  sleep,
  sqlite,
  startProgram,
  toLogin,
  waitFor,
  x11,
} from "./support/program.mjs";

mkdirSync(resultsDir, { recursive: true });

const sizes = [
  [1024, 700],
  [1280, 800],
];

describe("the frame in the real window", () => {
  let home;
  let app;

  const page = (script, ...args) => app.session.execute(script, ...args);
  const shown = (testId) => page(`return !!document.querySelector('[data-testid="${testId}"]');`);
  const text = (testId) => page(`return document.querySelector('[data-testid="${testId}"]')?.textContent ?? null;`);

  const press = (pin) => pressPin(app, pin);

  before(async () => {
    home = makeHome();
    app = await startProgram(home);
  });

  after(async () => {
    await app?.stop();
    home?.remove();
  });

  test("the first start asks for the owner's PIN twice; a wrong PIN is refused, hers logs in", async () => {
    await toLogin(app);
    assert.match(await text("login-prompt"), /اختاري رمز دخول صاحبة الصالون/);
    assert.equal(sqlite(home.dbPath, "SELECT count(*) FROM users"), "0");

    await press("2468");
    await waitFor(async () => (await text("login-prompt")) === "أعيدي إدخال الرمز نفسه للتأكيد", { what: "the repeat prompt" });
    await press("2468");
    await waitFor(() => shown("sidebar"), { what: "the main layout" });
    // The first run's demo offer, answered with the empty start, then the tour, skipped.
    for (const label of ["البدء بقاعدة فارغة", "تخطي الجولة ←"]) {
      await waitFor(
        () => page(`const b = [...document.querySelectorAll("button")].find((x) => x.textContent.trim() === arguments[0]); b?.click(); return !!b;`, label),
        { what: label },
      );
    }
    await waitFor(async () => sqlite(home.dbPath, "SELECT value FROM application_settings WHERE key = 'onboarding_done'") === "1", { what: "the tour marked done" });
    assert.equal(await text("sidebar-user-name"), "صاحبة الصالون");
    const [role, digest] = sqlite(home.dbPath, "SELECT role, pin_hash FROM users").split("|");
    assert.equal(role, "owner");
    assert.match(digest, /^[0-9a-f]{64}$/);

    await page(`[...document.querySelectorAll("button")].find((b) => b.textContent === "خروج").click();`);
    await waitFor(() => shown("login-screen"), { what: "the login screen after logout" });
    await press("9999");
    await waitFor(async () => (await page(`return document.querySelector('[data-testid="pin-dots"]').dataset.failed ?? null;`)) === "true", {
      what: "the red dots",
    });
    assert.equal(await page(`return document.querySelector('[data-testid="login-screen"] [role=status]').textContent;`), "رمز غير صحيح");
    await press("2468");
    await waitFor(() => shown("sidebar"), { what: "the main layout again" });

    // The PIN typed on the keyboard logs in too.
    await page(`[...document.querySelectorAll("button")].find((b) => b.textContent === "خروج").click();`);
    await waitFor(() => shown("login-screen"), { what: "the login screen once more" });
    x11("type", mainTitle, "2468");
    await waitFor(() => shown("sidebar"), { what: "the main layout from the keyboard" });
  });

  test("login screen and main layout, light and dark, at 1024 x 700 and 1280 x 800", async () => {
    for (const theme of ["light", "dark"]) {
      assert.deepEqual(await app.invoke("set_setting", { key: "pref_theme", value: theme }), { ok: null });
      for (const [width, height] of sizes) {
        await app.session.command("POST", "/window/rect", { width, height });
        await page("location.reload();");
        await waitFor(() => page("return document.readyState === 'complete' && !!window.__SORVANE_SHELL__;").catch(() => false), {
          what: "the reloaded page",
        });
        await toLogin(app);
        for (const screen of ["login", "main"]) {
          if (screen === "main") {
            await press("2468");
            await waitFor(() => shown("sidebar"), { what: "the main layout" });
          }
          await sleep(500); // fade-in, fonts
          const look = await page(`
            const root = document.documentElement;
            const side = document.querySelector('[data-testid="sidebar"]')?.getBoundingClientRect();
            const main = document.querySelector("main")?.getBoundingClientRect();
            return {
              theme: root.dataset.theme, dir: root.dir, width: innerWidth, height: innerHeight,
              overflow: root.scrollWidth > root.clientWidth,
              font: getComputedStyle(document.body).fontFamily,
              // check() is true even when no Cairo face is declared: look at the loaded faces.
              cairo: ["400", "700"].every((weight) => [...document.fonts].some(
                (f) => /cairo/i.test(f.family) && f.weight === weight && f.status === "loaded")),
              sidebarRight: side ? Math.round(side.right) === innerWidth && side.left > main.left : null,
            };`);
          const what = `${screen} ${theme} ${width}x${height}`;
          assert.equal(look.theme, theme, what);
          assert.equal(look.dir, "rtl", what);
          assert.equal(look.overflow, false, what);
          assert.match(look.font, /^Cairo/, what);
          assert.equal(look.cairo, true, what);
          if (screen === "main") assert.equal(look.sidebarRight, true, what);
          screenPng(join(resultsDir, `frame-${screen}-${theme}-${width}x${height}.png`));
        }
      }
    }
  });
});

describe("leaving the program", () => {
  const clickButton = (app, label) =>
    app.session.execute(
      `const b = [...document.querySelectorAll("button")].find((x) => x.textContent.trim() === arguments[0]);
       b?.click(); return !!b;`,
      label,
    );
  const exitDialogShown = (app) =>
    app.session.execute(`return !!document.querySelector('[role=dialog][aria-label="إغلاق التطبيق"]');`);
  const backups = (home) => {
    try {
      return readdirSync(join(home.data, "com.orventa.sorvane-pro", "Backups")).filter((f) => f.endsWith(".json"));
    } catch {
      return [];
    }
  };

  test("closing the window asks first; leaving writes the automatic backup and ends with 0", async () => {
    const home = makeHome();
    const app = await startProgram(home);
    try {
      await waitFor(() => app.session.execute(`return !!document.querySelector('[data-testid="splash"], [data-testid="login-screen"]');`));
      await sleep(500); // the root's close-request listener is in place once the page has started
      x11("close", mainTitle);
      await waitFor(() => exitDialogShown(app), { what: "the exit dialog" });
      assert.equal(x11("count", mainTitle), "1");
      assert.ok(await clickButton(app, "إلغاء — البقاء في التطبيق"));
      await waitFor(async () => !(await exitDialogShown(app)), { what: "the dialog to go" });
      assert.equal(x11("count", mainTitle), "1");
      assert.deepEqual(backups(home), []);

      x11("close", mainTitle);
      await waitFor(() => exitDialogShown(app), { what: "the exit dialog again" });
      await clickButton(app, "إغلاق بدون نسخ احتياطي").catch(() => {});
      assert.deepEqual(await app.exited, { code: 0, signal: null });
      assert.equal(backups(home).length, 1);
      assert.match(backups(home)[0], /^sorvane_pro_backup_\d+\.json$/);
    } finally {
      await app.stop();
      home.remove();
    }
  });

  test("a failed automatic backup is told in a message box before the window closes", async () => {
    const home = makeHome();
    const app = await startProgram(home);
    try {
      // The backup folder cannot be made: a file lies where it goes.
      await waitFor(async () => (await app.invoke("init_db")).ok === null, { what: "the database" });
      const folder = join(home.data, "com.orventa.sorvane-pro", "Backups");
      rmSync(folder, { recursive: true, force: true });
      writeFileSync(folder, "");
      await sleep(500);
      x11("close", mainTitle);
      await waitFor(() => exitDialogShown(app), { what: "the exit dialog" });
      await clickButton(app, "إغلاق بدون نسخ احتياطي");
      x11("wait", boxTitle);
      assert.equal(x11("count", mainTitle), "1", "the window waits for the box");
      screenPng(join(resultsDir, "frame-exit-backup-failed.png"));
      x11("key", boxTitle, "Return");
      assert.deepEqual(await app.exited, { code: 0, signal: null });
    } finally {
      await app.stop();
      home.remove();
    }
  });
});
