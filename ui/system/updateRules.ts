// What the update screens decide without drawing: how this installation gets a new version, the
// download's progress line, and the text of a failure.
import { classifyUpdateFailure, downloadPercent, failureCode, formatByteSize, type UpdaterSupport } from "../core/updates";

/** "self": it updates itself; "portable": the folder is replaced by hand; "manual": installed by hand; "preview": a browser. */
export type InstallRoute = "self" | "portable" | "manual" | "preview";

export function installRoute(s: {
  inDesktop: boolean;
  portableDetected: boolean;
  isPortable: boolean;
  updaterSupport: UpdaterSupport | null;
}): InstallRoute {
  if (s.isPortable || s.updaterSupport?.kind === "portable") return "portable";
  if (!s.inDesktop) return "preview";
  return s.portableDetected && s.updaterSupport?.supported === true ? "self" : "manual";
}

/**
 * The download's figures: with a known size the percentage and both sizes, shown as
 * "40% (400 بايت / 1000 بايت)"; else the bytes received alone.
 */
export function downloadFigures(downloaded: number, total: number | null): { percent: number | null; sizes: string[] } {
  const percent = downloadPercent(downloaded, total);
  if (percent === null || total === null) return { percent: null, sizes: [formatByteSize(downloaded)] };
  return { percent, sizes: [formatByteSize(downloaded), formatByteSize(total)] };
}

export const unknownErrorText = "خطأ غير معروف";

/** An error's message, a thrown text unchanged, anything else the unknown-error text. */
export function installErrorText(error: unknown): string {
  if (error instanceof Error) return error.message || unknownErrorText;
  if (typeof error === "string" && error !== "") return error;
  return unknownErrorText;
}

/** What went wrong with a download and installation, as the updater's message tells it. */
export type InstallFailureKind = "network" | "server" | "signature" | "foreign-key" | "package" | "disk" | "unknown";

const installFailureLines: Record<Exclude<InstallFailureKind, "unknown">, { line: string; advice: string }> = {
  network: {
    line: "انقطع الاتصال بخادم التحديث أو تعذّر الوصول إليه.",
    advice: "تحقق من اتصال الإنترنت ثم أعد المحاولة — بياناتك لم تتأثر بشيء.",
  },
  server: {
    line: "أعاد خادم التحديث استجابة غير متوقعة.",
    advice: "قد يكون الخادم مشغولاً أو قيد الصيانة — أعد المحاولة بعد قليل، بياناتك لم تتأثر بشيء.",
  },
  signature: {
    line: "تعذّر التحقق من توقيع حزمة التحديث، فلم تُثبَّت.",
    advice: "قد تكون الحزمة تالفة أو غير صادرة عن الشركة. أعد المحاولة لتنزيلها من جديد، وإن تكرر ذلك فتواصل مع الدعم — بياناتك لم تتأثر بشيء.",
  },
  "foreign-key": {
    line: "حزمة التحديث هذه غير موقّعة بمفتاح الشركة، فلم تُثبَّت.",
    advice: "لا تعيدي تنزيلها: أبلغي الدعم بما حدث ليتحققوا من خادم التحديث — بياناتك لم تتأثر بشيء.",
  },
  package: {
    line: "حزمة التحديث غير صالحة للتثبيت.",
    advice: "أعد المحاولة لتنزيلها من جديد، وإن تكرر ذلك فتواصل مع الدعم — لم يتغيّر شيء في البرنامج ولا في بياناتك.",
  },
  disk: {
    line: "تعذّر حفظ التحديث على هذا الجهاز.",
    advice: "تأكد من وجود مساحة فارغة كافية على القرص ثم أعد المحاولة — بياناتك لم تتأثر بشيء.",
  },
};

/**
 * The installation's own kinds: a package that may not be installed, or a file this computer could
 * not write, move or link.
 */
const installCodes: Readonly<Record<string, InstallFailureKind>> = { "install failed": "package", "disk error": "disk" };

/**
 * The kind of a failed download and installation, by the name the updater gives it first
 * ("disk error: …", "install failed: …", "http status 404", "network error: …"), never by the words after it.
 */
export function installFailureKind(error: unknown): InstallFailureKind {
  const code = failureCode(error);
  if (Object.hasOwn(installCodes, code)) return installCodes[code]!;
  const kind = classifyUpdateFailure(error);
  if (kind === "timeout" || kind === "tls" || kind === "network") return "network";
  if (kind === "http" || kind === "parse" || kind === "version" || kind === "platform" || kind === "address") return "server";
  if (kind === "signature" || kind === "foreign-key") return kind;
  return "unknown";
}

/** The advice under a manifest the server got wrong: trying again brings the same manifest. */
const serverFaultAdvice = "لا فائدة من إعادة المحاولة الآن: أبلغي الدعم بما ظهر — بياناتك لم تتأثر بشيء.";

const unknownFailure = {
  line: "تعذّر إكمال التحديث لسبب غير متوقع.",
  advice: "أعد المحاولة بعد قليل، وإن تكرر ذلك فتواصل مع الدعم — بياناتك لم تتأثر بشيء.",
};

/**
 * The error phase's line and advice for a failed download and installation: the kind's own, or
 * for a failure of no known kind a line of its own (the updater's English reason goes to the console).
 */
export function installFailureText(error: unknown): { line: string; advice: string } {
  const kind = installFailureKind(error);
  return kind === "unknown" ? unknownFailure : installFailureLines[kind];
}

/** The advice under a check that failed before an installation (its `UpdateFailureKind`): a download's of that kind. */
export function checkFailureAdvice(kind: string): string {
  if (kind === "timeout" || kind === "network" || kind === "tls") return installFailureLines.network.advice;
  if (kind === "http" || kind === "parse") return installFailureLines.server.advice;
  if (kind === "signature") return installFailureLines.signature.advice;
  if (kind === "foreign-key") return installFailureLines["foreign-key"].advice;
  if (kind === "version" || kind === "platform" || kind === "address") return serverFaultAdvice;
  return unknownFailure.advice;
}
