// The contact import's steps: the source (a file picked through the desktop's dialog or the
// browser's picker, or a pasted list), read by the parser of the button pressed; the preview with
// its ticks and counts; and the one bulk insert with what it added and left out.
import { useRef, useState } from "react";
import { parseCustomersFile } from "../core/customersFile";
import { walkInCustomerId } from "../core/domain";
import { invoke } from "../core/platform";
import { useAppStore } from "../frame/appStore";
import { isDesktopRuntime } from "../frame/runtime";
import { readContacts, type Contact } from "./contacts";
import {
  contactFromFileEntry,
  errorMessageText,
  fileNameOf,
  importPreview,
  importRecords,
  previewCounts,
  toggleAllNew,
  type ImportPreview,
} from "./importRules";

export type FileKind = "vcard" | "csv" | "customers";
type Step = "source" | "preview" | "done";

const noContactsText =
  "لم نجد جهات اتصال صالحة في الملف — تحقق أنه ملف جهات اتصال (vcf) أو جدول فيه عمودا الاسم والرقم.";

export function droppedText(n: number): string {
  return `تركنا ${n} سطراً طويلاً جداً لا يشبه جهة اتصال (اسم أو رقم أطول من المعقول).`;
}

interface Result {
  added: number;
  skipped: number;
  unticked: number;
}

export function useContactsImport() {
  const { customers, importCustomers } = useAppStore((s) => ({ customers: s.customers, importCustomers: s.importCustomers }));
  const [step, setStep] = useState<Step>("source");
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState("");
  const [pasteOpen, setPasteOpen] = useState(false);
  const [pasteText, setPasteText] = useState("");
  const [preview, setPreview] = useState<ImportPreview>({ rows: [], ticked: [] });
  const [fileName, setFileName] = useState<string | null>(null);
  const [dropped, setDropped] = useState(0);
  const [result, setResult] = useState<Result | null>(null);
  const pickerKind = useRef<FileKind>("vcard");
  const picker = useRef<HTMLInputElement>(null);

  const goToPreview = (contacts: Contact[], name: string | null, droppedCount: number): void => {
    if (contacts.length === 0) {
      setError(droppedCount > 0 ? `${noContactsText}\n${droppedText(droppedCount)}` : noContactsText);
      return;
    }
    const existing = customers.filter((c) => c.id !== walkInCustomerId);
    setPreview(importPreview(contacts, existing));
    setFileName(name);
    setDropped(droppedCount);
    setError("");
    setStep("preview");
  };

  /** The text of a chosen file in the parser of the button pressed. */
  const readText = (kind: FileKind, text: string, name: string | null): void => {
    if (kind === "customers") {
      const reading = parseCustomersFile(text);
      if (!reading.ok) {
        setError(reading.reason);
        return;
      }
      goToPreview(reading.customers.map(contactFromFileEntry), name, 0);
      return;
    }
    const reading = readContacts(kind, text);
    if (!reading.ok) {
      setError(reading.reason);
      return;
    }
    goToPreview(reading.contacts, name, reading.dropped);
  };

  const chooseFile = async (kind: FileKind) => {
    setError("");
    if (!isDesktopRuntime()) {
      pickerKind.current = kind;
      picker.current?.click();
      return;
    }
    setBusy(true);
    try {
      const path = await invoke(kind === "customers" ? "open_customers_dialog" : "open_import_dialog", {});
      if (typeof path !== "string" || path === "") return;
      const text = await invoke("read_import_file", { filePath: path });
      readText(kind, typeof text === "string" ? text : "", fileNameOf(path));
    } catch (e) {
      setError(`تعذر قراءة الملف: ${errorMessageText(e)}`);
    } finally {
      setBusy(false);
    }
  };

  const onPicked = async (file: File | undefined) => {
    if (!file) return;
    setBusy(true);
    try {
      readText(pickerKind.current, await file.text(), file.name);
    } catch (e) {
      setError(`تعذر قراءة الملف: ${errorMessageText(e)}`);
    } finally {
      setBusy(false);
      if (picker.current) picker.current.value = "";
    }
  };

  const analysePaste = () => {
    setError("");
    if (pasteText.trim() === "") {
      setError("الصق القائمة أولاً في الصندوق أعلاه.");
      return;
    }
    setBusy(true);
    try {
      const reading = readContacts("text", pasteText);
      if (!reading.ok) setError(reading.reason);
      else goToPreview(reading.contacts, null, reading.dropped);
    } finally {
      setBusy(false);
    }
  };

  const counts = previewCounts(preview);

  const runImport = async () => {
    if (busy) return;
    setBusy(true);
    setError("");
    try {
      const added = await importCustomers(importRecords(preview));
      setResult({ added, skipped: counts.duplicates, unticked: counts.newRows - counts.ticked });
      setStep("done");
    } catch (e) {
      setError(`فشل الاستيراد: ${errorMessageText(e)}`);
    } finally {
      setBusy(false);
    }
  };

  return {
    step,
    busy,
    error,
    source: {
      picker,
      chooseFile: (kind: FileKind) => void chooseFile(kind),
      onPicked: (file: File | undefined) => void onPicked(file),
      pasteOpen,
      togglePaste: () => setPasteOpen((open) => !open),
      pasteText,
      setPasteText,
      analysePaste,
    },
    preview: {
      rows: preview.rows,
      ticked: preview.ticked,
      counts,
      fileName,
      dropped,
      allTicked: counts.newRows > 0 && counts.ticked === counts.newRows,
      toggleRow: (i: number) =>
        setPreview((p) => ({ ...p, ticked: p.ticked.map((t, j) => (j === i && p.rows[i]?.status === "new" ? !t : t)) })),
      toggleAll: () => setPreview((p) => ({ ...p, ticked: toggleAllNew(p) })),
      runImport: () => void runImport(),
      back: () => {
        setError("");
        setStep("source");
      },
    },
    result,
  };
}

export type ContactsImport = ReturnType<typeof useContactsImport>;
