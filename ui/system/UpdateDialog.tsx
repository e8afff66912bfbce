// The found update: its version and notes, and its installation: an automatic backup first, then
// the download with its progress, the installation and the restart. An installation that cannot
// update itself is sent to the product's download page instead. The installation's phases are
// useUpdateInstall's; UpdateSections draws each of them.
import { ModalShell } from "../frame/widgets/ModalShell";
import { BackupStep, DownloadStep, ErrorStep, InfoStep, InstallingStep, ReleaseNotes, RestartByHandStep, UpdateVersions } from "./UpdateSections";
import { useUpdateInstall } from "./useUpdateInstall";

export function UpdateDialog() {
  const flow = useUpdateInstall();
  const { update, phase } = flow;
  if (!update) return null;
  return (
    <ModalShell title="🔄 تحديث سورفان برو" onClose={flow.close} wide>
      <div data-testid="update-dialog" data-phase={phase} className="flex flex-col gap-3 text-sm text-slate-700">
        <UpdateVersions update={update} appVersion={flow.appVersion} />
        {phase === "info" && <ReleaseNotes notes={update.notes} />}
        {phase === "info" && <InfoStep flow={flow} />}
        {phase === "backup" && <BackupStep />}
        {phase === "downloading" && <DownloadStep flow={flow} />}
        {phase === "installing" && <InstallingStep />}
        {phase === "restart-by-hand" && <RestartByHandStep flow={flow} />}
        {phase === "error" && <ErrorStep flow={flow} />}
      </div>
    </ModalShell>
  );
}
