// The real program under Xvfb: its window, the embedded documents, the bridge, native
// boxes and dialogs, links leaving through the desktop's handler, the close request,
// restart, installation, and the start-up's fatal stops.
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { existsSync, mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync, statSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";
import {
  boxTitle,
  buildDir,
  endProcesses,
  mainTitle,
  makeHome,
  programProcesses,
  repo,
  restartFromPage,
  resultsDir,
  runToExit,
  screenPng,
  sleep,
  sqlite,
  startProgram,
  waitFor,
  x11,
} from "./support/program.mjs";

mkdirSync(resultsDir, { recursive: true });

describe("one running program", () => {
  let home;
  let app;

  before(async () => {
    home = makeHome();
    app = await startProgram(home);
  });

  after(async () => {
    await app?.stop();
    home?.remove();
  });

  test("serves the interface from its own scheme, as a secure context", async () => {
    assert.equal(await app.session.url(), "sorvane://localhost/index.html");
    const page = await app.session.execute(`return {
      title: document.title, lang: document.documentElement.lang, dir: document.documentElement.dir,
      secure: isSecureContext, uuid: crypto.randomUUID(), root: !!document.getElementById("root") };`);
    assert.equal(page.title, "سورفان برو");
    assert.equal(page.lang, "ar");
    assert.equal(page.dir, "rtl");
    assert.equal(page.secure, true);
    assert.match(page.uuid, /^[0-9a-f-]{36}$/);
    assert.equal(page.root, true);

    // A style sheet comes decompressed, byte for byte as built; a page name the
    // interface routes itself gets index.html; another host under the scheme nothing.
    const css = readdirSync(join(repo, "dist", "assets")).find((f) => f.endsWith(".css"));
    const fetched = await app.session.executeAsync(
      `const [css, done] = arguments;
       const size = (r) => r.arrayBuffer().then((b) => b.byteLength);
       Promise.all([
         fetch("./assets/" + css).then((r) => Promise.all([r.headers.get("content-type"), size(r)])),
         fetch("./customers").then((r) => r.text()),
         fetch("sorvane://elsewhere/index.html").then((r) => r.status, () => "refused"),
       ]).then(done, (e) => done(String(e)));`,
      css,
    );
    assert.deepEqual(fetched[0], ["text/css", statSync(join(repo, "dist", "assets", css)).size]);
    assert.match(fetched[1], /<div id="root"><\/div>/);
    assert.notEqual(fetched[2], 200);
  });

  test("the page's policy: its fonts and pictures load, inline scripts and other hosts are refused", async () => {
    const seen = await app.session.executeAsync(`const done = arguments[0];
      const violations = [];
      document.addEventListener("securitypolicyviolation", (e) => violations.push(e.effectiveDirective + " " + e.blockedURI));
      const script = document.createElement("script");
      script.textContent = "window.__inlineRan = true;";
      document.head.append(script);
      const reach = (url) => fetch(url).then((r) => "answered " + r.status, () => "refused");
      const host = document.querySelector('meta[name="sorvane-maker-host"]').content;
      document.fonts.ready.then(() => Promise.all([reach("http://127.0.0.1:9/"), reach(host + "/latestnews/news.json")]))
        .then(([other, maker]) => setTimeout(() => done({
          host, other, maker, inlineRan: window.__inlineRan === true, violations,
          cairo: document.fonts.check("700 16px Cairo"),
          images: [...document.images].map((img) => img.complete && img.naturalWidth > 0),
        }), 100), (e) => done(String(e)));`);
    assert.equal(seen.host, "https://downloads.orventa.example");
    assert.equal(seen.inlineRan, false);
    assert.equal(seen.other, "refused");
    // The maker's host is allowed: the fetch goes out (and finds no such host here).
    assert.deepEqual(seen.violations.map((v) => v.split(" ")[0]), ["script-src-elem", "connect-src"]);
    assert.match(seen.violations[1], /^connect-src http:\/\/127\.0\.0\.1:9/);
    assert.equal(seen.cairo, true);
    assert.ok(seen.images.length > 0 && seen.images.every(Boolean), JSON.stringify(seen.images));
  });

  test("the page cannot read the channels' key back from the shell's functions", async () => {
    // The key is 32 hexadecimal digits; the page may read any function's source.
    const sources = await app.session.execute(`return [window.print, window.__SORVANE_SHELL__.invoke,
      window.__SORVANE_SHELL__.listen].map((f) => Function.prototype.toString.call(f));`);
    assert.match(sources[0], /channel\.postMessage\(paper \? \{ key: key, paper: paper \} : key\)/, "the shell's own print");
    for (const source of sources) assert.doesNotMatch(source, /[0-9a-f]{32}/);
  });

  test("init_db through the bridge gives the data file its 35 tables", async () => {
    assert.deepEqual(await app.invoke("init_db"), { ok: null });
    const tables = sqlite(home.dbPath, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'");
    assert.equal(tables, "35");
    const read = await app.invoke("get_all", { collection: "customers" });
    assert.equal(JSON.parse(read.ok)[0].id, "walk_in");
  });

  test("a failing command rejects with its message", async () => {
    const cases = [
      ["get_all", { collection: "nope" }, "Collection not allowed: nope"],
      ["Init_db", {}, "command Init_db not found"],
      ["init_db ", {}, "command init_db  not found"],
      ["get_all", {}, "invalid args `collection` for command `get_all`: command get_all missing required key collection"],
      ["set_setting", { key: "k", value: 5 }, "invalid args `value` for command `set_setting`: invalid type: an integer, expected a string"],
      ["devhost_records", {}, "command devhost_records not found"],
      ["window.set_size", {}, "shell command window.set_size not allowed"],
      // Run from the build tree, the program is no install that can update itself.
      ["updater.check", {}, "updates are not supported for this installation"],
      ["updater.install", {}, "shell command updater.install not available in this build"],
      // In the program's own folder, where the file commands may read without a dialog
      // (a path elsewhere is refused unless a dialog answered it).
      ["read_import_file", { filePath: join(home.data, "com.orventa.sorvane-pro", "nonexistent", "contacts.vcf") }, "No such file or directory"],
      ["read_import_file", { filePath: "/nonexistent/contacts.vcf" },
        "the path was not chosen in a file dialog and lies outside the program's folders: /nonexistent/contacts.vcf"],
    ];
    for (const [cmd, args, message] of cases) assert.deepEqual(await app.invoke(cmd, args), { error: message }, cmd);
    // JSON.stringify writes a lone surrogate as "\ud800", which is no Unicode text: the
    // invocation is refused as such, and nothing is stored.
    const lone = await app.session.executeAsync(`const done = arguments[0];
      window.__SORVANE_SHELL__.invoke("set_setting", { key: "lone", value: "a" + String.fromCharCode(0xd800) }).then(
        () => done("answered"), (e) => done(e.message));`);
    assert.match(lone, /^invalid JSON in the invocation: .*surrogate U\+D800/);
    assert.equal(sqlite(home.dbPath, "SELECT count(*) FROM application_settings WHERE key = 'lone'"), "0");
    // Arguments nested deeper than the core reads are refused before they are copied, and
    // the program goes on.
    const deep = await app.session.executeAsync(`const done = arguments[0];
      let value = [];
      for (let i = 0; i < 5000; i++) value = [value];
      window.__SORVANE_SHELL__.invoke("get_setting", { key: "k", extra: value }).then(
        () => done("answered"), (e) => done(e.message));`);
    assert.equal(deep, "JSON nested deeper than 1000 levels is not accepted");
    assert.deepEqual(await app.invoke("app.version"), { ok: "2.4.0" });
    assert.deepEqual(await app.invoke("app.name"), { ok: "سورفان برو" });
  });

  test("commands are answered in order, and while a file dialog is open", async () => {
    const order = await app.session.executeAsync(`const done = arguments[0];
      const shell = window.__SORVANE_SHELL__;
      Promise.all([
        shell.invoke("set_setting", { key: "order", value: "first" }),
        shell.invoke("get_setting", { key: "order" }),
        shell.invoke("set_setting", { key: "order", value: "second" }),
        shell.invoke("get_setting", { key: "order" }),
      ]).then(done, (e) => done(String(e)));`);
    assert.deepEqual(order, [null, '"first"', null, '"second"']);

    await app.session.execute(`window.__dialog = "pending";
      window.__SORVANE_SHELL__.invoke("save_backup_dialog", { defaultName: "sorvane_backup.json" })
        .then((v) => { window.__dialog = v; }, (e) => { window.__dialog = "error: " + e.message; });`);
    x11("wait", "حفظ نسخة احتياطية");
    const meanwhile = await app.invoke("get_setting", { key: "order" });
    assert.deepEqual(meanwhile, { ok: '"second"' });
    assert.equal(await app.session.execute("return window.__dialog;"), "pending");
    x11("key", "حفظ نسخة احتياطية", "Escape");
    assert.equal(await waitFor(() => app.session.execute("return window.__dialog !== 'pending' ? [window.__dialog] : null;"))
      .then((r) => r[0]), null);
  });

  test("confirm answers before the script goes on; alert waits for its box", async () => {
    const ask = async (key) => {
      await app.session.execute(`window.__asked = "waiting";
        setTimeout(() => { window.__asked = confirm("هل تريدين حذف الموعد؟"); }, 0);`);
      x11("wait", boxTitle);
      if (key === "Escape") {
        await sleep(500); // mapped is not yet painted
        screenPng(join(resultsDir, "confirm.png"), mainTitle);
      }
      x11("key", boxTitle, key);
      return waitFor(() => app.session.execute("return window.__asked === 'waiting' ? null : [window.__asked];"))
        .then((r) => r[0]);
    };
    assert.equal(await ask("Escape"), false);
    assert.equal(await ask("Return"), true);

    await app.session.execute(`window.__alerted = "before";
      setTimeout(() => { alert("تم الحفظ"); window.__alerted = "after"; }, 0);`);
    x11("wait", boxTitle);
    await sleep(300);
    assert.equal(x11("count", boxTitle), "1");
    x11("key", boxTitle, "Return");
    await waitFor(() => app.session.execute("return window.__alerted === 'after';"), { what: "alert to return" });
  });

  test("links and navigations leave the window only through the desktop's handler", async () => {
    const before = home.opened().length;
    await app.session.execute(`window.__samePage = true;
      const link = (href, target) => {
        const a = document.createElement("a");
        a.href = href;
        if (target) a.target = target;
        a.innerHTML = "<span>رابط</span>";
        document.body.appendChild(a);
        a.firstChild.click();
        a.remove();
      };
      link("https://orventa.example/news", "_blank");   // the link opener
      link("https://orventa.example/inline");           // a plain navigation, handed off
      link("whatsapp://send?phone=963944000111", "_blank"); // a new window of an allowed scheme
      link("file:///etc/passwd", "_blank");             // neither
      window.open("https://orventa.example/popup");
      window.open("sorvane://localhost/index.html");   // no second window of our own`);
    await app.session.execute(`location.href = "file:///etc/hostname";`).catch(() => {});
    const wanted = [
      "https://orventa.example/news",
      "https://orventa.example/inline",
      "whatsapp://send?phone=963944000111",
      "https://orventa.example/popup",
    ];
    await waitFor(() => home.opened().length >= before + wanted.length, { what: "the handler" }).catch(() => {});
    await sleep(500);
    // Each hand-off is its own process, so they may log in any order.
    assert.deepEqual(home.opened().slice(before).sort(), [...wanted].sort());
    assert.equal(await app.session.url(), "sorvane://localhost/index.html");
    assert.equal(await app.session.execute("return window.__samePage === true;"), true);
  });

  test("the link opener stops at the first anchor, even one without an address", async () => {
    // The outer anchor's own listener keeps the view from following it, as a page does
    // with a link it handles itself; the opener, listening on the body, still sees the click.
    const click = (innerHref) =>
      app.session.execute(
        `const [innerHref] = arguments;
         const outer = document.createElement("a");
         outer.href = "https://orventa.example/outer";
         outer.target = "_blank";
         outer.addEventListener("click", (e) => e.preventDefault());
         const inner = document.createElement("a");
         if (innerHref !== null) inner.href = innerHref;
         inner.target = "_blank";
         inner.innerHTML = "<b>رابط</b>";
         outer.appendChild(inner);
         document.body.appendChild(outer);
         inner.firstChild.click();
         outer.remove();`,
        innerHref,
      );
    const cases = [
      [null, []],
      ["https://orventa.example/inner", ["https://orventa.example/inner"]],
    ];
    for (const [innerHref, wanted] of cases) {
      const before = home.opened().length;
      await click(innerHref);
      if (wanted.length) await waitFor(() => home.opened().length >= before + wanted.length, { what: "the handler" });
      await sleep(1000);
      assert.deepEqual(home.opened().slice(before), wanted, String(innerHref));
    }
    assert.equal(await app.session.url(), "sorvane://localhost/index.html");
  });

  test("a frame of another origin in the window reaches the channel but runs no command", async () => {
    // A sandboxed frame (about:srcdoc) has an opaque origin. The page's policy refuses the
    // frame's own scripts, so the test runs its script there through the driver, which no
    // policy governs: the channel is open in every frame, and the frame posts to it directly,
    // as the bridge script would.
    const inFrame = async (script) => {
      await app.session.executeAsync(`const done = arguments[0];
        const f = document.createElement("iframe");
        f.sandbox = "allow-scripts";
        f.srcdoc = "<!doctype html><p>frame</p><script>window.__ownScriptRan = true;<\/script>";
        f.onload = () => done(true);
        document.body.appendChild(f);`);
      await app.session.command("POST", "/frame", { id: 0 });
      try {
        return await app.session.executeAsync(script);
      } finally {
        await app.session.command("POST", "/frame/parent", {});
        await app.session.execute(`document.querySelectorAll("iframe").forEach((f) => f.remove());`);
      }
    };
    const frame = await inFrame(`const report = arguments[0];
      let borrowed;
      try { borrowed = typeof parent.__SORVANE_SHELL__; } catch (e) { borrowed = e.name; }
      const base = { origin, borrowed, ownScriptRan: window.__ownScriptRan === true };
      const channel = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.sorvane;
      if (!channel) return report({ ...base, reply: "no channel" });
      channel.postMessage(JSON.stringify({ cmd: "set_setting", args: { key: "from_frame", value: "x" } })).then(
        (v) => report({ ...base, reply: String(v) }),
        (e) => report({ ...base, reply: "rejected: " + e.message }));`);
    assert.equal(frame.origin, "null");
    assert.equal(frame.ownScriptRan, false, "the page's policy refuses the frame's inline script");
    assert.equal(frame.borrowed, "SecurityError", "the page's bridge is out of the frame's reach");
    assert.equal(frame.reply, "enative commands are answered only for the program's own pages");
    assert.equal(sqlite(home.dbPath, "SELECT count(*) FROM application_settings WHERE key = 'from_frame'"), "0");

    // The print channel is open in every frame too; the frame cannot start a print.
    const print = await inFrame(`const report = arguments[0];
      const channel = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.sorvanePrint;
      if (!channel) return report("no channel");
      channel.postMessage("print").then(
        (v) => report("answered " + String(v)),
        (e) => report("rejected: " + e.message));`);
    assert.equal(print, "rejected: printing is offered only to the program's own pages");
  });

  test("help pages, allowed addresses and URL schemes go through GIO", async () => {
    const before = home.opened().length;
    assert.deepEqual(await app.invoke("open_help", { page: "index.html" }), { ok: null });
    assert.deepEqual(await app.invoke("open_external", { url: "mailto:support@orventa.example" }), { ok: null });
    const refused = await app.invoke("open_external", { url: "/etc/passwd" });
    assert.match(refused.error, /^لا يُسمح بفتح هذا العنوان: \/etc\/passwd/);
    await waitFor(() => home.opened().length >= before + 2, { what: "the handler" });
    const [help, mail] = home.opened().slice(before).sort((a, b) => (a.startsWith("file:") ? -1 : 1));
    assert.match(help, /^file:\/\/\/.*\/help\/index\.html$/);
    assert.equal(mail, "mailto:support@orventa.example");

    assert.deepEqual(await app.invoke("is_protocol_registered", { scheme: " whatsapp:// " }), { ok: true });
    assert.deepEqual(await app.invoke("is_protocol_registered", { scheme: "sorvane-nothing" }), { ok: false });
  });

  test("the window shows Arabic right to left in the Cairo font", async () => {
    // Past the splash, so that the picture shows the interface's first real screen.
    await waitFor(() => app.session.execute("return !document.body.innerText.includes('التحميل');"), {
      timeout: 10000,
    }).catch(() => {});
    await sleep(1000); // the screen's fade-in
    const look = await app.session.executeAsync(`const done = arguments[0];
      document.fonts.ready.then(() => {
        const faces = [...document.fonts].filter((f) => /cairo/i.test(f.family));
        done({
          direction: getComputedStyle(document.body).direction,
          family: getComputedStyle(document.body).fontFamily,
          cairoLoaded: faces.some((f) => f.status === "loaded"),
          text: document.body.innerText.slice(0, 200),
        });
      });`);
    screenPng(join(resultsDir, "window.png"), mainTitle);
    assert.equal(look.direction, "rtl");
    assert.match(look.family, /^"?Cairo/i);
    assert.equal(look.cairoLoaded, true);
    assert.match(look.text, /[\u0600-\u06FF]/);
  });
});

describe("ending the program", () => {
  test("the close request reaches the page; window.destroy ends the program with 0", async () => {
    const home = makeHome();
    const app = await startProgram(home);
    try {
      await app.session.execute(`window.__closeAsked = 0;
        window.__SORVANE_SHELL__.listen("window.close_requested", () => { window.__closeAsked++; })
          .then((unlisten) => { window.__unlistenClose = unlisten; });`);
      await waitFor(() => app.session.execute("return typeof window.__unlistenClose === 'function';"));
      x11("close", mainTitle);
      await waitFor(() => app.session.execute("return window.__closeAsked === 1;"), { what: "the close request" });
      await sleep(300);
      assert.equal(x11("count", mainTitle), "1", "the window stays while the page decides");
      // The window may be gone before the driver answers the script, which it then reports as an error.
      await app.session.execute("window.__SORVANE_SHELL__.invoke('window.destroy', {}); return null;").catch(() => {});
      assert.deepEqual(await app.exited, { code: 0, signal: null });
    } finally {
      await app.stop();
      home.remove();
    }
  });

  test("restart_app starts the program anew and ends this one", async () => {
    const home = makeHome();
    const app = await startProgram(home);
    let others = [];
    try {
      // The program goes away soon after the script has answered.
      await restartFromPage(app);
      assert.deepEqual(await app.exited, { code: 0, signal: null });
      others = await waitFor(() => {
        const pids = programProcesses(app.tag).filter((p) => p !== app.pid);
        return pids.length ? pids : null;
      }, { what: "the restarted program" });
      // A loaded machine can take a while to bring a second WebKit up.
      try {
        x11("wait", mainTitle, 30000);
      } catch (error) {
        const alive = programProcesses(app.tag);
        throw new Error(`${error.message}; running ${JSON.stringify(alive)}; output: ${app.output.stderr.slice(-2000)}`);
      }
      await sleep(1500);
      assert.deepEqual(programProcesses(app.tag), others, "the new program keeps running");
    } finally {
      endProcesses(others);
      await app.stop();
      home.remove();
    }
  });
});

describe("fatal stops at start", () => {
  const base = { DISPLAY: process.env.DISPLAY, PATH: process.env.PATH, WEBKIT_DISABLE_DMABUF_RENDERER: "1", WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS: "1" };
  const scratch = mkdtempSync(join(tmpdir(), "sorvane-fatal-"));
  after(() => rmSync(scratch, { recursive: true, force: true }));

  const file = join(scratch, "a-file");
  writeFileSync(file, "");

  const cases = [
    ["no data folder can be determined", { ...base }, /^failed to get app data dir: neither XDG_DATA_HOME nor HOME is set$/m],
    ["the data folder cannot be created", { ...base, XDG_DATA_HOME: file }, /^failed to create app data dir: Not a directory$/m],
    ["no display", { ...base, DISPLAY: "", XDG_DATA_HOME: scratch }, /^error while running the application: cannot open the display$/m],
  ];
  for (const [name, env, text] of cases) {
    test(name, async () => {
      const result = await runToExit(env);
      assert.equal(result.code, 101, result.stderr);
      assert.match(result.stderr, text);
    });
  }
});

describe("installed", () => {
  test("cmake --install puts the program, its resources, the desktop entry, its description and icons under a prefix", async () => {
    const prefix = mkdtempSync(join(tmpdir(), "sorvane-prefix-"));
    const home = makeHome();
    let app;
    try {
      const install = spawnSync("cmake", ["--install", buildDir, "--prefix", prefix], { encoding: "utf8" });
      assert.equal(install.status, 0, install.stderr);
      const entry = readFileSync(join(prefix, "share/applications/com.orventa.sorvane-pro.desktop"), "utf8");
      assert.match(entry, new RegExp(`^Exec=${join(prefix, "bin", "sorvane-pro")}$`, "m"));
      assert.match(entry, /^Icon=com\.orventa\.sorvane-pro$/m);
      assert.ok(!existsSync(join(prefix, "share/sorvane-pro/icons")));
      for (const path of [
        "bin/sorvane-pro",
        "share/sorvane-pro/help/index.html",
        "share/sorvane-pro/help/21.html",
        "share/applications/com.orventa.sorvane-pro.desktop",
        "share/icons/hicolor/256x256/apps/com.orventa.sorvane-pro.png",
        "share/icons/hicolor/scalable/apps/com.orventa.sorvane-pro.svg",
        "share/metainfo/com.orventa.sorvane-pro.metainfo.xml",
      ])
        assert.ok(existsSync(join(prefix, path)), path);

      app = await startProgram(home, { program: join(prefix, "bin", "sorvane-pro") });
      assert.deepEqual(await app.invoke("open_help", { page: "01.html" }), { ok: null });
      await waitFor(() => home.opened().length > 0, { what: "the handler" });
      assert.equal(home.opened()[0], `file://${join(prefix, "share", "sorvane-pro", "help", "01.html")}`);
    } finally {
      await app?.stop();
      home.remove();
      rmSync(prefix, { recursive: true, force: true });
    }
  });
});
