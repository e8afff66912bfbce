// How each collection's columns travel between the interface and the data file, from the schema's
// one table (`columns.json`: each column's kind, and the SQL type, NOT NULL, default and keys from
// which the native core makes a new file's tables). Rows are decoded once, where they arrive: flags
// become booleans and JSON-text lists become lists, so nothing above the adapter tests for 1 or
// parses text. Records are encoded on the way back.
import type { CollectionName } from "./collections";
import table from "./columns.json";
import type { CollectionRows } from "./records";

/** text, integer and real travel as they are; flag is 1/0 stored, a boolean above; list is JSON text stored. */
export type ColumnKind = "text" | "integer" | "real" | "flag" | "list";

/** One column of the table. `default` is the SQL of its DEFAULT; `references` is "table(column)". */
export interface ColumnFacts {
  kind: ColumnKind;
  type: "TEXT" | "INTEGER" | "REAL";
  notNull?: boolean;
  default?: string;
  primaryKey?: boolean;
  unique?: boolean;
  references?: string;
}

export const columnFacts = table as Record<CollectionName, Record<string, ColumnFacts>>;

export const columnKinds = Object.fromEntries(
  Object.entries(columnFacts).map(([collection, columns]) => [
    collection,
    Object.fromEntries(Object.entries(columns).map(([name, facts]) => [name, facts.kind])),
  ]),
) as Record<CollectionName, Record<string, ColumnKind>>;

/** A column of a collection, by the name its row type gives it. */
export type ColumnOf<C extends CollectionName> = keyof CollectionRows[C] & string;

/**
 * The value a column's DEFAULT gives a row the data file fills in, as the interface reads it back:
 * a quoted text its text, a number its number, a flag true or false, a list its list. A column
 * without a default, or with one that is not a plain text or number, is a fault of the table.
 */
export function defaultValue(facts: ColumnFacts, where: string): unknown {
  const sql = facts.default;
  if (sql === undefined) throw new Error(`${where} has no default`);
  let value: string | number;
  if (/^'(?:[^']|'')*'$/.test(sql)) value = sql.slice(1, -1).replaceAll("''", "'");
  else if (/^-?\d+(?:\.\d+)?$/.test(sql)) value = Number(sql);
  else throw new Error(`${where}: the default ${sql} is not a plain text or number`);
  if (facts.kind === "flag") return value === 1;
  if (facts.kind === "list") return decodeList(value);
  return value;
}

/** The default of a column of the table (`defaultValue`). */
export function columnDefault<C extends CollectionName>(collection: C, column: ColumnOf<C>): unknown {
  const facts: ColumnFacts | undefined = columnFacts[collection][column];
  if (!facts) throw new Error(`${collection}.${column} is not in the table`);
  return defaultValue(facts, `${collection}.${column}`);
}

/** A text column's default (`columnDefault`). */
export function textDefault<C extends CollectionName>(collection: C, column: ColumnOf<C>): string {
  const value = columnDefault(collection, column);
  if (typeof value !== "string") throw new Error(`${collection}.${column}: the default is not a text`);
  return value;
}

/** A number column's default (`columnDefault`). */
export function numberDefault<C extends CollectionName>(collection: C, column: ColumnOf<C>): number {
  const value = columnDefault(collection, column);
  if (typeof value !== "number") throw new Error(`${collection}.${column}: the default is not a number`);
  return value;
}

interface Special {
  flags: readonly string[];
  lists: readonly string[];
}

const special = new Map<string, Special>();
for (const [collection, columns] of Object.entries(columnKinds)) {
  const entries = Object.entries(columns);
  special.set(collection, {
    flags: entries.filter(([, kind]) => kind === "flag").map(([name]) => name),
    lists: entries.filter(([, kind]) => kind === "list").map(([name]) => name),
  });
}

/** A list column's stored text as its list (or object); null when absent or not readable as JSON. */
export function decodeList(value: unknown): unknown {
  if (value === null || value === undefined) return null;
  if (typeof value !== "string") return typeof value === "object" ? value : null;
  try {
    const parsed = JSON.parse(value) as unknown;
    return typeof parsed === "object" ? parsed : null;
  } catch {
    return null;
  }
}

/** Turns a stored row into the interface's shape, in place; answers it. */
export function decodeRow<T>(collection: CollectionName, row: T): T {
  const kinds = special.get(collection);
  if (!kinds || row === null || typeof row !== "object") return row;
  const r = row as Record<string, unknown>;
  for (const name of kinds.flags) {
    const value = r[name];
    if (value !== undefined && value !== null) r[name] = value === true || value === 1;
  }
  for (const name of kinds.lists) if (name in r) r[name] = decodeList(r[name]);
  return row;
}

export function decodeRows<T>(collection: CollectionName, rows: T[]): T[] {
  const kinds = special.get(collection);
  if (!kinds || (kinds.flags.length === 0 && kinds.lists.length === 0)) return rows;
  for (const row of rows) decodeRow(collection, row);
  return rows;
}

/** A record as the data file takes it: flags as 1/0, lists as JSON text; absent keys stay absent. */
export function encodeRecord<R extends object>(collection: CollectionName, record: R): R {
  const kinds = special.get(collection);
  if (!kinds || (kinds.flags.length === 0 && kinds.lists.length === 0)) return record;
  const out: Record<string, unknown> = { ...(record as Record<string, unknown>) };
  for (const name of kinds.flags) {
    const value = out[name];
    if (typeof value === "boolean") out[name] = value ? 1 : 0;
  }
  for (const name of kinds.lists) {
    const value = out[name];
    if (value !== null && typeof value === "object") out[name] = JSON.stringify(value);
  }
  return out as R;
}
