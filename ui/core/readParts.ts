// Reads longer than the core answers at once: the most rows a read answers, and ids sent in parts.

/** The most rows one read may answer: the core refuses a read that would answer more. */
export const maxRowsPerRead = 20_000;

/**
 * Ids sent in one read's `in`, well inside the core's bound of 10,000 values in one read. Parts of
 * 2,000 answer sooner than parts of 5,000 (bench/id-parts).
 */
export const idsPerRead = 2_000;

/** One read over each part of `ids` (`size` ids a part), answered together in the order of the parts. */
export async function inIdParts<T>(ids: readonly string[], read: (part: string[]) => Promise<T[]>, size = idsPerRead): Promise<T[]> {
  const parts: Promise<T[]>[] = [];
  for (let i = 0; i < ids.length; i += size) parts.push(read(ids.slice(i, i + size)));
  return (await Promise.all(parts)).flat();
}
