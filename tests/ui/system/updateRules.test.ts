// The update screens' rules: which way a new version is installed, the download's line, error texts.
import { describe, expect, it } from "vitest";
import type { UpdaterSupport } from "../../../ui/core/updates";
import { downloadFigures, installErrorText, installRoute } from "../../../ui/system/updateRules";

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
