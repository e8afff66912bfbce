// Opening the settings page as the salon's owner, with the salon's data folder at hand.
import type { Page } from "@playwright/test";
import { openApp } from "../pages/app";
import { SettingsPage } from "../pages/settings";
import { insertUsers, owner } from "../pages/users";
import type { HttpDevhost } from "../support/devhost";

export async function openSettings(page: Page, devhost: HttpDevhost): Promise<SettingsPage> {
  await openApp(page, devhost);
  await insertUsers(page, [owner]);
  const login = await openApp(page, devhost);
  await login.press(owner.pin);
  return SettingsPage.open(page);
}
