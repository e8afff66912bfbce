// A page's heading with its help button.
import type { PageId } from "../../core/access";
import { HelpButton } from "../help/HelpButton";
import { pageTitles } from "../pages";

/** `suffix` follows the title in the heading (a count); the help button keeps the bare title. */
export function PageTitle({ page, suffix = "" }: { page: PageId; suffix?: string }) {
  return (
    <div className="mb-4 flex items-center gap-2">
      <h1 className="text-2xl font-bold text-primary-dark">{pageTitles[page]}{suffix}</h1>
      <HelpButton section={page} sectionLabel={pageTitles[page]} />
    </div>
  );
}
