// What the update screens decide without drawing: how this installation gets a new version, the
// download's progress line, and the text of a failure.
import { downloadPercent, formatByteSize, type UpdaterSupport } from "../core/updates";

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
