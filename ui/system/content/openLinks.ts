// Opening the maker's links outside the program. Feed and catalogue links are opened only when they
// are web addresses: the native opener would also open files and folders of this computer.
import { isWebAddress } from "../../core/makerSite";
import { hasShell, invoke } from "../../core/platform";
import { openExternalUrl } from "../../frame/runtime";

function openInNewWindow(url: string): void {
  try {
    window.open(url, "_blank", "noopener");
  } catch {
    // The link simply does not open.
  }
}

/** A news link: the native opener inside the program, a new window in a browser; no second try. */
export async function openNewsLink(url: string): Promise<void> {
  if (isWebAddress(url)) await openExternalUrl(url);
}

/** A product link: the native opener, and a new window when that fails or there is no program. */
export async function openProductLink(url: string): Promise<void> {
  if (!isWebAddress(url)) return;
  if (hasShell()) {
    try {
      await invoke("open_external", { url });
      return;
    } catch {
      // Falls through to a new window.
    }
  }
  openInNewWindow(url);
}

/** The about dialog's contacts (web, mail, WhatsApp and telephone links). */
export function openAboutLink(url: string): Promise<void> {
  return openExternalUrl(url);
}
