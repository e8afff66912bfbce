// The data-location wizard in the real window: the backup it asks for and the new folder are given
// to the real GTK file choosers by typing their paths, the database is moved, and then either the
// program restarts and opens the moved file, or "لاحقاً" is chosen and a save is refused with the
// native side's line until the restart.
import assert from "node:assert/strict";
import { existsSync, mkdirSync, readFileSync, readdirSync, readlinkSync } from "node:fs";
import { join } from "node:path";
import { describe, test } from "node:test";
import { makeHome, programProcesses, resultsDir, screenPng, sleep, sqlite, startProgram, waitFor, x11 } from "./support/program.mjs";

mkdirSync(resultsDir, { recursive: true });

const backupTitle = "حفظ نسخة احتياطية";
const folderTitle = "اختر المجلد الجديد لقاعدة البيانات";
const restartLine = "نُقلت قاعدة البيانات إلى المجلد الجديد. أعيدي تشغيل البرنامج الآن لمتابعة العمل؛ لن يُحفظ أي تعديل قبل إعادة التشغيل.";
const pin = "2468";

/** The page's small hands: clicks by a button's text, React-controlled fields filled, texts read. */
function hands(app) {
  const page = (script, ...args) => app.session.execute(script, ...args);
  return {
    page,
    shown: (selector) => page("return !!document.querySelector(arguments[0]);", selector),
    text: (selector) => page("return document.querySelector(arguments[0])?.textContent ?? null;", selector),
    click: (label) =>
      page(
        `const b = [...document.querySelectorAll("button")].find((x) => x.textContent.trim() === arguments[0] && !x.disabled);
         b?.click(); return !!b;`,
        label,
      ),
    fill: (selector, value) =>
      page(
        `const input = document.querySelector(arguments[0]);
         if (!input) return false;
         Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value").set.call(input, arguments[1]);
         input.dispatchEvent(new Event("input", { bubbles: true }));
         return true;`,
        selector,
        value,
      ),
  };
}

/** The first start: the owner's PIN twice, the empty start, the tour skipped. */
async function firstStart(app) {
  const h = hands(app);
  await waitFor(
    async () => {
      await h.page(`document.querySelector('[data-testid="splash"]')?.click();`);
      return h.shown('[data-testid="login-screen"]');
    },
    { what: "the login screen" },
  );
  const press = async () => {
    for (const key of pin) {
      assert.ok(await h.page(`const b = document.querySelector('[data-testid="pin-keypad"] button[aria-label="' + arguments[0] + '"]'); b?.click(); return !!b;`, key));
      await sleep(30);
    }
  };
  await press();
  await waitFor(async () => (await h.text('[data-testid="login-prompt"]')) === "أعيدي إدخال الرمز نفسه للتأكيد", { what: "the repeat prompt" });
  await press();
  for (const label of ["البدء بقاعدة فارغة", "تخطي الجولة ←"]) await waitFor(() => h.click(label), { what: label });
  await waitFor(() => h.shown('[data-testid="sidebar"]'), { what: "the main layout" });
}

/** Types a path into a file chooser: its whole name field replaced, or its location entry opened first. */
function answerChooser(title, path, { location }) {
  x11("wait", title, 20000);
  x11("key", title, location ? "Control_L+l" : "Control_L+a");
  x11("type", title, path);
  x11("key", title, "Return");
}

function chooserOpen(title) {
  return x11("count", title) !== "0";
}

/**
 * Goes through the wizard up to its last step: a customer stored first, the settings page, the
 * backup saved to `backupFile`, the folder `newDir` chosen, the move. Answers the new file's path.
 */
async function moveThroughWizard(app, home, backupFile, newDir) {
  const h = hands(app);
  await firstStart(app);
  const customer = { id: "c-salma", name: "سلمى قبل النقل", created_at: "2026-01-01T08:00:00.000Z" };
  assert.deepEqual(await app.invoke("insert_row", { collection: "customers", json: JSON.stringify(customer) }), { ok: null });

  assert.ok(await h.page(`const b = document.querySelector('[data-testid="sidebar"] button[data-page="settings"]'); b?.click(); return !!b;`));
  await waitFor(() => h.click("📦 نقل قاعدة البيانات..."), { what: "the wizard's button" });
  await waitFor(() => h.click("💾 احفظ نسخة احتياطية الآن (خطوة إلزامية)"), { what: "the backup step" });
  answerChooser(backupTitle, backupFile, { location: false });
  await waitFor(() => h.shown('[data-testid="wizard-backup"]'), { what: "the backup saved" });
  assert.equal(await h.text('[data-testid="wizard-backup"] [dir="ltr"]'), backupFile);
  assert.ok(JSON.parse(readFileSync(backupFile, "utf8")).data.customers.some((c) => c.name === customer.name));

  assert.ok(await h.click("متابعة ← اختيار المجلد الجديد"));
  await waitFor(() => h.click("📂 اختيار مجلد جديد"), { what: "the folder step" });
  // The folder typed into the chooser's location entry, as it opens, is the one taken.
  answerChooser(folderTitle, newDir, { location: true });
  await waitFor(async () => (await h.text('[data-testid="wizard-folder"]')) === newDir, { what: "the folder chosen" });
  assert.equal(chooserOpen(folderTitle), false);
  assert.ok(await h.click("📦 انقل قاعدة البيانات الآن"));
  await waitFor(() => h.shown('[data-testid="wizard-new-path"]'), { what: "the move done", timeout: 30000 });
  const newDb = await h.text('[data-testid="wizard-new-path"]');
  assert.equal(newDb, join(newDir, "sorvane_pro.db"));
  assert.equal(sqlite(newDb, "SELECT name FROM customers WHERE id = 'c-salma'"), customer.name);
  assert.equal(sqlite(newDb, "PRAGMA integrity_check"), "ok");
  // The old file stays where it was, as an extra copy.
  assert.equal(sqlite(home.dbPath, "SELECT name FROM customers WHERE id = 'c-salma'"), customer.name);
  return newDb;
}

/** The database files a process holds open. */
function openDatabases(pid) {
  return readdirSync(`/proc/${pid}/fd`).flatMap((fd) => {
    try {
      const target = readlinkSync(`/proc/${pid}/fd/${fd}`);
      return target.endsWith(".db") ? [target] : [];
    } catch {
      return [];
    }
  });
}

describe("the data-location wizard", () => {
  test("moves the database to a new folder and restarts; the program then opens the moved data", async () => {
    const home = makeHome();
    const newDir = join(home.root, "SalonData");
    mkdirSync(newDir);
    const app = await startProgram(home);

    let newDb;
    try {
      newDb = await moveThroughWizard(app, home, join(home.root, "before-move.json"), newDir);
      await sleep(300); // the last step painted
      screenPng(join(resultsDir, "wizard-moved.png"));

      // The restart button: this program ends, a new one starts on the moved file.
      await hands(app).click("🔄 إعادة تشغيل التطبيق الآن").catch(() => {});
      assert.deepEqual(await app.exited, { code: 0, signal: null });
      const others = await waitFor(
        () => {
          const pids = programProcesses(app.tag).filter((p) => p !== app.pid);
          return pids.length ? pids : null;
        },
        { what: "the restarted program" },
      );
      const opened = await waitFor(() => {
        const files = others.flatMap(openDatabases);
        return files.length ? files : null;
      }, { what: "the restarted program's database", timeout: 30000 });
      assert.deepEqual(opened, [newDb]);
    } finally {
      // Ends the restarted program too: it carries the same tag.
      await app.stop();
    }
    await waitFor(() => programProcesses(app.tag).length === 0, { what: "the restarted program to end" });

    // A later start in the same home opens the moved file too, and writes there.
    const again = await startProgram(home);
    try {
      await waitFor(async () => (await again.invoke("init_db")).ok === null, { what: "the database" });
      const answer = (await again.invoke("get_data_paths")).ok;
      const paths = typeof answer === "string" ? JSON.parse(answer) : answer;
      assert.equal(paths.db_path, newDb);
      assert.deepEqual(await again.invoke("set_setting", { key: "salon_name", value: "صالون بعد النقل" }), { ok: null });
      assert.equal(sqlite(newDb, "SELECT value FROM application_settings WHERE key = 'salon_name'"), "صالون بعد النقل");
      assert.notEqual(sqlite(home.dbPath, "SELECT ifnull(max(value), '') FROM application_settings WHERE key = 'salon_name'"), "صالون بعد النقل");
    } finally {
      await again.stop();
      home.remove();
    }
  });

  test("after «لاحقاً» a save is refused with the native line, and nothing is written to either file", async () => {
    const home = makeHome();
    const newDir = join(home.root, "SalonData");
    mkdirSync(newDir);
    const app = await startProgram(home);
    try {
      const h = hands(app);
      const newDb = await moveThroughWizard(app, home, join(home.root, "before-move.json"), newDir);
      assert.ok(await h.click("لاحقاً"));
      await waitFor(async () => !(await h.shown('[data-testid="wizard-new-path"]')), { what: "the wizard closed" });

      assert.ok(await h.fill('[data-testid="salon-data-card"] input', "صالون الياسمين"));
      assert.ok(await h.click("حفظ بيانات الصالون"));
      const message = await waitFor(() => h.text('[data-testid="settings-message"]'), { what: "the save's answer" });
      assert.match(message, /^تعذّر الحفظ — حاولي مجدداً/);
      assert.ok(message.includes(restartLine), message);
      await sleep(300);
      screenPng(join(resultsDir, "wizard-later-refused.png"));
      for (const db of [home.dbPath, newDb]) {
        assert.equal(sqlite(db, "SELECT count(*) FROM application_settings WHERE key = 'salon_name' AND value = 'صالون الياسمين'"), "0", db);
      }
      assert.ok(existsSync(newDb));
    } finally {
      await app.stop();
      home.remove();
    }
  });
});
