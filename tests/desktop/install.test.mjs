// The release package as a salon installs it: install.sh --user in a home of the test's own,
// the menu entry and its description as the desktop's validators judge them, the installed
// program started from its menu entry to the login screen, and install.sh --uninstall, which
// leaves the salon's data folder and nothing else of the program.
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { createHash } from "node:crypto";
import { existsSync, lstatSync, mkdirSync, mkdtempSync, readFileSync, readdirSync, readlinkSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, relative } from "node:path";
import { test } from "node:test";
import { buildDir, repo, startProgram, toLogin } from "./support/program.mjs";

const id = "com.orventa.sorvane-pro";

function run(command, args, options = {}) {
  const result = spawnSync(command, args, { encoding: "utf8", ...options });
  if (result.error) throw result.error;
  return result;
}

function succeed(command, args, options = {}) {
  const result = run(command, args, options);
  assert.equal(result.status, 0, `${command} ${args.join(" ")}: ${result.stdout}${result.stderr}`);
  return result.stdout;
}

/** Every entry under `dir`, as paths relative to it (folders too). */
function tree(dir) {
  const entries = [];
  const walk = (at) => {
    for (const name of readdirSync(at)) {
      const path = join(at, name);
      entries.push(relative(dir, path));
      if (lstatSync(path).isDirectory()) walk(path);
    }
  };
  walk(dir);
  return entries.sort();
}

const lines = (text) => text.split("\n").filter(Boolean);
const digest = (file) => createHash("sha256").update(readFileSync(file)).digest("hex");

test("a user install by the README's commands validates, starts from its menu entry, and its removal leaves only the salon's data", async () => {
  const root = mkdtempSync(join(tmpdir(), "sorvane-install-"));
  const home = join(root, "home");
  const work = join(root, "work");
  mkdirSync(home, { recursive: true });
  mkdirSync(work, { recursive: true });
  // The XDG folders at their defaults inside the home, whatever the test runner's are.
  const homeEnv = {
    HOME: home,
    XDG_DATA_HOME: join(home, ".local", "share"),
    XDG_CONFIG_HOME: join(home, ".config"),
    XDG_CACHE_HOME: join(home, ".cache"),
  };
  const env = { ...process.env, ...homeEnv };
  delete env.SORVANE_INSTALL_ROOT;
  const installRoot = join(home, ".local", "opt", "sorvane-pro");
  const dataFolder = join(home, ".local", "share", id);
  let app;
  try {
    // Two versions in build/release, as after an update was packaged: the README's commands
    // install the one the build makes.
    const release = join(buildDir, "release");
    const next = readFileSync(join(buildDir, "tests", "desktop", "next-version"), "utf8").trim();
    const other = succeed(join(repo, "scripts", "package"), ["--build", buildDir, "--program", join(buildDir, "tests", "desktop", "sorvane-pro-next"), "--version", next, release]).trim();
    succeed("tar", ["-C", release, "-xzf", other]);
    const readme = readFileSync(join(repo, "README.md"), "utf8");
    const section = readme.split("\n## Installing as a desktop program\n")[1].split("\n## ")[0];
    const commands = section.split("\n").filter((line) => line.startsWith("    ")).map((line) => line.slice(4)).join("\n");
    assert.match(commands, /install\.sh" --user/);
    const inRepo = relative(repo, buildDir) === "build" ? commands : commands.replaceAll("build/", `${buildDir}/`);
    succeed("bash", ["-euo", "pipefail", "-c", inRepo], { env, cwd: repo });
    const version = readlinkSync(join(installRoot, "current")).replace(/^versions\//, "");
    const unpacked = `sorvane-pro-${version}`;
    succeed("tar", ["-C", work, "-xzf", join(release, `${unpacked}-linux-x86_64.tar.gz`)]);
    assert.equal(version, readFileSync(join(repo, "CMakeLists.txt"), "utf8").match(/project\(sorvane_pro VERSION ([0-9.]+)/)[1], "the build's own version");

    // The package's tree as a software centre reads it: description, menu entry and icons together.
    succeed("appstreamcli", ["validate-tree", "--no-net", join(work, unpacked)]);

    const program = join(installRoot, "current", "bin", "sorvane-pro");
    const entryFile = join(home, ".local", "share", "applications", `${id}.desktop`);
    const entry = readFileSync(entryFile, "utf8");
    succeed("desktop-file-validate", [entryFile]);
    const metainfo = join(home, ".local", "share", "metainfo", `${id}.metainfo.xml`);
    succeed("appstreamcli", ["validate", "--no-net", metainfo]);
    assert.equal(readFileSync(metainfo, "utf8").match(/<release version="([^"]+)"/)?.[1], version, "the newest release is this one");
    assert.match(entry, /^Name\[ar\]=سورفان برو$/m);
    const icons = join(home, ".local", "share", "icons", "hicolor");
    for (const size of ["32x32", "48x48", "128x128", "256x256"]) assert.ok(existsSync(join(icons, size, "apps", `${id}.png`)), size);
    assert.match(readFileSync(join(icons, "scalable", "apps", `${id}.svg`), "utf8"), /^<svg [^>]*viewBox=/);
    assert.equal(readlinkSync(join(home, ".local", "bin", "sorvane-pro")), program);

    // Started as the menu starts it: the entry's Exec line.
    const exec = entry.match(/^Exec=(.*)$/m)[1];
    assert.equal(exec, program);
    app = await startProgram({ env: homeEnv }, { program: exec });
    await toLogin(app);
    assert.deepEqual(await app.invoke("app.version"), { ok: version });
    // Built without the maker's update key (as scripts/build builds), the install offers no update.
    assert.deepEqual(await app.invoke("updater.supported"), { ok: { supported: false, kind: "user", version, set_aside: [] } });
    assert.deepEqual(await app.invoke("updater.check"), { error: "updates are not supported for this installation" });
    await app.stop();
    app = null;
    const database = join(dataFolder, "sorvane_pro.db");
    const before = digest(database);

    const uninstall = join(installRoot, "current", "install.sh");
    // A database put inside the install would go with it: then nothing is removed.
    const stray = join(installRoot, "versions", version, "bin", "Data");
    mkdirSync(stray);
    writeFileSync(join(stray, "sorvane_pro.db"), "");
    const refused = run(uninstall, ["--uninstall"], { env });
    assert.equal(refused.status, 1);
    assert.ok(lines(refused.stderr).includes(`install.sh: a salon database lies inside the install: ${join(stray, "sorvane_pro.db")}`), refused.stderr);
    assert.ok(existsSync(entryFile) && existsSync(program), "nothing removed");
    rmSync(stray, { recursive: true });

    // A database moved elsewhere is named too.
    writeFileSync(join(dataFolder, "db_location.txt"), "/srv/salon-data");
    assert.deepEqual(lines(succeed(uninstall, ["--uninstall"], { env })), [
      `removed Sorvane Pro from ${installRoot}`,
      `the salon's data stays in ${dataFolder}`,
      "its database was moved to: /srv/salon-data",
    ]);
    assert.equal(digest(database), before, "the database is as it was");

    // Of the program only its data folder is left: no file elsewhere, no entry naming it. GTK's
    // settings cache (dconf) belongs to the desktop, whatever program wrote it first.
    const left = tree(home);
    const data = relative(home, dataFolder);
    const elsewhere = (path) => !path.startsWith(`${data}/`) && !path.startsWith(".cache/dconf/");
    assert.deepEqual(left.filter((path) => !lstatSync(join(home, path)).isDirectory() && elsewhere(path)), []);
    // Nor an empty folder the install made.
    const empty = left.filter((path) => elsewhere(path) && lstatSync(join(home, path)).isDirectory() && readdirSync(join(home, path)).length === 0);
    assert.deepEqual(empty, []);
    assert.deepEqual(left.filter((path) => /sorvane/i.test(path) && path !== data && !path.startsWith(`${data}/`)), []);

    // Run again, it finds nothing to remove and still names the data.
    assert.deepEqual(lines(succeed(join(work, unpacked, "install.sh"), ["--uninstall"], { env })), [
      `no installed versions in ${installRoot}`,
      `the salon's data stays in ${dataFolder}`,
      "its database was moved to: /srv/salon-data",
    ]);
  } finally {
    await app?.stop();
    rmSync(root, { recursive: true, force: true });
  }
});
