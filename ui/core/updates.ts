// The program's updates as the page sees them: the updater's commands through the bridge, one
// check with its time-out and retry, the failure kinds with their texts, the throttle of automatic
// checks, the update remembered across restarts, the download with its progress and the size text.
// Fetching the manifest, checking the package's signature and installing it are the native side's.
import { hasShell, invoke, listen } from "./platform";
import { makerPaths, makerUrl } from "./makerSite";

export const updateCheckMinInterval = 6 * 60 * 60 * 1000;
export const updateCheckTimeout = 15_000;
export const updateDownloadTimeout = 10 * 60 * 1000;
export const updateWatchInterval = 30 * 60 * 1000;
export const updateRehydrateMaxAge = 7 * 24 * 60 * 60 * 1000;
/** Coming back to the window checks only when the last successful check is older than this. */
export const updateVisibilityGap = 60 * 60 * 1000;

/** This product's download page, for installations that cannot update themselves. */
export function productPageUrl(): string {
  return makerUrl(makerPaths.productPage);
}

export interface UpdateInfo {
  version: string;
  /** The running version as the updater reports it. */
  current: string;
  notes: string;
  date: string;
}

/** Whether the banner and the sidebar's mark show: an update is known and not put off. */
export function updatePending(s: { updateAvailable: { version: string } | null; updateDismissedVersion: string }): boolean {
  return s.updateAvailable !== null && s.updateAvailable.version !== s.updateDismissedVersion;
}

export type UpdateFailureKind =
  | "timeout"
  | "network"
  | "tls"
  | "http"
  | "parse"
  | "version"
  | "platform"
  | "address"
  | "signature"
  | "foreign-key"
  | "unknown";

export type UpdateCheckResult =
  | { kind: "available"; info: UpdateInfo; raw: UpdateInfo }
  | { kind: "up-to-date" }
  | { kind: "failed"; reason: string; failureKind: UpdateFailureKind };

export type UpdateCheckOutcome = "available" | "up-to-date" | "skipped" | "failed";

const failureTexts: Record<UpdateFailureKind, string> = {
  timeout: "انتهت مهلة الاتصال بخادم التحديث — أعد المحاولة.",
  network: "تعذر الاتصال بخادم التحديث — تحقق من اتصال الإنترنت.",
  tls: "تعذر التحقق من أمان الاتصال بالخادم.",
  http: "أعاد خادم التحديث استجابة غير متوقعة.",
  parse: "استجابة خادم التحديث غير قابلة للقراءة.",
  version: "بيان التحديث على الخادم لا يذكر رقم إصدار صالحاً، فلا يمكن تثبيته — أبلغي الدعم بذلك.",
  platform: "لا توجد على خادم التحديث حزمة لهذا النظام — أبلغي الدعم بذلك.",
  address: "عنوان حزمة التحديث على الخادم ليس عنواناً آمناً (https)، فلم يُنزَّل شيء — أبلغي الدعم بذلك.",
  signature: "تعذر التحقق من توقيع حزمة التحديث.",
  "foreign-key": "حزمة التحديث غير موقّعة بمفتاح الشركة، فلم تُثبَّت.",
  unknown: "تعذر فحص التحديثات — أعد المحاولة لاحقاً.",
};

export function updateFailureText(kind: string | null | undefined): string {
  return failureTexts[(kind ?? "unknown") as UpdateFailureKind] ?? failureTexts.unknown;
}

export const browserPreviewCheckReason = "بيئة التطوير في المتصفح لا تدعم التحديث";

function messageOf(error: unknown): string {
  if (error instanceof Error) return error.message;
  if (error === null || error === undefined) return "";
  return typeof error === "string" ? error : String(error);
}

/**
 * The native updater names the kind of each failure first, before its first ": " ("http status 404"
 * and "timed out" are the whole text): the kind is read from that name alone, never from words
 * found elsewhere in the text.
 */
const failureCodes: Readonly<Record<string, UpdateFailureKind>> = {
  "timed out": "timeout",
  "network error": "network",
  "tls certificate not accepted": "tls",
  "json parse error": "parse",
  "manifest version": "version",
  "manifest platform": "platform",
  "manifest address": "address",
  "signature verification failed": "signature",
  "signature from another key": "foreign-key",
};

/** The name a failure's message begins with, before its first ": " (the whole text without one). */
export function failureCode(error: unknown): string {
  const message = messageOf(error);
  const colon = message.indexOf(": ");
  return colon < 0 ? message : message.slice(0, colon);
}

/** The kind of a failed check or download: the updater's code, or the page's own time-out. */
export function classifyUpdateFailure(error: unknown): UpdateFailureKind {
  if (error instanceof TimedOut) return "timeout";
  if (/^http status \d+$/.test(messageOf(error))) return "http";
  const code = failureCode(error);
  return Object.hasOwn(failureCodes, code) ? failureCodes[code]! : "unknown";
}

/** A wait of the page's own that ran out (`withTimeout`). */
export class TimedOut extends Error {}

/** The promise's outcome, or a failure "{label} timed out after {ms}ms" when the timer fires first. */
export function withTimeout<T>(promise: Promise<T>, ms: number, label: string): Promise<T> {
  return new Promise<T>((resolve, reject) => {
    const timer = setTimeout(() => reject(new TimedOut(`${label} timed out after ${ms}ms`)), ms);
    promise.then(
      (value) => {
        clearTimeout(timer);
        resolve(value);
      },
      (error: unknown) => {
        clearTimeout(timer);
        reject(error);
      },
    );
  });
}

export interface UpdaterSupport {
  supported: boolean;
  kind: "user" | "portable" | "other";
  version: string;
  /** Versions whose first start failed here: never offered again. */
  setAside?: string[];
}

/** The native updater as the page reaches it. */
export interface Updater {
  /** Whether the page runs inside the desktop program (or the devhost). */
  inDesktop(): boolean;
  supported(): Promise<UpdaterSupport>;
  /** The found update, or null when the server has nothing newer. */
  check(timeoutMs?: number): Promise<UpdateInfo | null>;
  /** Downloads, verifies and installs what the last check found; events tell the download's progress. */
  downloadAndInstall(onEvent: (event: unknown) => void, timeoutMs?: number): Promise<void>;
}

export const updaterProgressEvent = "updater.progress";

function parsedAnswer(answer: unknown): unknown {
  if (typeof answer !== "string") return answer;
  try {
    return JSON.parse(answer) as unknown;
  } catch {
    return answer;
  }
}

const textOr = (value: unknown, fallback: string) => (typeof value === "string" ? value : fallback);

/** The check's answer as an update, null for none; anything else is a malformed answer. */
export function parseFoundUpdate(answer: unknown): UpdateInfo | null {
  const value = parsedAnswer(answer);
  if (value === null || value === undefined) return null;
  if (typeof value !== "object" || typeof (value as { version?: unknown }).version !== "string") {
    throw new Error("json parse error: the update check answered no version");
  }
  const found = value as Record<string, unknown>;
  return {
    version: found.version as string,
    current: textOr(found.current, ""),
    notes: textOr(found.notes, ""),
    date: textOr(found.date, ""),
  };
}

export function parseUpdaterSupport(answer: unknown): UpdaterSupport {
  const value = parsedAnswer(answer) as Partial<Record<keyof UpdaterSupport, unknown>> | null;
  const kind = value?.kind === "user" || value?.kind === "portable" ? value.kind : "other";
  const setAside = Array.isArray((value as { set_aside?: unknown } | null)?.set_aside)
    ? ((value as { set_aside: unknown[] }).set_aside.filter((v) => typeof v === "string") as string[])
    : [];
  return { supported: value?.supported === true, kind, version: textOr(value?.version, ""), setAside };
}

const timeoutArgs = (timeoutMs?: number) => (timeoutMs === undefined ? {} : { timeout: timeoutMs });

/** The updater behind the shell's `updater.*` commands and its progress events. */
export const shellUpdater: Updater = {
  inDesktop: hasShell,
  async supported() {
    return parseUpdaterSupport(await invoke("updater.supported", {}));
  },
  async check(timeoutMs) {
    return parseFoundUpdate(await invoke("updater.check", timeoutArgs(timeoutMs)));
  },
  async downloadAndInstall(onEvent, timeoutMs) {
    // Listening before the download starts, so its first event is not missed.
    const stop = await listen(updaterProgressEvent, onEvent).catch(() => null);
    try {
      await invoke("updater.download_and_install", timeoutArgs(timeoutMs));
    } finally {
      stop?.();
    }
  },
};

/** One check, with a second try without the time-out option; never throws. */
export async function runUpdateCheck(updater: Updater): Promise<UpdateCheckResult> {
  if (!updater.inDesktop()) return { kind: "failed", reason: browserPreviewCheckReason, failureKind: "unknown" };
  let found: UpdateInfo | null;
  try {
    try {
      found = await withTimeout(updater.check(updateCheckTimeout), updateCheckTimeout + 2000, "update-check");
    } catch {
      // An updater that refuses the option fails at once; any other failure is worth a second try too.
      found = await withTimeout(updater.check(), updateCheckTimeout, "update-check");
    }
  } catch (error) {
    return { kind: "failed", reason: messageOf(error), failureKind: classifyUpdateFailure(error) };
  }
  if (!found) return { kind: "up-to-date" };
  return { kind: "available", info: { ...found }, raw: found };
}

/** The shell's refusal of the time-out option, as its argument refusals begin. */
const refusedTimeoutOption = "invalid args `timeout` for command `updater.download_and_install`";

/**
 * Downloads and installs the update the last check found. `onProgress` gets the bytes received and
 * the total (null while the size is not known). Throws on failure.
 */
export async function downloadAndInstallUpdate(
  updater: Updater,
  onProgress: (downloaded: number, total: number | null) => void,
): Promise<void> {
  let downloaded = 0;
  let total: number | null = null;
  const onEvent = (payload: unknown) => {
    const e = parsedAnswer(payload) as Partial<Record<string, unknown>> | null;
    if (!e || typeof e !== "object") return;
    if (e.event === "Started") {
      downloaded = 0;
      total = typeof e.content_length === "number" && Number.isFinite(e.content_length) ? e.content_length : null;
      onProgress(0, total);
    } else if (e.event === "Progress") {
      downloaded += typeof e.chunk_length === "number" && Number.isFinite(e.chunk_length) ? e.chunk_length : 0;
      onProgress(downloaded, total);
    } else if (e.event === "Finished" && total !== null) {
      onProgress(total, total);
    }
  };
  try {
    await withTimeout(updater.downloadAndInstall(onEvent, updateDownloadTimeout), updateDownloadTimeout + 5000, "update-download");
  } catch (error) {
    // Only a shell that refused the option is asked again without it; a wait that ran out is not.
    if (failureCode(error) !== refusedTimeoutOption) throw error;
    await withTimeout(updater.downloadAndInstall(onEvent), updateDownloadTimeout, "update-download");
  }
}

/** Megabytes with one decimal, kilobytes whole, else bytes. */
export function formatByteSize(bytes: number): string {
  const n = Number.isFinite(bytes) && bytes > 0 ? bytes : 0;
  if (n >= 1_048_576) return `${(n / 1_048_576).toFixed(1)} م.ب`;
  if (n >= 1024) return `${Math.round(n / 1024)} ك.ب`;
  return `${Math.round(n)} بايت`;
}

/** The download's percentage when its size is known: whole, at most 100. */
export function downloadPercent(downloaded: number, total: number | null): number | null {
  if (total === null || total <= 0) return null;
  return Math.min(100, Math.round((downloaded / total) * 100));
}

/** The stored time of the last successful check: 0 when missing, unreadable or later than now (a clock set back). */
export function lastCheckTime(text: string | null, nowMs: number): number {
  const n = text === null || text.trim() === "" ? Number.NaN : Number(text);
  if (!Number.isFinite(n) || n > nowMs) return 0;
  return n;
}

/** Whether an automatic check may run now: never checked, or the six hours have passed. */
export function automaticCheckDue(lastCheckText: string | null, nowMs: number): boolean {
  const last = lastCheckTime(lastCheckText, nowMs);
  return last === 0 || nowMs - last >= updateCheckMinInterval;
}

/** Whether coming back to the window should check: never checked, or not within the last hour. */
export function visibilityCheckDue(lastCheckText: string | null, nowMs: number): boolean {
  const last = lastCheckTime(lastCheckText, nowMs);
  return last === 0 || nowMs - last > updateVisibilityGap;
}

/** The remembered update's setting text. */
export function updateCacheText(info: UpdateInfo, nowMs: number): string {
  return JSON.stringify({ ...info, discovered_at: nowMs });
}

/** Dotted version numbers compared part by part; null when either is not of that form. */
export function compareVersions(a: string, b: string): number | null {
  const parse = (v: string) => (/^\d+(\.\d+)*$/.test(v.trim()) ? v.trim().split(".").map(Number) : null);
  const x = parse(a);
  const y = parse(b);
  if (!x || !y) return null;
  for (let i = 0; i < Math.max(x.length, y.length); i += 1) {
    const d = (x[i] ?? 0) - (y[i] ?? 0);
    if (d !== 0) return Math.sign(d);
  }
  return 0;
}

/**
 * What a restart shows of the update found by an earlier run: null when nothing is remembered, the
 * text is unreadable or names no version, the version is the running one (or older: an update
 * installed by hand since), or it was found more than seven days ago or in the future. A dismissed
 * version comes back as dismissed only.
 */
export function rehydratedUpdate(
  cacheText: string | null,
  dismissedText: string | null,
  runningVersion: string,
  nowMs: number,
): { updateAvailable: UpdateInfo | null; updateDismissedVersion: string } | null {
  if (cacheText === null || cacheText === "") return null;
  let cache: Record<string, unknown>;
  try {
    const value = JSON.parse(cacheText) as unknown;
    if (typeof value !== "object" || value === null) return null;
    cache = value as Record<string, unknown>;
  } catch {
    return null;
  }
  const version = cache.version;
  if (typeof version !== "string" || version === "" || version === runningVersion) return null;
  if ((compareVersions(version, runningVersion) ?? 1) <= 0) return null;
  const discovered = typeof cache.discovered_at === "number" && Number.isFinite(cache.discovered_at) ? cache.discovered_at : 0;
  const age = nowMs - discovered;
  if (age < 0 || age > updateRehydrateMaxAge) return null;
  const dismissed = dismissedText ?? "";
  if (dismissed === version) return { updateAvailable: null, updateDismissedVersion: dismissed };
  return {
    updateAvailable: {
      version,
      current: textOr(cache.current, runningVersion),
      notes: textOr(cache.notes, ""),
      date: textOr(cache.date, ""),
    },
    updateDismissedVersion: dismissed,
  };
}

/** Where the automatic watch hears its triggers: a timer, the window coming online, the page shown again. */
export interface UpdateWatchHost {
  every(ms: number, run: () => void): void;
  onOnline(run: () => void): void;
  onVisible(run: () => void): void;
}

/** The page's own window and document; null outside a page. */
export function pageWatchHost(): UpdateWatchHost | null {
  if (typeof window === "undefined" || typeof document === "undefined") return null;
  return {
    every: (ms, run) => void setInterval(run, ms),
    onOnline: (run) => window.addEventListener("online", run),
    onVisible: (run) =>
      document.addEventListener("visibilitychange", () => {
        if (document.visibilityState === "visible") run();
      }),
  };
}
