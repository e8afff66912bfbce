// The update screens' rules: which way a new version is installed, the download's line, error texts.
import { describe, expect, it } from "vitest";
import { TimedOut, type UpdateFailureKind, type UpdaterSupport } from "../../../ui/core/updates";
import { checkFailureAdvice, downloadFigures, installErrorText, installFailureKind, installFailureText, installRoute } from "../../../ui/system/updateRules";

describe("installRoute", () => {
  const user: UpdaterSupport = { supported: true, kind: "user", version: "2.4.0" };
  const other: UpdaterSupport = { supported: false, kind: "other", version: "2.4.0" };
  const cases: [string, Parameters<typeof installRoute>[0], string][] = [
    ["a user install", { inDesktop: true, portableDetected: true, isPortable: false, updaterSupport: user }, "self"],
    ["a build tree or system package", { inDesktop: true, portableDetected: true, isPortable: false, updaterSupport: other }, "manual"],
    ["the updater not answering", { inDesktop: true, portableDetected: true, isPortable: false, updaterSupport: null }, "manual"],
    ["the data paths not read", { inDesktop: true, portableDetected: false, isPortable: false, updaterSupport: user }, "manual"],
    ["a portable data folder", { inDesktop: true, portableDetected: true, isPortable: true, updaterSupport: user }, "portable"],
    ["a portable run by the updater's word", { inDesktop: true, portableDetected: true, isPortable: false, updaterSupport: { ...other, kind: "portable" } }, "portable"],
    ["a browser", { inDesktop: false, portableDetected: false, isPortable: false, updaterSupport: null }, "preview"],
  ];
  it.each(cases)("%s", (_, state, route) => {
    expect(installRoute(state)).toBe(route);
  });
});

describe("the download's line and the error text", () => {
  it("shows percentage and both sizes with a known total, else the bytes alone", () => {
    expect(downloadFigures(400, 1000)).toEqual({ percent: 40, sizes: ["400 بايت", "1000 بايت"] });
    expect(downloadFigures(3_145_728, 6_291_456)).toEqual({ percent: 50, sizes: ["3.0 م.ب", "6.0 م.ب"] });
    expect(downloadFigures(2048, null)).toEqual({ percent: null, sizes: ["2 ك.ب"] });
  });

  it("keeps a thrown text and an error's message; anything else is unknown", () => {
    expect(installErrorText(new Error("signature verification failed"))).toBe("signature verification failed");
    expect(installErrorText("http status 404")).toBe("http status 404");
    for (const other of [new Error(""), { message: 3 }, undefined]) expect(installErrorText(other)).toBe("خطأ غير معروف");
  });
});

describe("a failed download and installation", () => {
  it("tells each kind by the updater's own words", () => {
    const cases: [string, string][] = [
      ["network error: Could not connect to 127.0.0.1: Connection refused", "network"],
      ["network error: the connection ended early", "network"],
      ["timed out", "network"],

      ["tls certificate not accepted: Unacceptable TLS certificate", "network"],
      ["http status 404", "server"],
      ["http status 503", "server"],
      ["json parse error: unexpected end of input", "server"],
      ["signature verification failed: the signature does not match the file", "signature"],
      ["signature verification failed: this build has no update key", "signature"],
      ["signature from another key: the package was not signed with this program's key", "foreign-key"],
      ["manifest address: the package address must be https", "server"],
      ["install failed: the package holds a link that leaves its folder: sorvane-pro-2.5.0/etc", "package"],
      ["install failed: the package is damaged: truncated gzip input", "package"],
      ["install failed: the package holds version 2.6.0, not 2.5.0", "package"],
      ["disk error: the package cannot be stored", "disk"],
      ["disk error: cannot write sorvane-pro-2.5.0/bin/sorvane-pro: No space left on device", "disk"],
      ["disk error: cannot make the version folder: Permission denied", "disk"],
      ["disk error: cannot switch to the new version: Read-only file system", "disk"],
      ["an update is already being installed", "unknown"],
    ];
    for (const [message, kind] of cases) expect(installFailureKind(new Error(message)), message).toBe(kind);
    // The page's own wait that ran out.
    expect(installFailureKind(new TimedOut("update-download timed out after 605000ms"))).toBe("network");
  });

  it("gives every kind its own Arabic line and advice, never the English reason", () => {
    const kinds = ["network error: x", "http status 500", "signature verification failed: x", "install failed: the package is damaged", "disk error: the package cannot be stored"];
    const texts = kinds.map((m) => installFailureText(new Error(m)));
    expect(new Set(texts.map((t) => t.line)).size).toBe(kinds.length);
    expect(new Set(texts.map((t) => t.advice)).size).toBe(kinds.length);
    for (const t of texts) expect(t.line + t.advice).not.toMatch(/[A-Za-z]/);
    // Only the signature's advice is about the package's origin, only the network's about the connection.
    expect(texts[2]?.advice).not.toContain("الإنترنت");
    // A package signed by another key is not worth downloading again.
    const foreign = installFailureText(new Error("signature from another key: x"));
    expect(foreign.line + foreign.advice).not.toMatch(/[A-Za-z]/);
    expect(foreign.advice).toContain("لا تعيدي تنزيلها");
    expect(foreign.advice).not.toMatch(/أعد المحاولة|من جديد/);
    // A failure of no known kind has an Arabic line of its own too.
    for (const unknown of [new Error("an update is already being installed"), "weird", undefined]) {
      const text = installFailureText(unknown);
      expect(text.line + text.advice).not.toMatch(/[A-Za-z]/);
      expect(texts.map((t) => t.line)).not.toContain(text.line);
    }
  });

  it("tells the disk from the package by the kind the updater names, never by the words after it", () => {
    const disk = "تعذّر حفظ التحديث على هذا الجهاز.";
    const badPackage = "حزمة التحديث غير صالحة للتثبيت.";
    const cases: [string, string][] = [
      // Files of the package that the disk could not take, named as a package's refusals read.
      ["disk error: cannot write sorvane-pro-2.5.0/share/the package is damaged.html: Read-only file system", disk],
      ["disk error: cannot make a link: Input/output error", disk],
      // Members whose names read like the disk's failures.
      ["install failed: the package holds a member that is no file, folder or link: sorvane-pro-2.5.0/cannot write: no space", badPackage],
      ["install failed: the package holds a hard link: sorvane-pro-2.5.0/cannot move", badPackage],
      ["install failed: the package holds version cannot set, not 2.5.0", badPackage],
    ];
    for (const [message, line] of cases) expect(installFailureText(new Error(message)).line, message).toBe(line);
  });

  it("advises on a failed check by its kind: the connection only for the connection's failures", () => {
    const network = installFailureText(new Error("network error: x")).advice;
    const server = installFailureText(new Error("http status 503")).advice;
    const cases: [UpdateFailureKind, string][] = [
      ["timeout", network],
      ["network", network],
      ["tls", network],
      ["http", server],
      ["parse", server],
      ["signature", installFailureText(new Error("signature verification failed: x")).advice],
      ["unknown", installFailureText(undefined).advice],
    ];
    for (const [kind, advice] of cases) expect(checkFailureAdvice(kind), kind).toBe(advice);
    expect(server).not.toContain("الإنترنت");
  });
});
