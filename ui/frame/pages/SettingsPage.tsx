// The settings page as far as it is built: the owner's users and access card.
import { UsersSection } from "../users/UsersSection";
import { PageTitle } from "./PageTitle";

export function SettingsPage() {
  return (
    <div data-page-id="settings" className="flex flex-col gap-4">
      <PageTitle page="settings" />
      <UsersSection />
    </div>
  );
}
