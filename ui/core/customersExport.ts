// Exporting the customer list to a file the user picks in the native save dialog.
import { customersFileNameNow, customersFileText } from "./customersFile";
import type { CommandInvoker } from "./adapter";
import { invoke as bridgeInvoke } from "./platform";
import type { AppStoreApi } from "./store";

/** The path written, or null when the user cancelled the dialog. Failures reach the caller. */
export async function exportCustomersFile(
  store: AppStoreApi,
  invoke: CommandInvoker = bridgeInvoke,
): Promise<string | null> {
  const file = await store.getState().exportCustomers();
  const path = await invoke("save_customers_dialog", { defaultName: customersFileNameNow(store.getState().clock) });
  if (typeof path !== "string" || path === "") return null;
  await invoke("write_text_file", { filePath: path, content: customersFileText(file) });
  return path;
}
