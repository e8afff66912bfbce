// Starts that must not go ahead as usual: a data file written by a newer version, and a
// second start of the program while one runs.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { spawn, spawnSync } from "node:child_process";
import { createHash } from "node:crypto";
import { existsSync, mkdirSync, readdirSync, readFileSync } from "node:fs";
import { join } from "node:path";
import { createInterface } from "node:readline";
import { mainTitle, makeHome, programPath, programProcesses, resultsDir, screenPng, sleep, sqlite, startProgram, toLogin, waitFor, x11 } from "./support/program.mjs";

mkdirSync(resultsDir, { recursive: true });
const digest = (file) => createHash("sha256").update(readFileSync(file)).digest("hex");

describe("a data file from a newer version", () => {
  const home = makeHome();
  after(() => home.remove());

  test("is refused with a line naming both versions, and left unchanged byte for byte", async () => {
    let app = await startProgram(home);
    try {
      assert.deepEqual(await app.invoke("init_db"), { ok: null });
    } finally {
      await app.stop();
    }
    // Two steps past this program's, in the rollback journal (the program's own journal mode
    // would rewrite the file's header).
    const known = Number(sqlite(home.dbPath, "PRAGMA user_version"));
    sqlite(home.dbPath, `PRAGMA journal_mode=DELETE; PRAGMA user_version=${known + 2};`);
    const before = digest(home.dbPath);

    app = await startProgram(home);
    try {
      const alert = () =>
        app.session.execute("const a = document.querySelector('[role=alert]'); return a ? a.textContent : null;");
      const shown = await waitFor(alert, { what: "the splash's refusal", timeout: 30000 });
      assert.match(shown, /تعذّر تشغيل البرنامج/);
      assert.match(shown, new RegExp(`صيغة ملفها رقم ${known + 2}`));
      assert.match(shown, new RegExp(`يقرأ حتى الصيغة رقم ${known}`));
      assert.match(shown, /شغّلي الإصدار الأحدث من البرنامج/);
      screenPng(join(resultsDir, "start-newer-database.png"), mainTitle);
      const write = await app.invoke("set_setting", { key: "k", value: "v" });
      assert.match(write.error ?? "", /صيغة ملفها رقم/);
    } finally {
      await app.stop();
    }
    assert.equal(digest(home.dbPath), before);
    assert.equal(existsSync(`${home.dbPath}-wal`), false);
  });
});

describe("a database that cannot be opened", () => {
  // What the window says (the splash's refusal) and what standard error says, for each way
  // the database can be out of reach.
  const cases = [
    {
      name: "locked by another program",
      prepare(home) {
        const folder = join(home.data, "com.orventa.sorvane-pro");
        mkdirSync(folder, { recursive: true });
        sqlite(home.dbPath, "PRAGMA journal_mode=WAL; CREATE TABLE t(x);");
        // Another program holds the file: the sqlite3 shell in its exclusive mode, inside a transaction.
        const holder = spawn("sqlite3", [home.dbPath], { stdio: ["pipe", "pipe", "ignore"] });
        holder.stdin.write("PRAGMA locking_mode=EXCLUSIVE;\nBEGIN EXCLUSIVE;\nSELECT 'held';\n");
        const held = new Promise((done) => createInterface({ input: holder.stdout }).on("line", (l) => l === "held" && done()));
        return { ready: held, release: () => holder.kill("SIGKILL") };
      },
      shown: [/تعذّر فتح قاعدة البيانات/, /الملف مقفل لدى برنامج آخر \(database is locked\)/, /أغلقي البرنامج الآخر/],
      stderr: /^failed to open database: database is locked$/m,
      shot: "start-database-locked.png",
    },
    {
      name: "in a data folder that cannot be written",
      prepare(home) {
        // Read-only for root too: a file system of its own mounted read-only.
        const folder = join(home.data, "com.orventa.sorvane-pro");
        mkdirSync(folder, { recursive: true });
        const mounted = spawnSync("mount", ["-t", "tmpfs", "-o", "ro,size=1m", "tmpfs", folder]).status === 0;
        return { ready: Promise.resolve(), skip: !mounted, release: () => mounted && spawnSync("umount", [folder]) };
      },
      shown: [/تعذّر فتح قاعدة البيانات: لا يمكن الكتابة في مجلد البيانات/, /Read-only file system/],
      stderr: /^failed to open database: the data folder .+ cannot be written \(Read-only file system\)$/m,
      shot: "start-folder-read-only.png",
    },
    {
      name: "with a folder in its place",
      prepare(home) {
        mkdirSync(home.dbPath, { recursive: true });
        return { ready: Promise.resolve(), release: () => {} };
      },
      shown: [/تعذّر فتح قاعدة البيانات/, /sorvane_pro\.db/],
      stderr: /^failed to open database: .+$/m,
    },
  ];
  for (const c of cases) {
    test(`${c.name}: the window says why, standard error too`, async (t) => {
      const home = makeHome();
      const { ready, release, skip } = c.prepare(home);
      try {
        if (skip) return t.skip("mounting a file system is refused here");
        await ready;
        const app = await startProgram(home);
        try {
          const alert = () =>
            app.session.execute("const a = document.querySelector('[role=alert]'); return a ? a.textContent : null;");
          const shown = await waitFor(alert, { what: "the splash's refusal", timeout: 40000 });
          assert.match(shown, /تعذّر تشغيل البرنامج/);
          for (const line of c.shown) assert.match(shown, line);
          if (c.shot) screenPng(join(resultsDir, c.shot), mainTitle);
          // Every command that needs the database says the same.
          const read = await app.invoke("get_all", { collection: "users" });
          assert.match(read.error ?? "", /تعذّر فتح قاعدة البيانات/);
          assert.match(app.output.stderr, c.stderr);
        } finally {
          await app.stop();
        }
      } finally {
        release();
        home.remove();
      }
    });
  }
});

describe("the desktop ending the session", () => {
  const home = makeHome();
  after(() => home.remove());

  test("SIGTERM is an orderly close: the automatic backup, the log in the file, then the end", async () => {
    const app = await startProgram(home);
    try {
      await toLogin(app);
      const customer = { id: "c-term", name: "زبونة الإغلاق", created_at: "2026-01-01T08:00:00.000Z" };
      assert.deepEqual(await app.invoke("insert_row", { collection: "customers", json: JSON.stringify(customer) }), { ok: null });
      assert.equal(existsSync(`${home.dbPath}-wal`), true, "the last work sits in the log");
      app.child.kill("SIGTERM");
      const ended = await Promise.race([app.exited, sleep(60000).then(() => null)]);
      assert.deepEqual(ended, { code: 0, signal: null }, app.output.stderr);
    } finally {
      await app.stop();
    }
    const backups = join(home.data, "com.orventa.sorvane-pro", "Backups");
    const written = readdirSync(backups).filter((name) => /^sorvane_pro_backup_\d+\.json$/.test(name));
    assert.equal(written.length, 1);
    const backup = JSON.parse(readFileSync(join(backups, written[0]), "utf8"));
    assert.ok(backup.data.customers.some((c) => c.id === "c-term"), "the backup holds the last work");
    assert.equal(existsSync(`${home.dbPath}-wal`), false, "no log left beside the file");
    // The file alone holds everything.
    assert.equal(sqlite(home.dbPath, "SELECT name FROM customers WHERE id = 'c-term'"), "زبونة الإغلاق");
  });
});

describe("a second start", () => {
  const home = makeHome();
  let bus;

  before(async () => {
    // A session bus of the test's own: the desktop's single-instance check lives on it.
    bus = spawn("dbus-daemon", ["--session", "--nofork", "--print-address=1"], { stdio: ["ignore", "pipe", "ignore"] });
    const address = await new Promise((done) => createInterface({ input: bus.stdout }).once("line", done));
    home.env.DBUS_SESSION_BUS_ADDRESS = address.trim();
  });

  after(() => {
    bus?.kill("SIGTERM");
    home.remove();
  });

  test("brings the running window to the front and ends: one program on the salon", async () => {
    const app = await startProgram(home);
    try {
      x11("wait", mainTitle, 30000);
      x11("unmap", mainTitle);
      await waitFor(() => x11("count", mainTitle) === "0", { what: "the window taken off the screen" });

      const second = spawn(programPath, [], {
        env: { ...process.env, ...home.env, SORVANE_TEST_TAG: app.tag },
        stdio: ["ignore", "ignore", "pipe"],
      });
      let stderr = "";
      second.stderr.on("data", (b) => (stderr += b));
      const exited = new Promise((done) => second.once("exit", (code, signal) => done({ code, signal })));
      // A second program that opens its own window never ends by itself.
      const ended = await Promise.race([exited, sleep(30000).then(() => null)]);
      if (!ended) second.kill("SIGKILL");
      assert.deepEqual(ended, { code: 0, signal: null }, stderr);

      x11("wait", mainTitle, 30000);
      assert.equal(x11("count", mainTitle), "1");
      assert.deepEqual(programProcesses(app.tag), [app.pid]);
      // The first program goes on serving its page.
      assert.equal(typeof (await app.invoke("app.version")).ok, "string");
    } finally {
      await app.stop();
    }
  });
});
