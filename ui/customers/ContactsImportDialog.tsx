// Adding many customers at once from a phone's address book, a spreadsheet, another installation's
// customer list or a pasted list: read, preview with duplicates marked, then one bulk insert. The
// steps' state and actions are useContactsImport's; ContactsImportSections draws each step.
import { ModalShell } from "../frame/widgets/ModalShell";
import { DoneStep, PreviewStep, SourceStep } from "./ContactsImportSections";
import { useContactsImport } from "./useContactsImport";

export function ContactsImportDialog({ onClose }: { onClose: () => void }) {
  const flow = useContactsImport();
  return (
    <ModalShell title="📥 استيراد الزبونات دفعةً واحدةً" wide onClose={() => !flow.busy && onClose()}>
      <div className="flex flex-col gap-3 text-sm">
        {flow.error !== "" && (
          <div role="alert" className="whitespace-pre-line rounded-lg border border-red-200 bg-red-50 px-3 py-2 text-red-700">
            {flow.error}
          </div>
        )}
        {flow.step === "source" && <SourceStep flow={flow} />}
        {flow.step === "preview" && <PreviewStep flow={flow} onClose={onClose} />}
        {flow.step === "done" && flow.result && <DoneStep result={flow.result} onClose={onClose} />}
      </div>
    </ModalShell>
  );
}
