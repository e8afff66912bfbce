// A column's default as the interface reads it from the column table, against what the data file
// itself writes into a row that leaves the column out.
import { describe, expect, it } from "vitest";
import { columnDefault, columnFacts, defaultValue, type ColumnFacts } from "../../../ui/core/columns";
import { barberDefaults } from "../../../ui/core/payModels";
import type { BarberRow } from "../../../ui/core/records";
import { useFreshStore } from "../fixtures/store";

describe("a column's default", () => {
  it.each<[string, ColumnFacts, unknown]>([
    ["a quoted text, its quote doubled", { kind: "text", type: "TEXT", default: "'it''s'" }, "it's"],
    ["an empty text", { kind: "text", type: "TEXT", default: "''" }, ""],
    ["a negative fraction", { kind: "real", type: "REAL", default: "-1.5" }, -1.5],
    ["a flag stored as 0", { kind: "flag", type: "INTEGER", default: "0" }, false],
    ["a flag stored as 1", { kind: "flag", type: "INTEGER", default: "1" }, true],
    ["a list stored as text", { kind: "list", type: "TEXT", default: "'[]'" }, []],
  ])("reads %s", (_, facts, value) => {
    expect(defaultValue(facts, "t.c")).toEqual(value);
  });

  it.each<[string, ColumnFacts, string]>([
    ["none", { kind: "text", type: "TEXT" }, "t.c has no default"],
    ["an expression", { kind: "text", type: "TEXT", default: "datetime('now')" }, "t.c: the default datetime('now') is not a plain text or number"],
    ["an unclosed quote", { kind: "text", type: "TEXT", default: "'a" }, "is not a plain text or number"],
  ])("refuses %s", (_, facts, refusal) => {
    expect(() => defaultValue(facts, "t.c")).toThrow(refusal);
  });
});

describe("the data file's defaults", () => {
  const h = useFreshStore();

  it("are what a barber written without them reads back with, and what the interface takes a missing field to be", async () => {
    await h.startAsOwner();
    await h.host.invoke("insert_row", { collection: "barbers", json: JSON.stringify({ id: "b1", name: "رنا", created_at: "t" }) });
    const [row] = await h.rows("barbers");
    expect(row).toBeDefined();
    const defaulted = Object.entries(columnFacts.barbers).filter(([, facts]) => facts.default !== undefined);
    // Her defaults are of every kind the table knows.
    expect(new Set(defaulted.map(([, facts]) => facts.kind))).toEqual(new Set(["text", "integer", "real", "flag", "list"]));
    for (const [column] of defaulted) {
      const name = column as keyof BarberRow;
      expect([column, row![name]]).toEqual([column, columnDefault("barbers", name)]);
    }
    expect(barberDefaults).toEqual(Object.fromEntries(Object.keys(barberDefaults).map((k) => [k, row![k as keyof BarberRow]])));
  });
});
