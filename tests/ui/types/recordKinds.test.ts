// The row types of ui/core/records.ts against the kinds of ui/core/columns.json, column by column:
// a flag is a boolean, a list an array or object, a text a string, an integer or real a number (null
// and an absent key aside). The type check holds the two to the same names; this holds each name to
// its kind, which a JSON import cannot show the type check.
import { fileURLToPath } from "node:url";
import ts from "typescript";
import { describe, expect, it } from "vitest";
import { columnKinds, type ColumnKind } from "../../../ui/core/columns";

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

/** collection -> column -> shape, read by the compiler from records.ts's CollectionRows. */
function recordShapes(): Record<string, Record<string, string>> {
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
  const shapes: Record<string, Record<string, string>> = {};
  for (const collection of checker.getDeclaredTypeOfSymbol(checker.getSymbolAtLocation(rows.name)!).getProperties()) {
    const row = checker.getTypeOfSymbolAtLocation(collection, rows);
    shapes[collection.name] = Object.fromEntries(
      row.getProperties().map((column) => [column.name, shapeOf(checker, checker.getTypeOfSymbolAtLocation(column, rows))]),
    );
  }
  return shapes;
}

describe("records.ts and the column table", () => {
  it("give every column a type of its kind", () => {
    const shapes = recordShapes();
    const disagreements: string[] = [];
    for (const [collection, columns] of Object.entries(columnKinds)) {
      for (const [column, kind] of Object.entries(columns)) {
        const shape = shapes[collection]?.[column];
        if (shape !== expectedShape[kind]) disagreements.push(`${collection}.${column}: ${kind} in the table, ${shape} in records.ts`);
      }
    }
    expect(disagreements).toEqual([]);
  });
});
