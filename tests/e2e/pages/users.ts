// Staff accounts for tests: rows written through the page's bridge, as a restore or an older
// version would have left them, so that a test starts with the users it needs.
import type { Page } from "@playwright/test";
import { hashPin } from "../../../ui/core/pin";
import { invokeNative, skipSplash } from "./app";

export interface TestUser {
  id: string;
  username: string;
  display_name: string;
  role: string;
  pin: string;
  allowed_pages?: string[];
  is_active?: boolean;
  created_at?: string;
  /** Stored as it is instead of the PIN's digest (a legacy plain PIN, say). */
  storedPin?: string;
}

export async function insertUsers(page: Page, users: readonly TestUser[]): Promise<void> {
  for (const [i, user] of users.entries()) {
    const { pin, storedPin, ...row } = user;
    const record = {
      is_active: true,
      allowed_pages: [],
      created_at: `2026-01-01T08:00:0${i}.000Z`,
      ...row,
      pin_hash: storedPin ?? hashPin(pin),
    };
    await invokeNative(page, "insert_row", { collection: "users", json: JSON.stringify(record) });
  }
  // A salon whose accounts exist is past its first run: no demo offer, no tour after the login.
  await markIntroductionsDone(page);
}

export async function markIntroductionsDone(page: Page): Promise<void> {
  // The page's own start runs beside the test's writes, and a start that seeds an empty file marks
  // the demo offer as made ("0"): let it end first, or it may write over the answer given here.
  await skipSplash(page);
  for (const key of ["demo_offer_done", "onboarding_done"]) await invokeNative(page, "set_setting", { key, value: "1" });
}

export const owner: TestUser = { id: "u-owner", username: "admin", display_name: "سلمى", role: "owner", pin: "1357" };
