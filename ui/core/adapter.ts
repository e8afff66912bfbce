// The interface's only road to stored data: one method per native command, records, lists and
// filters sent as JSON text, read answers parsed from JSON text. Failures travel unchanged.
import { assertAllowed, type CollectionName } from "./collections";
import { invoke as bridgeInvoke, type CommandArgs } from "./platform";
import type { BackupData, RecordOf, RowOf } from "./records";

export interface DataAdapter {
  initialize(): Promise<void>;
  getAll<C extends CollectionName>(collection: C): Promise<RowOf<C>[]>;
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
  /** Each date from..to that has appointments, mapped to how many. */
  getAppointmentDateCounts(from: string, to: string): Promise<Record<string, number>>;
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

function parseAnswer<T>(cmd: string, answer: unknown): T {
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

  async #write(cmd: string, args: CommandArgs): Promise<void> {
    await this.#invoke(cmd, args);
  }

  async initialize(): Promise<void> {
    await this.#write("init_db", {});
  }

  async getAll<C extends CollectionName>(collection: C): Promise<RowOf<C>[]> {
    assertAllowed(collection);
    return this.#read<RowOf<C>[]>("get_all", { collection });
  }

  async getById<C extends CollectionName>(
    collection: C,
    id: string,
  ): Promise<(C extends "application_settings" ? string : RowOf<C>) | null> {
    assertAllowed(collection);
    return this.#read("get_by_id", { collection, id });
  }

  async insert<C extends CollectionName>(collection: C, record: RecordOf<C>): Promise<void> {
    assertAllowed(collection);
    await this.#write("insert_row", { collection, json: JSON.stringify(record) });
  }

  async update<C extends CollectionName>(collection: C, id: string, patch: RecordOf<C>): Promise<void> {
    assertAllowed(collection);
    await this.#write("update_row", { collection, id, json: JSON.stringify(patch) });
  }

  async delete(collection: CollectionName, id: string): Promise<void> {
    assertAllowed(collection);
    await this.#write("delete_row", { collection, id });
  }

  async query<C extends CollectionName>(collection: C, filter: RecordOf<C>): Promise<RowOf<C>[]> {
    assertAllowed(collection);
    return this.#read<RowOf<C>[]>("query_rows", { collection, filter: JSON.stringify(filter) });
  }

  async getAppointmentDateCounts(from: string, to: string): Promise<Record<string, number>> {
    return this.#read<Record<string, number>>("appointment_date_counts", { from, to });
  }

  async bulkInsert<C extends CollectionName>(collection: C, records: RecordOf<C>[]): Promise<void> {
    assertAllowed(collection);
    await this.#write("bulk_insert", { collection, json: JSON.stringify(records) });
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
