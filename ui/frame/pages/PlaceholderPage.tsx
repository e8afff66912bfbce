// A page whose screen is not in this version yet: its title and one line saying so.
import type { PageId } from "../../core/access";
import { PageTitle } from "./PageTitle";

export const notAvailableText = "هذه الصفحة غير متاحة بعد في هذا الإصدار.";

export function placeholderPage(page: PageId) {
  function Placeholder() {
    return (
      <div data-page-id={page}>
        <PageTitle page={page} />
        <p className="rounded-xl border border-slate-200 bg-white px-4 py-6 text-center text-slate-500">{notAvailableText}</p>
      </div>
    );
  }
  Placeholder.displayName = `Placeholder(${page})`;
  return Placeholder;
}
