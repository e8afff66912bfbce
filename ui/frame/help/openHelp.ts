// Opening help: the shipped document through the native side, else the maker's online copy of the
// same file. Never fails towards the caller and shows no message.
import { invoke } from "../../core/platform";
import { onlineHelpFolder } from "../makerContacts";
import { isDesktopRuntime } from "../runtime";
import { helpIndexFile } from "./helpPages";

export function onlineHelpUrl(file: string): string {
  return `${onlineHelpFolder()}${file}`;
}

export async function openHelpPage(file: string): Promise<void> {
  if (isDesktopRuntime()) {
    try {
      await invoke("open_help", { page: file });
      return;
    } catch {
      // The shipped document is missing or could not be opened: the online copy follows.
    }
  }
  const url = onlineHelpUrl(file);
  try {
    await invoke("open_external", { url });
  } catch {
    try {
      window.open(url, "_blank", "noopener");
    } catch {
      // Nothing more to try.
    }
  }
}

export function openHelpIndex(): Promise<void> {
  return openHelpPage(helpIndexFile);
}
