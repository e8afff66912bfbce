// Starts that must not go ahead as usual: a data file written by a newer version, and a
// second start of the program while one runs.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import { createHash } from "node:crypto";
import { existsSync, mkdirSync, readFileSync } from "node:fs";
import { join } from "node:path";
import { createInterface } from "node:readline";
import { mainTitle, makeHome, programPath, programProcesses, resultsDir, screenPng, sleep, sqlite, startProgram, waitFor, x11 } from "./support/program.mjs";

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
