// Contacts from the files and lists salons already keep: phone address books (vCard), spreadsheets
// (CSV or TSV) and pasted chat notes, and the marking of contacts already among the customers.
// Everything here works on decoded text and keeps no state; reading and decoding the file is the
// native side's work.
import { foldArabicDigits } from "../core/digits";
import { phoneKey } from "../core/phones";

export interface Contact {
  name: string;
  /** As written in the source. */
  phone?: string;
  /** The source gave a number without any name; the name shown is the number. */
  nameFromPhone?: true;
  whatsapp?: string;
  email?: string;
  birthday?: string;
  notes?: string;
  is_vip?: true;
}

export type ImportStatus = "new" | "duplicate";

export interface ImportRow {
  contact: Contact;
  status: ImportStatus;
}

export interface DuplicateResult {
  rows: ImportRow[];
  newCount: number;
  dupCount: number;
}

/** What duplicates are judged against: the stored customers' names and phones. */
export interface KnownCustomer {
  name?: string | null;
  phone?: string | null;
}

// ---------------------------------------------------------------------------------------------
// Bounds: a file far too large, or a line of a million characters, is cut short or left out
// instead of freezing the dialog.

export const importBounds = {
  /** Characters of decoded text (a phone's export of thousands of contacts with photos fits). */
  maxTextLength: 20_000_000,
  maxContacts: 10_000,
  maxNameLength: 120,
  maxPhoneLength: 40,
  /** A pasted line, or the value of a name or number in a card, longer than this is no contact. */
  maxLineLength: 1_000,
} as const;

/** Where a parser puts what it reads: the contacts, and what it left out or could not hold. */
class Sink {
  readonly contacts: Contact[] = [];
  /** Entries left out because a name, number or line is far longer than any real one. */
  dropped = 0;
  /** More contacts than one import takes; reading stopped. */
  full = false;

  add(contact: Contact): void {
    if (contact.name.length > importBounds.maxNameLength || (contact.phone ?? "").length > importBounds.maxPhoneLength) {
      this.dropped++;
    } else if (this.contacts.length >= importBounds.maxContacts) {
      this.full = true;
    } else {
      this.contacts.push(contact);
    }
  }
}

function nameless(phone: string, name: string = phone): Contact {
  return { name, phone, nameFromPhone: true };
}

// ---------------------------------------------------------------------------------------------
// vCard

const mobileWords = ["cell", "mobile", "جوال", "موبايل"];
const homeOrWorkWords = ["home", "work"];

function rankOf(labels: string): number {
  const lower = labels.toLowerCase();
  if (mobileWords.some((word) => lower.includes(word))) return 3;
  if (homeOrWorkWords.some((word) => lower.includes(word))) return 2;
  return 1;
}

function isQuotedPrintable(property: string): boolean {
  return /quoted-printable/i.test(property);
}

/** The property part of a line that starts a property (before its first ":"), or null. */
function propertyPart(line: string): string | null {
  if (line.startsWith(" ") || line.startsWith("\t")) return null;
  const colon = line.indexOf(":");
  return colon < 0 ? null : line.slice(0, colon);
}

/**
 * Joins quoted-printable soft line breaks ("=" at the end of a line): the next line continues the
 * value, also when the exporter folded it behind a blank. Other lines are left as they are.
 */
function joinSoftBreaks(lines: string[]): string[] {
  const out: string[] = [];
  for (let i = 0; i < lines.length; i++) {
    let line = lines[i] ?? "";
    const property = propertyPart(line);
    if (property !== null && isQuotedPrintable(property)) {
      const parts = [line];
      while (line.endsWith("=") && i + 1 < lines.length && !/^\s*(?:begin|end):vcard/i.test(lines[i + 1] ?? "")) {
        parts[parts.length - 1] = line.slice(0, -1);
        i++;
        line = (lines[i] ?? "").replace(/^[ \t]/, "");
        parts.push(line);
      }
      out.push(parts.join(""));
    } else {
      out.push(line);
    }
  }
  return out;
}

/** The charset a quoted-printable value was written in; UTF-8 when absent or unknown. */
function decoderFor(params: string): TextDecoder | null {
  const match = /(?:^|;)\s*charset\s*=\s*"?([^;":]+)/i.exec(params);
  if (!match?.[1]) return null;
  try {
    return new TextDecoder(match[1].trim());
  } catch {
    return null;
  }
}

function decodeQuotedPrintable(written: string, params: string): string {
  // A soft line break left at the value's end has nothing to join.
  const value = written.endsWith("=") ? written.slice(0, -1) : written;
  const bytes: number[] = [];
  const encoder = new TextEncoder();
  for (let i = 0; i < value.length; i++) {
    const ch = value[i] ?? "";
    if (ch === "=" && /^[0-9A-Fa-f]{2}$/.test(value.slice(i + 1, i + 3))) {
      bytes.push(parseInt(value.slice(i + 1, i + 3), 16));
      i += 2;
      continue;
    }
    const code = value.codePointAt(i) ?? 0;
    if (code > 0xffff) i++;
    for (const byte of encoder.encode(String.fromCodePoint(code))) bytes.push(byte);
  }
  const data = Uint8Array.from(bytes);
  const named = decoderFor(params);
  if (named) return named.decode(data);
  // Without a charset: UTF-8 when the bytes are UTF-8, else the Arabic Windows code page that
  // older desktop mail programs wrote in.
  try {
    return new TextDecoder("utf-8", { fatal: true }).decode(data);
  } catch {
    return new TextDecoder("windows-1256").decode(data);
  }
}

function unescapeValue(value: string): string {
  return value.replace(/\\([nN,;\\])/g, (_, ch: string) => (ch === "n" || ch === "N" ? " " : ch));
}

/** A vCard 4 telephone URI ("tel:+963...;ext=12") as the number alone. */
function telUriNumber(value: string): string {
  if (!/^tel:/i.test(value)) return value;
  const rest = value.slice(4);
  const semicolon = rest.indexOf(";");
  return (semicolon < 0 ? rest : rest.slice(0, semicolon)).trim();
}

interface CardTel {
  group: string;
  params: string;
  value: string;
}

/** The card's contact, null for a card with neither name nor number, "overlong" for a runaway value. */
function readCard(body: string): Contact | null | "overlong" {
  let formatted = "";
  let structured = "";
  const tels: CardTel[] = [];
  const labels = new Map<string, string>();
  for (const raw of body.split("\n")) {
    const line = raw.trim();
    if (line === "") continue;
    const colon = line.indexOf(":");
    if (colon < 0) continue;
    const property = line.slice(0, colon);
    const semicolon = property.indexOf(";");
    const qualified = (semicolon < 0 ? property : property.slice(0, semicolon)).trim();
    const params = semicolon < 0 ? "" : property.slice(semicolon + 1);
    const dot = qualified.lastIndexOf(".");
    const group = dot < 0 ? "" : qualified.slice(0, dot).toLowerCase();
    const name = qualified.slice(dot + 1).toUpperCase();
    if (name !== "FN" && name !== "N" && name !== "TEL" && name !== "X-ABLABEL") continue;
    const rawValue = line.slice(colon + 1);
    if (rawValue.length > importBounds.maxLineLength) return "overlong";
    const value = (isQuotedPrintable(params) ? decodeQuotedPrintable(rawValue, params) : unescapeValue(rawValue)).trim();
    if (value === "") continue;
    if (name === "FN" && formatted === "") formatted = value;
    else if (name === "N" && structured === "") structured = value;
    else if (name === "TEL") tels.push({ group, params, value: telUriNumber(value) });
    else if (name === "X-ABLABEL" && group !== "") labels.set(group, value);
  }

  let phone: string | undefined;
  let best = 0;
  for (const tel of tels) {
    if (tel.value === "") continue;
    const label = tel.group === "" ? "" : (labels.get(tel.group) ?? "");
    const rank = rankOf(`${tel.params};${label}`);
    if (rank > best) {
      best = rank;
      phone = tel.value;
    }
  }

  let name = formatted;
  if (name === "" && structured !== "") {
    const parts = structured
      .split(";")
      .map((part) => part.trim())
      .filter((part) => part !== "");
    name = parts.length >= 2 ? `${parts[1]} ${parts[0]}` : (parts[0] ?? "");
  }
  if (name === "") return phone === undefined ? null : nameless(phone);
  return phone === undefined ? { name } : { name, phone };
}

function readVCard(text: string, sink: Sink): void {
  const lines = stripByteOrderMark(text).replace(/\r\n?/g, "\n").split("\n");
  const unfolded = joinSoftBreaks(lines).join("\n").replace(/\n[ \t]/g, "");
  const pieces = unfolded.split(/begin:vcard/i).slice(1);
  for (const piece of pieces) {
    const end = piece.search(/end:vcard/i);
    const contact = readCard(end < 0 ? piece : piece.slice(0, end));
    if (contact === "overlong") sink.dropped++;
    else if (contact) sink.add(contact);
    if (sink.full) return;
  }
}

export function parseVCard(text: string): Contact[] {
  return collect(readVCard, text);
}

// ---------------------------------------------------------------------------------------------
// CSV and TSV

const nameWords = ["name", "الاسم", "اسم", "full name", "display name", "الاسم الكامل"];
const phoneWords = [
  "phone",
  "mobile",
  "tel",
  "الهاتف",
  "هاتف",
  "الجوال",
  "جوال",
  "الموبايل",
  "موبايل",
  "رقم",
  "number",
  "whatsapp",
  "واتساب",
];
/** Columns that describe a phone (its type or label) or hold no mobile number. */
const phoneExcludedWords = ["type", "نوع", "label", "fax", "pager"];
const givenNameHeaders = ["first name", "given name"];
const middleNameHeaders = ["middle name", "additional name"];
const familyNameHeaders = ["last name", "family name"];
/** Several numbers in one cell, as phone-contact exports join them. */
const multiValueSeparator = " ::: ";

/** A header cell's words: letters and digits of any script, split at everything else. */
function wordsOf(cell: string): string[] {
  return cell.toLowerCase().split(/[^\p{L}\p{N}]+/u).filter((word) => word !== "");
}

/** Whether the cell holds the phrase as whole words, in order. */
function hasWords(cellWords: string[], phrase: string): boolean {
  const wanted = wordsOf(phrase);
  for (let i = 0; i + wanted.length <= cellWords.length; i++) {
    if (wanted.every((word, j) => cellWords[i + j] === word)) return true;
  }
  return false;
}

function isPhrase(cellWords: string[], phrases: readonly string[]): boolean {
  const joined = cellWords.join(" ");
  return phrases.some((phrase) => wordsOf(phrase).join(" ") === joined);
}

function pickDelimiter(firstLine: string): string {
  let best = ",";
  let bestCount = 0;
  for (const delimiter of [",", ";", "\t"]) {
    const count = firstLine.split(delimiter).length - 1;
    if (count > bestCount) {
      best = delimiter;
      bestCount = count;
    }
  }
  return best;
}

/** Rows of fields; reading stops once `maxRows` rows are held (`truncated` then tells). */
function splitRows(text: string, delimiter: string, maxRows: number): { rows: string[][]; truncated: boolean } {
  const rows: string[][] = [];
  let row: string[] = [];
  let field = "";
  let from = 0;
  let quoted = false;
  const endField = (at: number) => {
    row.push(field + text.slice(from, at));
    field = "";
    from = at + 1;
  };
  const endRow = (at: number) => {
    endField(at);
    if (row.some((cell) => cell.trim() !== "")) rows.push(row);
    row = [];
  };
  for (let i = 0; i < text.length; i++) {
    const ch = text[i];
    if (quoted) {
      if (ch === '"') {
        field += text.slice(from, i);
        from = i + 1;
        if (text[i + 1] === '"') {
          field += '"';
          i++;
          from = i + 1;
        } else {
          quoted = false;
        }
      } else if (ch === "\r") {
        field += text.slice(from, i);
        from = i + 1;
      }
    } else if (ch === '"') {
      field += text.slice(from, i);
      from = i + 1;
      quoted = true;
    } else if (ch === delimiter) {
      endField(i);
    } else if (ch === "\n") {
      endRow(i);
      if (rows.length >= maxRows) return { rows, truncated: i + 1 < text.length };
    } else if (ch === "\r") {
      field += text.slice(from, i);
      from = i + 1;
    }
  }
  if (from < text.length || field !== "" || row.length > 0) endRow(text.length);
  return { rows, truncated: false };
}

interface PhoneColumn {
  index: number;
  /** The column that names this number's kind ("Phone 1 - Label" beside "Phone 1 - Value"). */
  labelIndex: number | null;
  mobileHeader: boolean;
}

interface CsvColumns {
  name: number;
  given: number | null;
  middle: number | null;
  family: number | null;
  phones: PhoneColumn[];
}

/** "Phone 1 - Value" and "Phone 1 - Label" share "phone 1". */
function numberedStem(words: string[]): string {
  return words.filter((word) => !["value", "label", "type"].includes(word)).join(" ");
}

function findColumns(header: string[]): { columns: CsvColumns; isHeader: boolean } {
  const words = header.map((cell) => wordsOf(cell.trim()));
  const has = (i: number, list: readonly string[]) => list.some((phrase) => hasWords(words[i] ?? [], phrase));
  const firstIndex = (test: (i: number) => boolean): number | null => {
    for (let i = 0; i < words.length; i++) if (test(i)) return i;
    return null;
  };
  const phonetic = (i: number) => (words[i] ?? []).includes("phonetic");

  const exactName = firstIndex((i) => isPhrase(words[i] ?? [], nameWords));
  const given = firstIndex((i) => !phonetic(i) && isPhrase(words[i] ?? [], givenNameHeaders));
  const middle = firstIndex((i) => !phonetic(i) && isPhrase(words[i] ?? [], middleNameHeaders));
  const family = firstIndex((i) => !phonetic(i) && isPhrase(words[i] ?? [], familyNameHeaders));
  const containsName = firstIndex((i) => has(i, nameWords));
  const name = exactName ?? containsName ?? 0;

  const phoneCells: PhoneColumn[] = [];
  for (let i = 0; i < words.length; i++) {
    if (!has(i, phoneWords) || has(i, phoneExcludedWords) || i === name) continue;
    if (i === given || i === middle || i === family) continue;
    const stem = numberedStem(words[i] ?? []);
    const labelIndex = firstIndex((j) => j !== i && has(j, ["label", "type", "نوع"]) && numberedStem(words[j] ?? []) === stem);
    phoneCells.push({ index: i, labelIndex, mobileHeader: rankOf((words[i] ?? []).join(" ")) === 3 });
  }
  let phones = phoneCells;
  if (phones.length === 0) {
    // No value column: a phone cell that also names a kind, else the second column.
    const loose = firstIndex((i) => has(i, phoneWords));
    let index = loose ?? 1;
    if (index === name) index = name + 1;
    phones = [{ index, labelIndex: null, mobileHeader: false }];
  }
  const isHeader = words.some((_, i) => has(i, nameWords) || has(i, phoneWords));
  const splitName = exactName === null && (given !== null || family !== null);
  return {
    columns: {
      name: splitName ? -1 : name,
      given: exactName === null ? given : null,
      middle: exactName === null ? middle : null,
      family: exactName === null ? family : null,
      phones,
    },
    isHeader,
  };
}

function firstOfSeveral(cell: string): string {
  const at = cell.indexOf(multiValueSeparator.trim());
  return (at < 0 ? cell : cell.slice(0, at)).trim();
}

function rowPhone(row: string[], phones: PhoneColumn[]): string {
  let fallback = "";
  for (const column of phones) {
    const value = firstOfSeveral(row[column.index] ?? "");
    if (value === "") continue;
    const label = column.labelIndex === null ? "" : (row[column.labelIndex] ?? "");
    if (column.mobileHeader || rankOf(label) === 3) return value;
    if (fallback === "") fallback = value;
  }
  return fallback;
}

function rowName(row: string[], columns: CsvColumns): string {
  if (columns.name >= 0) return (row[columns.name] ?? "").trim();
  return [columns.given, columns.middle, columns.family]
    .map((index) => (index === null ? "" : (row[index] ?? "").trim()))
    .filter((part) => part !== "")
    .join(" ");
}

function firstNonBlankLine(text: string): string | undefined {
  let start = 0;
  while (start < text.length) {
    let end = text.indexOf("\n", start);
    if (end < 0) end = text.length;
    const line = text.slice(start, end);
    if (line.trim() !== "") return line;
    start = end + 1;
  }
  return undefined;
}

function readCsv(text: string, sink: Sink): void {
  const clean = stripByteOrderMark(text).replace(/\r(?!\n)/g, "\n");
  const firstLine = firstNonBlankLine(clean);
  if (firstLine === undefined) return;
  const { rows, truncated } = splitRows(clean, pickDelimiter(firstLine), importBounds.maxContacts + 2);
  const first = rows[0];
  if (!first) return;
  const { columns, isHeader } = findColumns(first);
  for (const row of isHeader ? rows.slice(1) : rows) {
    const name = rowName(row, columns);
    const phone = rowPhone(row, columns.phones);
    if (name === "" && phone === "") continue;
    sink.add(name === "" ? nameless(phone) : phone === "" ? { name } : { name, phone });
  }
  if (truncated) sink.full = true;
}

export function parseContactsCsv(text: string): Contact[] {
  return collect(readCsv, text);
}

// ---------------------------------------------------------------------------------------------
// Pasted text

/** Direction marks, isolates and zero-width blanks that chat programs copy along with the text. */
const invisibleMarks = /[\u200B\u200E\u200F\u202A-\u202E\u2066-\u2069\u061C\uFEFF]/g;
const phoneRun = /(?:\+\s?)?\(?\d[\d\s\-()]{6,}\d/;
const phoneRuns = new RegExp(phoneRun.source, "g");
const nameSeparators = /[,،;؛:\-–—\t/]+/g;
const maxDigitsInNumber = 15;

function digitCount(text: string): number {
  return text.replace(/\D/g, "").length;
}

/**
 * The first number of a run: a run may hold two numbers side by side ("0944… 0933…"). A group that
 * starts with 0 or + once a whole number has been read, or that would make the number longer than
 * any, starts the next one.
 */
function firstNumber(run: string): string {
  const groups = run.split(/(\s+)/);
  let taken = "";
  let digits = 0;
  for (const group of groups) {
    const count = digitCount(group);
    if (count > 0 && digits >= 8 && (/^[+0(]/.test(group) || digits + count > maxDigitsInNumber)) break;
    taken += group;
    digits += count;
  }
  return taken.replace(/[\s\-]+$/, "").trim();
}

function readLine(raw: string): Contact | null | "overlong" {
  if (raw.length > importBounds.maxLineLength) return "overlong";
  const line = foldArabicDigits(raw.replace(invisibleMarks, "")).trim();
  if (line === "") return null;
  const match = phoneRun.exec(line);
  if (!match || digitCount(match[0]) < 8) return { name: line };
  const phone = firstNumber(match[0]);
  // Every number leaves the name: a second one on the line is not part of it.
  const name = line
    .replace(phoneRuns, (run) => (digitCount(run) >= 8 ? " " : run))
    .replace(nameSeparators, " ")
    .replace(/\s+/g, " ")
    .trim();
  return name === "" ? nameless(phone, phone.replace(/\D/g, "")) : { name, phone };
}

function readText(text: string, sink: Sink): void {
  for (const raw of stripByteOrderMark(text).split(/\r\n|\r|\n/)) {
    const contact = readLine(raw);
    if (contact === "overlong") sink.dropped++;
    else if (contact) sink.add(contact);
    if (sink.full) return;
  }
}

export function parseContactText(text: string): Contact[] {
  return collect(readText, text);
}

// ---------------------------------------------------------------------------------------------
// Choosing the parser, and duplicates

function stripByteOrderMark(text: string): string {
  return text.startsWith("\uFEFF") ? text.slice(1) : text;
}

function collect(read: (text: string, sink: Sink) => void, text: string): Contact[] {
  const sink = new Sink();
  read(text, sink);
  return sink.contacts;
}

function readerOf(kind: string): (text: string, sink: Sink) => void {
  return kind === "vcard" ? readVCard : kind === "csv" ? readCsv : readText;
}

/** The vCard parser for "vcard", the CSV parser for "csv", the text parser for anything else. */
export function parseContacts(kind: string, text: string): Contact[] {
  return collect(readerOf(kind), text);
}

export type ContactsReading =
  | { ok: true; contacts: Contact[]; dropped: number }
  | { ok: false; reason: string };

export const contactReadingReasons = {
  tooLarge: "الملف أكبر من أن يكون ملف جهات اتصال — اختاري ملفاً أصغر أو قسّميه إلى ملفات.",
  tooMany: `الملف يحوي أكثر من ${importBounds.maxContacts} جهة اتصال — قسّميه إلى ملفات أصغر واستوردي كل ملف على حدة.`,
} as const;

/**
 * The import dialog's reading of a text: the parser of the kind, within the bounds. `dropped` counts
 * the entries left out for a name, number or line far longer than any real one.
 */
export function readContacts(kind: string, text: string): ContactsReading {
  if (text.length > importBounds.maxTextLength) return { ok: false, reason: contactReadingReasons.tooLarge };
  const sink = new Sink();
  readerOf(kind)(text, sink);
  if (sink.full) return { ok: false, reason: contactReadingReasons.tooMany };
  return { ok: true, contacts: sink.contacts, dropped: sink.dropped };
}

/** Marks every contact whose phone (or, without a phone, name) is already stored or came earlier. */
export function markDuplicates(contacts: readonly Contact[], customers: readonly KnownCustomer[]): DuplicateResult {
  const phones = new Set<string>();
  const names = new Set<string>();
  for (const customer of customers) {
    const key = phoneKey(customer.phone ?? "");
    if (key !== "") phones.add(key);
    const name = (customer.name ?? "").trim();
    if (name !== "") names.add(name);
  }
  const rows: ImportRow[] = [];
  let newCount = 0;
  let dupCount = 0;
  for (const contact of contacts) {
    const key = phoneKey(contact.phone ?? "");
    const name = contact.name.trim();
    const duplicate = key !== "" ? phones.has(key) : name !== "" && names.has(name);
    if (duplicate) {
      dupCount++;
    } else {
      newCount++;
      if (key !== "") phones.add(key);
      if (name !== "") names.add(name);
    }
    rows.push({ contact, status: duplicate ? "duplicate" : "new" });
  }
  return { rows, newCount, dupCount };
}
