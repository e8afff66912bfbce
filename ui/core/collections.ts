// The 26 collections the native core stores, in the order of the full backup file: the keys of the
// column table (`columns.json`), from which the native core's own list is made when it is built.
import table from "./columns.json";

export type CollectionName = keyof typeof table;

export const allowedCollections = Object.keys(table) as readonly CollectionName[];

const known: ReadonlySet<string> = new Set(allowedCollections);

export function isCollection(name: string): name is CollectionName {
  return known.has(name);
}

/** Fails, before any command runs, for a name the native core would refuse too. */
export function assertAllowed(name: string): asserts name is CollectionName {
  if (!known.has(name)) throw new Error(`Collection not allowed: ${name}`);
}
