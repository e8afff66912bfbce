// The updater of a user install, end to end: the release package installed by its
// install.sh --user in a home of the test's own, a loopback server standing in for the
// maker's update host, and the real program checking, downloading, verifying, installing
// and restarting into the newer version.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { createServer } from "node:http";
import { createServer as createTlsServer } from "node:https";
import { chmodSync, existsSync, mkdirSync, readFileSync, readdirSync, readlinkSync, realpathSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { boxTitle, buildDir, endProcesses, mainTitle, makeHome, programProcesses, repo, restartFromPage, resultsDir, screenPng, sqlite, startProgram, taggedProcesses, waitFor, x11 } from "./support/program.mjs";

function run(command, args, options = {}) {
  const result = spawnSync(command, args, { encoding: "utf8", ...options });
  if (result.status !== 0) throw new Error(`${command} ${args.join(" ")}: ${result.stderr || result.error}`);
  return result.stdout.trim();
}

const running = readFileSync(join(repo, "CMakeLists.txt"), "utf8").match(/project\(sorvane_pro VERSION ([0-9.]+)/)[1];
const next = readFileSync(join(buildDir, "tests", "desktop", "next-version"), "utf8").trim();

/** The stand-in update host; `mode` says how it answers. */
function updateHost() {
  const host = { mode: "newer", manifest: null, package: null, tampered: null, stalled: [] };
  host.server = createServer((req, res) => {
    const path = req.url.split("?")[0];
    if (path === "/latest.json") {
      if (host.mode === "404") return res.writeHead(404).end("not here");
      if (host.mode === "bad-json") return res.writeHead(200, { "content-type": "application/json" }).end("{\"version\":");
      if (host.mode === "slow-manifest") return host.stalled.push(res);
      let manifest = host.mode === "same" ? { ...host.manifest, version: running } : host.manifest;
      // A package on a host whose certificate no authority vouches for.
      if (host.mode === "tls")
        manifest = { ...manifest, platforms: { "linux-x86_64": { ...manifest.platforms["linux-x86_64"], url: `${host.tlsBase}/package.tar.gz` } } };
      return res.writeHead(200, { "content-type": "application/json" }).end(JSON.stringify(manifest));
    }
    if (path === "/package.tar.gz") {
      if (host.mode === "slow-package") {
        res.writeHead(200, { "content-length": host.package.length });
        res.write(host.package.subarray(0, 1000));
        return host.stalled.push(res);
      }
      if (host.mode === "cut" || host.mode === "cut-chunked") {
        // The connection ends part way, with or without a length.
        res.writeHead(200, host.mode === "cut" ? { "content-length": host.package.length } : { "content-type": "application/gzip" });
        res.write(host.package.subarray(0, host.package.length >> 1));
        return setTimeout(() => res.socket.destroy(), 100);
      }
      if (host.mode === "tampered-chunked") {
        // No length: the body is sent in chunks.
        res.writeHead(200, { "content-type": "application/gzip" });
        res.write(host.tampered.subarray(0, 5000));
        return res.end(host.tampered.subarray(5000));
      }
      return res.writeHead(200, { "content-length": host.package.length }).end(host.package);
    }
    res.writeHead(404).end();
  });
  host.startTls = async (key, cert) => {
    host.tls = createTlsServer({ key, cert }, (req, res) => res.writeHead(200, { "content-length": host.package.length }).end(host.package));
    await new Promise((done) => host.tls.listen(0, "127.0.0.1", done));
    host.tlsBase = `https://127.0.0.1:${host.tls.address().port}`;
  };
  return host;
}

/**
 * This build installed by its install.sh --user in the test's home, and `newerProgram` packaged as
 * the next version, signed with a key made now and served by `host`; the program under test gets
 * the key's public half and the host's address in `home.env`.
 */
async function installWithUpdate(home, host, newerProgram) {
  const work = join(home.root, "work");
  mkdirSync(work, { recursive: true });
  mkdirSync(join(home.root, "home"), { recursive: true });
  const current = run(join(repo, "scripts", "package"), ["--build", buildDir, join(work, "current")]);
  const newer = run(join(repo, "scripts", "package"), ["--build", buildDir, "--program", newerProgram, "--version", next, join(work, "next")]);
  run("tar", ["-C", work, "-xzf", current]);
  run(join(work, `sorvane-pro-${running}`, "install.sh"), ["--user"], { env: { ...process.env, HOME: join(home.root, "home"), XDG_DATA_HOME: home.data } });

  run("minisign", ["-G", "-W", "-p", join(work, "k.pub"), "-s", join(work, "k.key")]);
  run("minisign", ["-S", "-W", "-s", join(work, "k.key"), "-m", newer, "-x", join(work, "p.minisig"), "-t", `sorvane-pro ${next}`]);
  host.package = readFileSync(newer);
  host.tampered = Buffer.from(host.package);
  host.tampered[host.tampered.length >> 1] ^= 0xff;
  await new Promise((done) => host.server.listen(0, "127.0.0.1", done));
  const base = `http://127.0.0.1:${host.server.address().port}`;
  host.manifest = {
    version: next,
    notes: "تحسينات",
    pub_date: "2026-12-01",
    platforms: { "linux-x86_64": { url: `${base}/package.tar.gz`, signature: readFileSync(join(work, "p.minisig"), "utf8") } },
  };
  Object.assign(home.env, {
    HOME: join(home.root, "home"),
    SORVANE_UPDATE_ENDPOINT: `${base}/latest.json`,
    SORVANE_UPDATE_PUBLIC_KEY: readFileSync(join(work, "k.pub"), "utf8"),
  });
  return work;
}

describe("the updater of a user install", () => {
  const home = makeHome();
  const host = updateHost();
  const installRoot = join(home.root, "home", ".local", "opt", "sorvane-pro");

  before(async () => {
    const work = await installWithUpdate(home, host, join(buildDir, "tests", "desktop", "sorvane-pro-next"));
    run("openssl", ["req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", join(work, "tls.key"), "-out", join(work, "tls.crt"),
      "-days", "1", "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"]);
    await host.startTls(readFileSync(join(work, "tls.key")), readFileSync(join(work, "tls.crt")));
  });

  after(async () => {
    for (const res of host.stalled) res.destroy();
    await new Promise((done) => host.server.close(done));
    await new Promise((done) => (host.tls ? host.tls.close(done) : done()));
    home.remove();
  });

  test("checks, refuses what it must, installs the newer version and restarts into it", async () => {
    const program = join(installRoot, "current", "bin", "sorvane-pro");
    const app = await startProgram(home, { program });
    let restarted = [];
    try {
      assert.deepEqual(await app.invoke("updater.supported"), { ok: { supported: true, kind: "user", version: running, set_aside: [] } });

      const checks = [
        ["same", {}, { ok: null }],
        ["404", {}, { error: "http status 404" }],
        ["bad-json", {}, /^json parse error: /],
        ["slow-manifest", { timeout: 1500 }, { error: "timed out" }],
      ];
      for (const [mode, args, expected] of checks) {
        host.mode = mode;
        const answer = await app.invoke("updater.check", args);
        if (expected instanceof RegExp) assert.match(answer.error ?? "", expected, mode);
        else assert.deepEqual(answer, expected, mode);
      }
      assert.deepEqual(await app.invoke("updater.download_and_install"), { error: "no update to install" });

      // The page's listener collects the progress events.
      await app.session.executeAsync(`const done = arguments[0];
        window.__updates = [];
        window.__SORVANE_SHELL__.listen("updater.progress", (e) => window.__updates.push(e)).then(() => done(null));`);
      const events = () => app.session.execute("const e = window.__updates; window.__updates = []; return e;");

      host.mode = "newer";
      assert.deepEqual(await app.invoke("updater.check"), {
        ok: { version: next, current: running, notes: "تحسينات", date: "2026-12-01" },
      });
      // A package changed in one byte, sent without a length: refused before anything is unpacked.
      host.mode = "tampered-chunked";
      const tampered = await app.invoke("updater.download_and_install");
      assert.match(tampered.error ?? "", /^signature verification failed: /);
      let seen = await waitFor(async () => {
        const e = await events();
        return e.length ? e : null;
      }, { what: "the progress events" });
      assert.deepEqual(seen[0], { event: "Started", content_length: null });
      assert.equal(readlinkSync(join(installRoot, "current")), `versions/${running}`);

      // A certificate that the system does not trust ends the download.
      host.mode = "tls";
      assert.equal((await app.invoke("updater.check")).ok?.version, next);
      const untrusted = await app.invoke("updater.download_and_install");
      assert.match(untrusted.error ?? "", /^tls certificate not accepted: /);
      assert.doesNotMatch(untrusted.error, /https?:/, "no address in the message");
      await events();
      host.mode = "newer";
      assert.equal((await app.invoke("updater.check")).ok?.version, next);

      // A download cut part way installs nothing and leaves nothing behind: with a length it is
      // told as the connection's end; without one the stream reads as ended, and the signature,
      // checked over what came, refuses it.
      for (const [mode, said] of [["cut", /^network error: /], ["cut-chunked", /^signature verification failed: /]]) {
        host.mode = mode;
        const cut = await app.invoke("updater.download_and_install");
        assert.match(cut.error ?? "", said, mode);
        assert.equal(readlinkSync(join(installRoot, "current")), `versions/${running}`, mode);
        assert.deepEqual(readdirSync(join(installRoot, "versions")), [running], mode);
        await events();
      }
      host.mode = "newer";
      assert.equal((await app.invoke("updater.check")).ok?.version, next);

      // A download that stalls ends at its time-out; while it runs, a second one is refused.
      host.mode = "slow-package";
      const [stalled, second] = await app.session.executeAsync(`const done = arguments[0];
        const call = (args) => window.__SORVANE_SHELL__.invoke("updater.download_and_install", args)
          .then(() => "installed", (e) => e.message);
        Promise.all([call({ timeout: 1500 }), call({})]).then(done);`);
      assert.equal(second, "an update is already being installed");
      assert.equal(stalled, "timed out");
      await events();
      assert.equal(readlinkSync(join(installRoot, "current")), `versions/${running}`);

      host.mode = "newer";
      assert.deepEqual(await app.invoke("updater.download_and_install"), { ok: null });
      seen = await events();
      assert.deepEqual(seen[0], { event: "Started", content_length: host.package.length });
      assert.deepEqual(seen.at(-1), { event: "Finished" });
      assert.equal(seen.filter((e) => e.event === "Progress").reduce((n, e) => n + e.chunk_length, 0), host.package.length);
      // Beside the running version, which stays current until the new one has started once.
      assert.equal(readlinkSync(join(installRoot, "current")), `versions/${running}`);
      assert.equal(readlinkSync(join(installRoot, "trial")), `versions/${next}`);
      assert.equal(readFileSync(join(installRoot, "versions", running, "VERSION"), "utf8").trim(), running, "the previous version stays");

      // The restart starts the new version, watched by this process; at its login screen it becomes current.
      await restartFromPage(app);
      const newProgram = realpathSync(join(installRoot, "versions", next, "bin", "sorvane-pro"));
      restarted = await waitFor(() => {
        const pids = programProcesses(app.tag, newProgram);
        return pids.length ? pids : null;
      }, { what: "the restarted program", timeout: 30000 }).catch((e) => {
        const tagged = taggedProcesses(app.tag).map((p) => `${p.pid} ${p.exe}`).join("; ");
        throw new Error(`${e.message} (looked for ${newProgram}; tagged: ${tagged}): ${app.output.stderr.slice(-3000)}`);
      });
      // `current` switches, then the trial link goes.
      await waitFor(() => readlinkSync(join(installRoot, "current")) === `versions/${next}` && !existsSync(join(installRoot, "trial")), {
        what: "the new version made current at its login screen",
        timeout: 60000,
      });
      // The copy of the database taken before its first start goes once it has reached its login screen.
      await waitFor(() => !existsSync(join(home.data, "com.orventa.sorvane-pro", "sorvane_pro_before_update.db")), {
        what: "the copy of the database to go",
      });
    } finally {
      endProcesses(restarted);
      await app.stop();
    }

    // Started again from the install, it is the new version.
    const again = await startProgram(home, { program });
    try {
      assert.deepEqual(await again.invoke("app.version"), { ok: next });
      assert.deepEqual(await again.invoke("updater.supported"), { ok: { supported: true, kind: "user", version: next, set_aside: [] } });
      host.mode = "newer";
      assert.deepEqual(await again.invoke("updater.check"), { ok: null });
    } finally {
      await again.stop();
    }
  });
});

/** Leaves the program as the owner does: the window's close, the exit dialog, its automatic backup. */
async function exitThroughWindow(app) {
  const exitDialog = () => app.session.execute(`return !!document.querySelector('[role=dialog][aria-label="إغلاق التطبيق"]');`);
  await waitFor(() => app.session.execute(`return !!document.querySelector('[data-testid="splash"], [data-testid="login-screen"]');`), {
    what: "the first screen",
  });
  // The root listens for the close request once it has started: until then a close is passed over.
  // On a busy machine the window may be drawn after its first screen, so a close that finds no
  // window yet is tried again.
  await waitFor(async () => {
    try {
      x11("close", mainTitle);
    } catch {
      return false;
    }
    return exitDialog().catch(() => false);
  }, { what: "the exit dialog", step: 500 });
  await app.session.execute(`[...document.querySelectorAll("button")].find((b) => b.textContent.trim() === "إغلاق بدون نسخ احتياطي")?.click();`).catch(() => {});
  assert.deepEqual(await app.exited, { code: 0, signal: null });
}

const backupNames = (home) => readdirSync(join(home.data, "com.orventa.sorvane-pro", "Backups")).filter((f) => f.endsWith(".json")).sort();

describe("a release that migrates the data and then cannot start", () => {
  const home = makeHome();
  const host = updateHost();
  const installRoot = join(home.root, "home", ".local", "opt", "sorvane-pro");
  const dataFolder = join(home.data, "com.orventa.sorvane-pro");

  before(async () => {
    // It brings the file past every step the running version knows, changes a row, and dies.
    const broken = join(home.root, "migrates-then-exits");
    writeFileSync(broken, `#!/bin/sh\nsqlite3 "$XDG_DATA_HOME/com.orventa.sorvane-pro/sorvane_pro.db" \\
      "PRAGMA user_version = 999; UPDATE application_settings SET value = 'migrated' WHERE key = 'salon_name';"\nexit 1\n`);
    chmodSync(broken, 0o755);
    await installWithUpdate(home, host, broken);
  });

  after(async () => {
    await new Promise((done) => host.server.close(done));
    home.remove();
  });

  test("is set aside at its first start, the previous version starts again on the data as it was and says so, and it is not offered again", async () => {
    const app = await startProgram(home, { program: join(installRoot, "current", "bin", "sorvane-pro") });
    let beforeUpdate, steps;
    try {
      assert.ok((await app.invoke("init_db")).ok !== undefined);
      assert.deepEqual(await app.invoke("set_setting", { key: "salon_name", value: "صالون الياسمين" }), { ok: null });
      steps = sqlite(home.dbPath, "PRAGMA user_version;");
      assert.equal((await app.invoke("updater.check")).ok?.version, next);
      // What the update dialog writes before it downloads anything.
      beforeUpdate = (await app.invoke("export_update_backup", { exportedAt: new Date().toISOString() })).ok;
      assert.match(beforeUpdate, /^sorvane_pro_before_update_\d+\.json$/);
      assert.deepEqual(await app.invoke("updater.download_and_install"), { ok: null });
      await restartFromPage(app);

      // The new program dies after its migration; this process puts the data back and starts the
      // previous version again in its place.
      const line = `تعذّر تشغيل الإصدار الجديد ${next} بعد التحديث، فبقي الإصدار ${running} يعمل كما كان، وأُعيدت بياناتك كما كانت قبل التحديث.`;
      await waitFor(() => app.output.stderr.includes(line), { what: "the line that the update could not start", timeout: 60000 });
      x11("wait", boxTitle, 30000);
      x11("wait", mainTitle, 30000);
      mkdirSync(resultsDir, { recursive: true });
      screenPng(join(resultsDir, "update-could-not-start.png"));
      assert.equal(existsSync(join(dataFolder, "sorvane_pro_before_update.db")), false, "the copy is the database again");
      assert.equal(readlinkSync(`/proc/${app.pid}/exe`), realpathSync(join(installRoot, "versions", running, "bin", "sorvane-pro")));
      assert.equal(readlinkSync(join(installRoot, "current")), `versions/${running}`);
      assert.equal(existsSync(join(installRoot, "trial")), false);
      assert.equal(existsSync(join(installRoot, "versions", next)), false, "the new version is set aside");
      assert.equal(existsSync(join(installRoot, "versions", `${next}.failed`, "VERSION")), true);
    } finally {
      await app.stop();
    }

    // Later starts run the previous version on the data as it was, without the line, and are not
    // offered the failed one again.
    const again = await startProgram(home, { program: join(installRoot, "current", "bin", "sorvane-pro") });
    try {
      assert.deepEqual(await again.invoke("app.version"), { ok: running });
      assert.equal(sqlite(home.dbPath, "PRAGMA user_version;"), steps);
      assert.ok((await again.invoke("init_db")).ok !== undefined, "the file is not refused as newer");
      assert.deepEqual(await again.invoke("get_setting", { key: "salon_name" }), { ok: JSON.stringify("صالون الياسمين") });
      assert.deepEqual(await again.invoke("set_setting", { key: "salon_name", value: "صالون الياسمين 2" }), { ok: null }, "writes are taken");
      assert.equal(again.output.stderr.includes("تعذّر تشغيل الإصدار الجديد"), false);
      assert.deepEqual(await again.invoke("updater.supported"), { ok: { supported: true, kind: "user", version: running, set_aside: [next] } });
      host.mode = "newer";
      assert.deepEqual(await again.invoke("updater.check"), { ok: null }, "the failed version is not offered again");
      const newest = next.replace(/\d+$/, (n) => String(Number(n) + 1));
      host.manifest.version = newest;
      assert.equal((await again.invoke("updater.check")).ok?.version, newest, "a newer one is");
      host.manifest.version = next;
    } finally {
      await again.stop();
    }

    // Ten more days' exits, each with its automatic backup: the one from before the update stays.
    for (let exit = 0; exit < 10; exit++) {
      // A backup is named by its second: two exits within one second would write one file.
      const second = Math.floor(Date.now() / 1000);
      while (Math.floor(Date.now() / 1000) === second) await new Promise((resolve) => setTimeout(resolve, 50));
      const day = await startProgram(home, { program: join(installRoot, "current", "bin", "sorvane-pro") });
      try {
        await exitThroughWindow(day);
      } finally {
        await day.stop();
      }
    }
    const names = backupNames(home);
    assert.ok(names.includes(beforeUpdate), `the backup from before the update is kept: ${names.join(", ")}`);
    assert.equal(names.filter((n) => /^sorvane_pro_backup_\d+\.json$/.test(n)).length, 7, names.join(", "));
  });
});

describe("a release that hangs at its first start", () => {
  const home = makeHome();
  const host = updateHost();
  const installRoot = join(home.root, "home", ".local", "opt", "sorvane-pro");

  before(async () => {
    const hung = join(home.root, "never-answers");
    writeFileSync(hung, "#!/bin/sh\nexec sleep 600\n");
    chmodSync(hung, 0o755);
    await installWithUpdate(home, host, hung);
    home.env.SORVANE_UPDATE_TRIAL_LIMIT_MS = "3000";
  });

  after(async () => {
    await new Promise((done) => host.server.close(done));
    home.remove();
  });

  test("is ended at the time limit and rolled back like one that exits", async () => {
    const app = await startProgram(home, { program: join(installRoot, "current", "bin", "sorvane-pro") });
    try {
      assert.equal((await app.invoke("updater.check")).ok?.version, next);
      assert.deepEqual(await app.invoke("updater.download_and_install"), { ok: null });
      await restartFromPage(app);
      const line = `تعذّر تشغيل الإصدار الجديد ${next} بعد التحديث، فبقي الإصدار ${running}`;
      await waitFor(() => app.output.stderr.includes(line), { what: "the line that the update could not start", timeout: 60000 });
      assert.match(app.output.stderr, /did not reach its login screen in time/);
      x11("wait", mainTitle, 30000);
      assert.equal(readlinkSync(`/proc/${app.pid}/exe`), realpathSync(join(installRoot, "versions", running, "bin", "sorvane-pro")));
      assert.equal(existsSync(join(installRoot, "versions", `${next}.failed`, "VERSION")), true);
    } finally {
      await app.stop();
    }
  });
});

// A first start cut off part way, its file already brought past every step the running version
// knows: by a kill of the watching process (a crash, a power cut) or by the end of the session.
for (const [signal, how] of [
  ["SIGKILL", "is rolled back at the next start"],
  ["SIGTERM", "is rolled back by the watching process before it ends"],
]) {
  describe(`a release whose watched first start is cut off by ${signal}`, () => {
    const home = makeHome();
    const host = updateHost();
    const installRoot = join(home.root, "home", ".local", "opt", "sorvane-pro");
    const dataFolder = join(home.data, "com.orventa.sorvane-pro");

    before(async () => {
      const migrating = join(home.root, "migrates-then-waits");
      writeFileSync(migrating, `#!/bin/sh\nsqlite3 "$XDG_DATA_HOME/com.orventa.sorvane-pro/sorvane_pro.db" \\
        "PRAGMA user_version = 999; UPDATE application_settings SET value = 'migrated' WHERE key = 'salon_name';"\nexec sleep 600\n`);
      chmodSync(migrating, 0o755);
      await installWithUpdate(home, host, migrating);
    });

    after(async () => {
      await new Promise((done) => host.server.close(done));
      home.remove();
    });

    test(`${how}: the next start is on the data as it was, says so, and the version is set aside`, async () => {
      const app = await startProgram(home, { program: join(installRoot, "current", "bin", "sorvane-pro") });
      let steps;
      const trialProcesses = () => taggedProcesses(app.tag).filter((p) => p.exe.endsWith("/sleep"));
      try {
        assert.ok((await app.invoke("init_db")).ok !== undefined);
        assert.deepEqual(await app.invoke("set_setting", { key: "salon_name", value: "صالون الياسمين" }), { ok: null });
        steps = sqlite(home.dbPath, "PRAGMA user_version;");
        assert.equal((await app.invoke("updater.check")).ok?.version, next);
        assert.deepEqual(await app.invoke("updater.download_and_install"), { ok: null });
        await restartFromPage(app);
        await waitFor(() => trialProcesses().length > 0 && sqlite(home.dbPath, "PRAGMA user_version;") === "999", {
          what: "the new version part way through its first start",
          timeout: 60000,
        });
        process.kill(app.pid, signal);
        assert.deepEqual(await app.exited, signal === "SIGKILL" ? { code: null, signal } : { code: 1, signal: null });
        await waitFor(() => trialProcesses().length === 0, { what: "the trial to end with its watcher" });
        if (signal === "SIGTERM") {
          assert.equal(sqlite(home.dbPath, "PRAGMA user_version;"), steps, "put back before the watcher ended");
          assert.equal(existsSync(join(installRoot, "versions", `${next}.failed`, "VERSION")), true);
        }
      } finally {
        await app.stop();
      }

      const again = await startProgram(home, { program: join(installRoot, "current", "bin", "sorvane-pro") });
      try {
        const line = `تعذّر تشغيل الإصدار الجديد ${next} بعد التحديث، فبقي الإصدار ${running} يعمل كما كان، وأُعيدت بياناتك كما كانت قبل التحديث.`;
        await waitFor(() => again.output.stderr.includes(line), { what: "the line that the update could not start" });
        x11("wait", boxTitle, 30000);
        mkdirSync(resultsDir, { recursive: true });
        screenPng(join(resultsDir, `update-cut-off-${signal}.png`));
        assert.deepEqual(await again.invoke("app.version"), { ok: running });
        assert.equal(sqlite(home.dbPath, "PRAGMA user_version;"), steps);
        assert.ok((await again.invoke("init_db")).ok !== undefined, "the file is not refused as newer");
        assert.deepEqual(await again.invoke("get_setting", { key: "salon_name" }), { ok: JSON.stringify("صالون الياسمين") });
        assert.deepEqual(await again.invoke("set_setting", { key: "salon_name", value: "صالون الياسمين 2" }), { ok: null }, "writes are taken");
        assert.equal(existsSync(join(dataFolder, "sorvane_pro_before_update.db")), false, "the copy is the database again");
        assert.equal(readlinkSync(join(installRoot, "current")), `versions/${running}`);
        assert.equal(existsSync(join(installRoot, "trial")), false);
        assert.equal(existsSync(join(installRoot, ".trial-watch")), false);
        assert.equal(existsSync(join(installRoot, "versions", next)), false, "the new version is set aside");
        assert.deepEqual(await again.invoke("updater.supported"), { ok: { supported: true, kind: "user", version: running, set_aside: [next] } });
        assert.deepEqual(await again.invoke("updater.check"), { ok: null }, "the failed version is not offered again");
      } finally {
        await again.stop();
      }
    });
  });
}
