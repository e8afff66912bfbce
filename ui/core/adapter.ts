// The interface's only road to stored data: one method per native command, records, lists and
// filters sent as JSON text, read answers parsed from JSON text. Rows are decoded once here from
// the column table (flags to booleans, JSON-text lists to lists) and records encoded on the way
// back. Failures travel unchanged.
import { assertAllowed, type CollectionName } from "./collections";
import { decodeRow, decodeRows, encodeRecord } from "./columns";
import { invoke as bridgeInvoke, type CommandArgs } from "./platform";
import type { BackupData, JsonValue, RecordOf, RowOf, StoredRow } from "./records";

/** One write of a batch; a batch is applied in one transaction, all or nothing. */
export type Write =
  | { [C in CollectionName]: { op: "insert"; collection: C; record: RecordOf<C> } }[CollectionName]
  | { [C in CollectionName]: { op: "update"; collection: C; id: string; record: RecordOf<C> } }[CollectionName]
  | { op: "delete"; collection: CollectionName; id: string };

/** What a batch changed: the ids written, by collection. */
export type Changed = Partial<Record<CollectionName, string[]>>;

export type Operator = "=" | "!=" | "<" | "<=" | ">" | ">=" | "in" | "is null" | "is not null";

/**
 * One condition on a column: [column, operator, value]; "in" takes a list, or a read of another
 * table (the values of its `column`, "id" when not named, over the rows its `where` matches); the
 * null tests take none.
 */
export type Condition<C extends CollectionName> =
  | [column: QueryColumn<C>, op: Exclude<Operator, "in" | "is null" | "is not null">, value: JsonValue]
  | [column: QueryColumn<C>, op: "in", values: JsonValue[] | InRead]
  | [column: QueryColumn<C>, op: "is null" | "is not null"];

/** A column of the table, or of the joined table as "collection.column". */
export type QueryColumn<C extends CollectionName> = (keyof RowOf<C> & string) | JoinedColumn;
export type JoinedColumn = { [D in CollectionName]: `${D}.${keyof RowOf<D> & string}` }[CollectionName];

/**
 * Each row with the row of `collection` whose id is the row's `on`; `first` reads the query's own
 * rows first, each then finding its joined row (the better plan when most joined rows match).
 */
export type Join<C extends CollectionName> = { collection: CollectionName; on: keyof RowOf<C> & string; first?: boolean };

/**
 * A value worked out per row: a column, a number, or an operation on such values ("round" to a
 * whole number, halves up, as the money rounds; "if" tests [value, comparison, value]); or a rule
 * the database keeps, by name ("visit_earned": `visitEarned`, on the visits or a read joined to them).
 */
export type SqlValue =
  | string
  | number
  | [op: "+" | "-" | "*" | "/" | "max" | "min", a: SqlValue, b: SqlValue]
  | [op: "round", a: SqlValue]
  | [op: "coalesce", a: SqlValue, b: SqlValue]
  | [op: "coalesce", a: SqlValue, b: SqlValue, c: SqlValue]
  | [op: "if", test: [SqlValue, "=" | "!=" | "<" | "<=" | ">" | ">=", SqlValue], then: SqlValue, otherwise: SqlValue]
  | [rule: "visit_earned"];

/** A sum of a value worked out per row, answered as `sum_<as>`. */
export interface ComputedSum {
  as: string;
  value: SqlValue;
}

/** The read inside an "in" condition; it may not hold another read. */
export type InRead = {
  [D in CollectionName]: { collection: D; column?: keyof RowOf<D> & string; where?: Condition<D>[] };
}[CollectionName];

export interface RowQuery<C extends CollectionName> {
  /** Only these columns of each row (the rows then hold only them); every column when absent. */
  columns?: QueryColumn<C>[];
  join?: Join<C>;
  /** All conditions must hold. */
  where?: Condition<C>[];
  order?: [column: QueryColumn<C>, direction: "asc" | "desc"][];
  limit?: number;
  offset?: number;
}

export interface SumQuery<C extends CollectionName> {
  join?: Join<C>;
  where?: Condition<C>[];
  /** One answer row per distinct value of these columns (none: one row in all). */
  group?: QueryColumn<C>[];
  /** Answered as `sum_<column>` (or `sum_<as>`), 0 over no rows. */
  sum?: (QueryColumn<C> | ComputedSum)[];
  /** Answered as `count`. */
  count?: boolean;
}

/** One group's totals: its group columns' values, `sum_<column>` and `count`. */
export type SumRow = Record<string, JsonValue> & { count?: number };

export interface DataAdapter {
  initialize(): Promise<void>;
  getAll<C extends CollectionName>(collection: C): Promise<RowOf<C>[]>;
  /** Every row as the data file holds it, undecoded: what the full backup file carries. */
  getAllStored(collection: CollectionName): Promise<StoredRow[]>;
  /** The row, or null; for application_settings the id is a key and the answer its value text. */
  getById<C extends CollectionName>(
    collection: C,
    id: string,
  ): Promise<(C extends "application_settings" ? string : RowOf<C>) | null>;
  insert<C extends CollectionName>(collection: C, record: RecordOf<C>): Promise<void>;
  update<C extends CollectionName>(collection: C, id: string, patch: RecordOf<C>): Promise<void>;
  delete(collection: CollectionName, id: string): Promise<void>;
  /** The rows whose every filter key equals the filter's value. */
  query<C extends CollectionName>(collection: C, filter: RecordOf<C>): Promise<RowOf<C>[]>;
  /** The rows matching the conditions, in the order, within the limit. */
  selectRows<C extends CollectionName>(collection: C, query: RowQuery<C>): Promise<RowOf<C>[]>;
  /** Sums and counts computed by the database, never by reading the rows here. */
  sumRows<C extends CollectionName>(collection: C, query: SumQuery<C>): Promise<SumRow[]>;
  /** Applies every write in one transaction; the first failure undoes them all and is the answer. */
  applyWrites(writes: readonly Write[]): Promise<Changed>;
  /** Each date from..to that has appointments, mapped to how many. */
  getAppointmentDateCounts(from: string, to: string): Promise<Record<string, number>>;
  /**
   * Each barber's completed work of the days from..to, kept by the database by day: her service
   * rows' `count`, `sum_price_at_time` and `sum_commission_amount`, and the `days` she worked.
   */
  barberWork(range: { from: string; to: string }): Promise<SumRow[]>;
  /**
   * The completed visits of the days from..to by `is_walk_in`, `barber_id` and `actual_barber_id`,
   * kept by the database by day: their `count` and what they brought in (`sum_earned`).
   */
  visitGroups(range: { from: string; to: string }): Promise<SumRow[]>;
  /** What the cash rows of the days from..to put into (`in`) and took out of (`out`) the drawer, kept by the database by day. */
  drawerSums(range: { from: string; to: string }): Promise<{ in: number; out: number }>;
  /**
   * What was collected in the days from..to of the debts left at checkouts (the `debt_collection`
   * cash rows of a debt that names its visit), kept by the database by day: one row of their
   * `sum_amount_syp` and `count`.
   */
  debtCollections(range: { from: string; to: string }): Promise<SumRow[]>;
  /**
   * The service rows of the completed visits of the days from..to by `barber_id` and `service_id`
   * (null for none), kept by the database by month: their `count`, `sum_price_at_time`,
   * `sum_commission_amount` and what the lines received (`sum_received`, `lineReceived`).
   */
  serviceSums(range: { from: string; to: string }): Promise<SumRow[]>;
  /** Each customer's completed visits of the days from..to (`customer_id`, `count`, `sum_earned`), kept by the database by month. */
  customerSums(range: { from: string; to: string }): Promise<SumRow[]>;
  /** Rows whose id already exists are skipped by the native side. */
  bulkInsert<C extends CollectionName>(collection: C, records: RecordOf<C>[]): Promise<void>;
  bulkDelete(collection: CollectionName, ids: string[]): Promise<void>;
  clear(collection: CollectionName): Promise<void>;
  /** Replaces every collection by the given rows, all or nothing. */
  restore(data: BackupData | Record<string, unknown>): Promise<void>;
  loadDemoScenario(): Promise<void>;
  getSetting(key: string): Promise<string | null>;
  setSetting(key: string, value: string): Promise<void>;
}

/** How the adapter reaches a native command; the bridge wrapper by default. */
export type CommandInvoker = (cmd: string, args: CommandArgs) => Promise<unknown>;

export function parseAnswer<T>(cmd: string, answer: unknown): T {
  // Read commands answer JSON text; the desktop bridge may also hand over the parsed value.
  if (typeof answer !== "string") return answer as T;
  try {
    return JSON.parse(answer) as T;
  } catch {
    throw new Error(`${cmd}: answer is not JSON`);
  }
}

export class DesktopAdapter implements DataAdapter {
  readonly #invoke: CommandInvoker;

  constructor(invoker: CommandInvoker = bridgeInvoke) {
    this.#invoke = invoker;
  }

  async #read<T>(cmd: string, args: CommandArgs): Promise<T> {
    return parseAnswer<T>(cmd, await this.#invoke(cmd, args));
  }

  async #rows<C extends CollectionName>(collection: C, cmd: string, args: CommandArgs): Promise<RowOf<C>[]> {
    return decodeRows(collection, await this.#read<RowOf<C>[]>(cmd, args));
  }

  async #write(cmd: string, args: CommandArgs): Promise<void> {
    await this.#invoke(cmd, args);
  }

  async initialize(): Promise<void> {
    await this.#write("init_db", {});
  }

  async getAll<C extends CollectionName>(collection: C): Promise<RowOf<C>[]> {
    assertAllowed(collection);
    return this.#rows(collection, "get_all", { collection });
  }

  async getAllStored(collection: CollectionName): Promise<StoredRow[]> {
    assertAllowed(collection);
    return this.#read<StoredRow[]>("get_all", { collection });
  }

  async getById<C extends CollectionName>(
    collection: C,
    id: string,
  ): Promise<(C extends "application_settings" ? string : RowOf<C>) | null> {
    assertAllowed(collection);
    const row = await this.#read<(C extends "application_settings" ? string : RowOf<C>) | null>("get_by_id", { collection, id });
    return collection === "application_settings" ? row : decodeRow(collection, row);
  }

  async insert<C extends CollectionName>(collection: C, record: RecordOf<C>): Promise<void> {
    assertAllowed(collection);
    await this.#write("insert_row", { collection, json: JSON.stringify(encodeRecord(collection, record)) });
  }

  async update<C extends CollectionName>(collection: C, id: string, patch: RecordOf<C>): Promise<void> {
    assertAllowed(collection);
    await this.#write("update_row", { collection, id, json: JSON.stringify(encodeRecord(collection, patch)) });
  }

  async delete(collection: CollectionName, id: string): Promise<void> {
    assertAllowed(collection);
    await this.#write("delete_row", { collection, id });
  }

  async query<C extends CollectionName>(collection: C, filter: RecordOf<C>): Promise<RowOf<C>[]> {
    assertAllowed(collection);
    return this.#rows(collection, "query_rows", { collection, filter: JSON.stringify(encodeRecord(collection, filter)) });
  }

  async selectRows<C extends CollectionName>(collection: C, query: RowQuery<C>): Promise<RowOf<C>[]> {
    assertAllowed(collection);
    return this.#rows(collection, "select_rows", { collection, query: JSON.stringify(query) });
  }

  async sumRows<C extends CollectionName>(collection: C, query: SumQuery<C>): Promise<SumRow[]> {
    assertAllowed(collection);
    return this.#read<SumRow[]>("sum_rows", { collection, query: JSON.stringify(query) });
  }

  async applyWrites(writes: readonly Write[]): Promise<Changed> {
    if (writes.length === 0) return {};
    const encoded = writes.map((w) => {
      assertAllowed(w.collection);
      return w.op === "delete" ? w : { ...w, record: encodeRecord(w.collection, w.record) };
    });
    const answer = await this.#read<{ changed?: Changed } | null>("apply_writes", { json: JSON.stringify(encoded) });
    return answer?.changed ?? {};
  }

  async getAppointmentDateCounts(from: string, to: string): Promise<Record<string, number>> {
    return this.#read<Record<string, number>>("appointment_date_counts", { from, to });
  }

  async barberWork({ from, to }: { from: string; to: string }): Promise<SumRow[]> {
    return this.#read<SumRow[]>("barber_work_sums", { from, to });
  }

  async visitGroups({ from, to }: { from: string; to: string }): Promise<SumRow[]> {
    return this.#read<SumRow[]>("visit_sums", { from, to });
  }

  async serviceSums({ from, to }: { from: string; to: string }): Promise<SumRow[]> {
    return this.#read<SumRow[]>("service_sums", { from, to });
  }

  async customerSums({ from, to }: { from: string; to: string }): Promise<SumRow[]> {
    return this.#read<SumRow[]>("customer_sums", { from, to });
  }

  async debtCollections({ from, to }: { from: string; to: string }): Promise<SumRow[]> {
    return this.#read<SumRow[]>("debt_collection_sums", { from, to });
  }

  async drawerSums({ from, to }: { from: string; to: string }): Promise<{ in: number; out: number }> {
    const [sums] = await this.#read<{ in: number; out: number }[]>("drawer_sums", { from, to });
    return { in: sums?.in ?? 0, out: sums?.out ?? 0 };
  }

  async bulkInsert<C extends CollectionName>(collection: C, records: RecordOf<C>[]): Promise<void> {
    assertAllowed(collection);
    await this.#write("bulk_insert", {
      collection,
      json: JSON.stringify(records.map((r) => encodeRecord(collection, r))),
    });
  }

  async bulkDelete(collection: CollectionName, ids: string[]): Promise<void> {
    assertAllowed(collection);
    await this.#write("bulk_delete", { collection, json: JSON.stringify(ids) });
  }

  async clear(collection: CollectionName): Promise<void> {
    assertAllowed(collection);
    await this.#write("clear_collection", { collection });
  }

  async restore(data: BackupData | Record<string, unknown>): Promise<void> {
    await this.#write("restore_backup", { json: JSON.stringify(data) });
  }

  async loadDemoScenario(): Promise<void> {
    await this.#write("load_demo_scenario", {});
  }

  async getSetting(key: string): Promise<string | null> {
    return this.#read<string | null>("get_setting", { key });
  }

  async setSetting(key: string, value: string): Promise<void> {
    await this.#write("set_setting", { key, value });
  }
}

/** The adapter of the running program. Only the desktop one exists: the browser preview is the devhost. */
export function createAdapter(): DataAdapter {
  return new DesktopAdapter();
}
