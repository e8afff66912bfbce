// The row types of ui/core/records.ts against ui/core/columns.json, column by column: a flag is a
// boolean, a list an array or object, a text a string, an integer or real a number; and a column
// that is NOT NULL (or the key) is always there and never null in its row, where any other may be
// null. The type check holds the two to the same names; this holds each name to its kind and its
// null, which a JSON import cannot show the type check.
import { fileURLToPath } from "node:url";
import ts from "typescript";
import { describe, expect, it } from "vitest";
import { columnFacts, type ColumnKind } from "../../../ui/core/columns";

const recordsFile = fileURLToPath(new URL("../../../ui/core/records.ts", import.meta.url));

const expectedShape: Record<ColumnKind, string> = {
  text: "string",
  integer: "number",
  real: "number",
  flag: "boolean",
  list: "object",
};

/** What a column's type is once null and undefined are set aside: one of the shapes above, or "mixed". */
function shapeOf(checker: ts.TypeChecker, type: ts.Type): string {
  const solid = checker.getNonNullableType(type);
  const members = solid.isUnion() ? solid.types : [solid];
  const shapes = new Set(
    members.map((t) => {
      if (t.flags & ts.TypeFlags.BooleanLike) return "boolean";
      if (t.flags & ts.TypeFlags.NumberLike) return "number";
      if (t.flags & ts.TypeFlags.StringLike) return "string";
      if (t.flags & ts.TypeFlags.Object) return "object";
      return checker.typeToString(t);
    }),
  );
  return shapes.size === 1 ? [...shapes][0]! : `mixed (${checker.typeToString(solid)})`;
}

/** A column's type in its row: its shape, and whether the row may hold null there or leave it out. */
interface ColumnType {
  shape: string;
  nullable: boolean;
  optional: boolean;
}

function typeOf(checker: ts.TypeChecker, column: ts.Symbol, at: ts.Node): ColumnType {
  const type = checker.getTypeOfSymbolAtLocation(column, at);
  const members = type.isUnion() ? type.types : [type];
  return {
    shape: shapeOf(checker, type),
    nullable: members.some((t) => (t.flags & ts.TypeFlags.Null) !== 0),
    optional: (column.flags & ts.SymbolFlags.Optional) !== 0,
  };
}

/** collection -> column -> its type, read by the compiler from records.ts's CollectionRows. */
function recordTypes(): Record<string, Record<string, ColumnType>> {
  const program = ts.createProgram([recordsFile], {
    strict: true,
    noEmit: true,
    target: ts.ScriptTarget.ES2022,
    module: ts.ModuleKind.ESNext,
    moduleResolution: ts.ModuleResolutionKind.Bundler,
    resolveJsonModule: true,
    skipLibCheck: true,
    types: [],
  });
  const checker = program.getTypeChecker();
  const source = program.getSourceFile(recordsFile)!;
  const rows = source.statements.find(
    (s): s is ts.InterfaceDeclaration => ts.isInterfaceDeclaration(s) && s.name.text === "CollectionRows",
  );
  if (!rows) throw new Error("records.ts declares no CollectionRows");
  const types: Record<string, Record<string, ColumnType>> = {};
  for (const collection of checker.getDeclaredTypeOfSymbol(checker.getSymbolAtLocation(rows.name)!).getProperties()) {
    const row = checker.getTypeOfSymbolAtLocation(collection, rows);
    types[collection.name] = Object.fromEntries(row.getProperties().map((column) => [column.name, typeOf(checker, column, rows)]));
  }
  return types;
}

describe("records.ts and the column table", () => {
  const types = recordTypes();

  it("give every column a type of its kind", () => {
    const disagreements: string[] = [];
    for (const [collection, columns] of Object.entries(columnFacts)) {
      for (const [column, { kind }] of Object.entries(columns)) {
        const shape = types[collection]?.[column]?.shape;
        if (shape !== expectedShape[kind]) disagreements.push(`${collection}.${column}: ${kind} in the table, ${shape} in records.ts`);
      }
    }
    expect(disagreements).toEqual([]);
  });

  it("agree on which columns may be null", () => {
    const disagreements: string[] = [];
    for (const [collection, columns] of Object.entries(columnFacts)) {
      for (const [column, facts] of Object.entries(columns)) {
        const type = types[collection]?.[column];
        if (!type) continue;
        const where = `${collection}.${column}`;
        if (facts.notNull || facts.primaryKey) {
          if (type.nullable || type.optional) disagreements.push(`${where}: NOT NULL in the table, ${type.optional ? "optional" : "null"} in records.ts`);
        } else if (!type.nullable) {
          disagreements.push(`${where}: may be null in the table, never null in records.ts`);
        }
      }
    }
    expect(disagreements).toEqual([]);
  });
});
