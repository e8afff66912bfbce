// The update routines without a store: the failure kinds of the native updater's messages, one
// check with its retry, the download's progress, the throttle, the remembered update and sizes.
import { afterEach, describe, expect, it, vi } from "vitest";
import {
  automaticCheckDue,
  classifyUpdateFailure,
  downloadAndInstallUpdate,
  downloadPercent,
  formatByteSize,
  rehydratedUpdate,
  runUpdateCheck,
  TimedOut,
  updateFailureText,
  visibilityCheckDue,
  withTimeout,
  type Updater,
} from "../../ui/core/updates";

describe("classifyUpdateFailure", () => {
  const cases: [unknown, string][] = [
    // The native updater's failures, by the kind it names first.
    ["network error: Could not connect: Connection refused", "network"],
    ["network error: Error resolving “updates.example”: Name or service not known", "network"],
    ["timed out", "timeout"],
    ["http status 404", "http"],
    ["http status 503", "http"],
    ["json parse error: expected value at line 1", "parse"],
    // A signature pasted with its line breaks makes the manifest no JSON: the reader's reason says so.
    ["json parse error: syntax error while parsing value - invalid string: control character U+000A (LF) must be escaped to \\u000A or \\n; last read: '\"untrusted comment: signature<U+000A>'", "parse"],
    ['manifest version: no version number in "version"', "version"],
    ["manifest platform: no package for linux-x86_64", "platform"],
    ["manifest address: the package address must be https", "address"],
    ["signature verification failed: the package does not match its signature", "signature"],
    ["signature from another key: the package was not signed with this program's key", "foreign-key"],
    ["tls certificate not accepted: Unacceptable TLS certificate", "tls"],
    ["updates are not supported for this installation", "unknown"],
    ["no update to install", "unknown"],
    // Words elsewhere in the text never name the kind.
    ["network error: the signature server is down (https://updates.example/latest.json)", "network"],
    ["json parse error: unexpected end of input in http://updates.example/latest.json", "parse"],
    ["json parse error: no \"signature\" given", "parse"],
    ["Failed to fetch https://updates.example/latest.json", "unknown"],
    ["HTTP 404", "unknown"],
    ["http status of the request: bad", "unknown"],
    ["operation timed out", "unknown"],
    ["minisign: bad key id", "unknown"],
    [new Error("http status 500"), "http"],
    [new TimedOut("update-check timed out after 17000ms"), "timeout"],
    [null, "unknown"],
    [{ code: 7 }, "unknown"],
  ];
  it.each(cases)("%s → %s", (error, kind) => {
    expect(classifyUpdateFailure(error)).toBe(kind);
  });

  it("gives each kind its text, and the unknown text to anything else", () => {
    expect(updateFailureText("timeout")).toBe("انتهت مهلة الاتصال بخادم التحديث — أعد المحاولة.");
    expect(updateFailureText("signature")).toBe("تعذر التحقق من توقيع حزمة التحديث.");
    // Each reason the core knows of a manifest has its own line, none about the signature.
    const manifestLines = (["parse", "version", "platform", "address"] as const).map(updateFailureText);
    expect(new Set(manifestLines).size).toBe(4);
    for (const line of manifestLines) expect(line).not.toContain("توقيع");
    for (const other of ["unknown", "bogus", null, undefined]) {
      expect(updateFailureText(other)).toBe("تعذر فحص التحديثات — أعد المحاولة لاحقاً.");
    }
  });
});

/** An updater whose checks answer from a list, each entry a value or an Error. */
function scriptedUpdater(checks: (unknown | Error)[], opts: { desktop?: boolean } = {}) {
  const calls: (number | undefined)[] = [];
  const updater: Updater = {
    inDesktop: () => opts.desktop ?? true,
    supported: () => Promise.resolve({ supported: true, kind: "user", version: "2.4.0" }),
    check: (timeoutMs) => {
      calls.push(timeoutMs);
      const next = checks.shift();
      if (next === "hang") return new Promise(() => {});
      return next instanceof Error ? Promise.reject(next) : Promise.resolve(next as never);
    },
    downloadAndInstall: () => Promise.resolve(),
  };
  return { updater, calls };
}

const found = { version: "2.5.0", current: "2.4.0", notes: "", date: "" };

describe("runUpdateCheck", () => {
  afterEach(() => vi.useRealTimers());

  it("answers an update, or none", async () => {
    expect(await runUpdateCheck(scriptedUpdater([found]).updater)).toEqual({ kind: "available", info: found, raw: found });
    expect(await runUpdateCheck(scriptedUpdater([null]).updater)).toEqual({ kind: "up-to-date" });
  });

  it("tries a second time without the time-out, and reports the second failure's kind", async () => {
    const retried = scriptedUpdater([new Error("unknown option timeout"), found]);
    expect((await runUpdateCheck(retried.updater)).kind).toBe("available");
    expect(retried.calls).toEqual([15_000, undefined]);

    const failing = scriptedUpdater([new Error("timed out"), new Error("http status 404")]);
    expect(await runUpdateCheck(failing.updater)).toEqual({ kind: "failed", reason: "http status 404", failureKind: "http" });
  });

  it("gives up on an attempt that never answers", async () => {
    vi.useFakeTimers();
    const stalled = scriptedUpdater(["hang", "hang"]);
    const result = runUpdateCheck(stalled.updater);
    await vi.advanceTimersByTimeAsync(17_000);
    expect(stalled.calls).toHaveLength(2);
    await vi.advanceTimersByTimeAsync(15_000);
    expect(await result).toEqual({ kind: "failed", reason: "update-check timed out after 15000ms", failureKind: "timeout" });
  });

  it("fails outside the desktop program without asking", async () => {
    const preview = scriptedUpdater([found], { desktop: false });
    expect(await runUpdateCheck(preview.updater)).toEqual({ kind: "failed", reason: "بيئة التطوير في المتصفح لا تدعم التحديث", failureKind: "unknown" });
    expect(preview.calls).toEqual([]);
  });
});

describe("withTimeout", () => {
  afterEach(() => vi.useRealTimers());

  it("passes the outcome through, or fails with the label once the time is up", async () => {
    await expect(withTimeout(Promise.resolve(3), 10, "x")).resolves.toBe(3);
    await expect(withTimeout(Promise.reject(new Error("own")), 10, "x")).rejects.toThrow("own");
    vi.useFakeTimers();
    const late = withTimeout(new Promise(() => {}), 250, "update-download");
    const caught = expect(late).rejects.toThrow("update-download timed out after 250ms");
    await vi.advanceTimersByTimeAsync(250);
    await caught;
  });
});

describe("downloadAndInstallUpdate", () => {
  function installer(attempts: { events: unknown[]; error?: string }[]) {
    const timeouts: (number | undefined)[] = [];
    const updater: Updater = {
      ...scriptedUpdater([]).updater,
      downloadAndInstall: async (onEvent, timeoutMs) => {
        timeouts.push(timeoutMs);
        const attempt = attempts.shift() ?? { events: [] };
        for (const e of attempt.events) onEvent(e);
        if (attempt.error) throw new Error(attempt.error);
      },
    };
    return { updater, timeouts };
  }

  it("reports bytes received of the total, and the whole at the end", async () => {
    const { updater, timeouts } = installer([
      { events: [{ event: "Started", content_length: 1000 }, { event: "Progress", chunk_length: 400 }, { event: "Progress", chunk_length: 600 }, { event: "Finished" }] },
    ]);
    const seen: [number, number | null][] = [];
    await downloadAndInstallUpdate(updater, (d, t) => seen.push([d, t]));
    expect(seen).toEqual([[0, 1000], [400, 1000], [1000, 1000], [1000, 1000]]);
    expect(timeouts).toEqual([600_000]);
  });

  it("counts the bytes without a total when the size is never told, skipping chunks that are no number", async () => {
    const { updater } = installer([
      { events: [{ event: "Started", content_length: null }, { event: "Progress", chunk_length: 300 }, { event: "Progress", chunk_length: "x" }, { event: "Progress", chunk_length: 200 }, { event: "Finished" }, "noise"] },
    ]);
    const seen: [number, number | null][] = [];
    await downloadAndInstallUpdate(updater, (d, t) => seen.push([d, t]));
    expect(seen).toEqual([[0, null], [300, null], [300, null], [500, null]]);
  });

  it("retries without the option only when the updater refused it", async () => {
    const refused = installer([
      { events: [], error: "invalid args `timeout` for command `updater.download_and_install`: expected a whole number" },
      { events: [] },
    ]);
    await downloadAndInstallUpdate(refused.updater, () => {});
    expect(refused.timeouts).toEqual([600_000, undefined]);

    // A failure whose words name a time-out is still no refusal of the option.
    for (const error of ["timed out", "signature verification failed", "network error: no answer within the server's timeout"]) {
      const failing = installer([{ events: [], error }, { events: [] }]);
      await expect(downloadAndInstallUpdate(failing.updater, () => {})).rejects.toThrow(error);
      expect(failing.timeouts).toEqual([600_000]);
    }
  });
});

describe("sizes and percentage", () => {
  const sizes: [number, string][] = [
    [0, "0 بايت"],
    [1023, "1023 بايت"],
    [1024, "1 ك.ب"],
    [1536, "2 ك.ب"],
    [1_048_576, "1.0 م.ب"],
    [5_767_168, "5.5 م.ب"],
    [-5, "0 بايت"],
    [Number.NaN, "0 بايت"],
  ];
  it.each(sizes)("%d bytes → %s", (bytes, text) => {
    expect(formatByteSize(bytes)).toBe(text);
  });

  it("has a percentage only with a known total, never above 100", () => {
    expect(downloadPercent(400, 1000)).toBe(40);
    expect(downloadPercent(1, 3)).toBe(33);
    expect(downloadPercent(1500, 1000)).toBe(100);
    expect(downloadPercent(400, null)).toBeNull();
    expect(downloadPercent(0, 0)).toBeNull();
  });
});

describe("the throttle of automatic checks", () => {
  const now = Date.parse("2026-12-16T12:00:00Z");
  const hour = 3_600_000;
  const cases: [string, string | null, boolean, boolean][] = [
    // [case, stored last check, automatic due, due on coming back]
    ["never checked", null, true, true],
    ["unreadable", "soon", true, true],
    ["blank", " ", true, true],
    ["a minute ago", String(now - 60_000), false, false],
    ["two hours ago", String(now - 2 * hour), false, true],
    ["just under six hours ago", String(now - 6 * hour + 1), false, true],
    ["six hours ago", String(now - 6 * hour), true, true],
    ["the clock set back before the last check", String(now + 5 * hour), true, true],
  ];
  it.each(cases)("%s", (_, stored, automatic, visible) => {
    expect(automaticCheckDue(stored, now)).toBe(automatic);
    expect(visibilityCheckDue(stored, now)).toBe(visible);
  });
});

describe("rehydratedUpdate", () => {
  const now = Date.parse("2026-12-16T12:00:00Z");
  const day = 86_400_000;
  const cache = (fields: Record<string, unknown>) => JSON.stringify({ version: "2.5.0", current: "2.4.0", notes: "n", date: "d", discovered_at: now - day, ...fields });
  const nothing: [string, string | null, string][] = [
    ["nothing remembered", null, "2.4.0"],
    ["an empty text (the last check found nothing)", "", "2.4.0"],
    ["text that is not JSON", "{version", "2.4.0"],
    ["no version", JSON.stringify({ discovered_at: now }), "2.4.0"],
    ["the running version (installed, restarted)", cache({}), "2.5.0"],
    ["an older version than the running one", cache({}), "2.6.1"],
    ["found eight days ago", cache({ discovered_at: now - 8 * day }), "2.4.0"],
    ["found without a time", cache({ discovered_at: undefined }), "2.4.0"],
    ["found in the future", cache({ discovered_at: now + 60_000 }), "2.4.0"],
  ];
  it.each(nothing)("shows nothing for %s", (_, text, running) => {
    expect(rehydratedUpdate(text, null, running, now)).toBeNull();
  });

  it("shows the remembered update, filling what is missing", () => {
    expect(rehydratedUpdate(cache({ discovered_at: now - 7 * day }), "2.3.0", "2.4.0", now)).toEqual({
      updateAvailable: { version: "2.5.0", current: "2.4.0", notes: "n", date: "d" },
      updateDismissedVersion: "2.3.0",
    });
    expect(rehydratedUpdate(JSON.stringify({ version: "2.5.0", discovered_at: now }), null, "2.4.0", now)).toEqual({
      updateAvailable: { version: "2.5.0", current: "2.4.0", notes: "", date: "" },
      updateDismissedVersion: "",
    });
  });

  it("brings back a dismissed version as dismissed only", () => {
    expect(rehydratedUpdate(cache({}), "2.5.0", "2.4.0", now)).toEqual({ updateAvailable: null, updateDismissedVersion: "2.5.0" });
  });
});
