// The frame's facilities of the surrounding program: whether a shell is there, links opened outside
// the program, the native message boxes behind alert and confirm, the clipboard and the program's
// name and version.
import { hasShell, invoke } from "../core/platform";
import { fallbackAppName, fallbackAppVersion } from "./branding";

/** True inside the desktop program (or the devhost, which gives the page the same bridge). */
export function isDesktopRuntime(): boolean {
  return hasShell();
}

function openInNewContext(url: string): void {
  try {
    window.open(url, "_blank", "noopener");
  } catch {
    // Nothing to tell the user: the link simply did not open.
  }
}

/** Opens an address outside the program; failures are ignored. */
export async function openExternalUrl(url: string): Promise<void> {
  if (!isDesktopRuntime()) {
    openInNewContext(url);
    return;
  }
  try {
    await invoke("open_external", { url });
  } catch {
    // The native side refused or found no handler; the user sees nothing happen.
  }
}

/** The page's alert: a native message box in the desktop program. */
export function showMessage(message: string): void {
  window.alert(message);
}

/** The page's confirm: a native yes/no box that answers before the script goes on. */
export function askYesNo(question: string): boolean {
  return window.confirm(question);
}

/** Copies a text; answers whether it worked. */
export async function copyText(text: string): Promise<boolean> {
  try {
    await navigator.clipboard.writeText(text);
    return true;
  } catch {
    return false;
  }
}

export interface AppInfo {
  name: string;
  version: string;
}

/** The running program's name and version from the shell; the built-in texts when it cannot say. */
export async function getAppInfo(): Promise<AppInfo> {
  try {
    const [name, version] = await Promise.all([invoke("app.name", {}), invoke("app.version", {})]);
    if (typeof name === "string" && name !== "" && typeof version === "string" && version !== "") {
      return { name, version };
    }
  } catch {
    // A browser preview, or a shell without these commands.
  }
  return { name: fallbackAppName, version: fallbackAppVersion };
}
