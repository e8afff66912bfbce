// The small "؟" beside a page's title: opens that page's help document.
import { helpFileFor } from "./helpPages";
import { openHelpPage } from "./openHelp";

export function HelpButton({ section, sectionLabel }: { section: string; sectionLabel?: string }) {
  const file = helpFileFor(section);
  if (!file) return null;
  const label = `مساعدة: ${sectionLabel ?? ""}`;
  return (
    <button
      type="button"
      className="no-print inline-flex h-6 w-6 items-center justify-center rounded-full border border-slate-300 bg-white text-xs font-bold text-slate-500 hover:border-primary hover:text-primary"
      title={label}
      aria-label={label}
      onClick={() => void openHelpPage(file)}
    >
      ؟
    </button>
  );
}
