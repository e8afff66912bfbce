// The re-read after an action: the changed rows come back in the order they were written, whatever
// order the database's index gives them in (fields without an order of their own keep it).
import { describe, expect, it } from "vitest";
import type { DataAdapter } from "../../../ui/core/adapter";
import { readByIds } from "../../../ui/core/store/residency";

describe("readByIds", () => {
  it("answers in the ids' order, once per id, without the rows that are gone", async () => {
    const stored = ["b", "c", "a"].map((id) => ({ id, advance_id: "x" }));
    const reads: unknown[] = [];
    const adapter = {
      // Answers in the index's order (by id), as SQLite does for an `in` on the key.
      async selectRows(_collection: string, query: { where: [string, string, string[]][] }) {
        reads.push(query);
        const wanted = new Set(query.where[0]![2]);
        return stored.filter((row) => wanted.has(row.id)).sort((x, y) => x.id.localeCompare(y.id));
      },
    } as unknown as DataAdapter;
    expect((await readByIds(adapter, "advance_installments", ["c", "gone", "b", "c", "a"])).map((r) => r.id)).toEqual(["c", "b", "a"]);
    expect(reads).toHaveLength(1);
  });
});
