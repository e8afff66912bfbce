// The owner's settings page: one column of cards, sharing one busy flag and one result line.
import { useAppStore } from "../frame/appStore";
import { HelpButton } from "../frame/help/HelpButton";
import { isDesktopRuntime } from "../frame/runtime";
import { UsersSection } from "../frame/users/UsersSection";
import { BackupCard } from "./BackupCard";
import { AboutCard } from "./content/AboutCard";
import { DemoCard, WipeCard } from "./DangerCards";
import { DataLocationsCard } from "./DataLocationsCard";
import { DisplayPrefsCard } from "./DisplayPrefsCard";
import { RestoreCard } from "./RestoreCard";
import { SalonDataCard } from "./SalonDataCard";
import { buttonClass, PageMessageLine, SettingsCard } from "./SettingsCard";
import { UpdatesCard } from "./UpdatesCard";
import { usePageWork } from "./usePageWork";
import { WaTemplatesEditor } from "./WaTemplatesEditor";
import { WorkingHoursEditor } from "./WorkingHoursEditor";

export function SettingsPage() {
  const work = usePageWork();
  const { isOwner, openOnboarding, settingsReads } = useAppStore((s) => ({
    isOwner: s.currentUser?.role === "owner",
    openOnboarding: s.openOnboarding,
    settingsReads: s.settingsReads,
  }));
  return (
    <div data-page-id="settings" className="mx-auto flex max-w-4xl flex-col gap-4">
      <div className="flex items-center gap-2">
        <h1 className="text-2xl font-bold text-primary-dark">إعدادات التطبيق والنسخ الاحتياطي</h1>
        <HelpButton section="settings" sectionLabel="إعدادات التطبيق" />
      </div>
      <PageMessageLine message={work.message} />
      {/* Its fields start again from the store once the settings are read anew (a restore, the
          demo, a wipe), so an old typed value is not saved over the new data. */}
      <SalonDataCard key={settingsReads} work={work} />
      <DisplayPrefsCard work={work} />
      <WorkingHoursEditor />
      <WaTemplatesEditor />
      {isOwner && <UsersSection />}
      <BackupCard work={work} />
      <DataLocationsCard work={work} />
      <RestoreCard work={work} />
      {isOwner && isDesktopRuntime() && <DemoCard work={work} />}
      {isOwner && <WipeCard work={work} />}
      <SettingsCard title="المساعدة والتعلّم" testId="tour-card">
        <p className="text-slate-600">إن كنت جديداً على التطبيق أو أردت تذكّر أساسياته، أعد الجولة التعريفية المختصرة.</p>
        <div>
          <button type="button" className={buttonClass.plain} onClick={openOnboarding}>
            🧭 إعادة الجولة التعريفية
          </button>
        </div>
      </SettingsCard>
      <UpdatesCard />
      <AboutCard />
    </div>
  );
}
