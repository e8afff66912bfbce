// Compiled by the type check of every build, never run: the row types of ui/core/records.ts must
// name exactly the columns of ui/core/columns.json (which a native test holds to the real schema),
// collection by collection. A column on one side only stops the build with its name, as in
// `Type '"agree"' is not assignable to type '"debts.barber_shares: not in records.ts"'`.
import type table from "../../../ui/core/columns.json";
import type { CollectionRows } from "../../../ui/core/records";

type Table = typeof table;
type Named<C, K> = `${C & string}.${K & string}`;

type Disagreements =
  { [C in keyof Table]: C extends keyof CollectionRows ? Named<C, Exclude<keyof Table[C], keyof CollectionRows[C]>> : never }[keyof Table] extends infer M
    ? M extends string
      ? `${M}: not in records.ts`
      : never
    : never;

type Extras = { [C in keyof CollectionRows]: C extends keyof Table ? Named<C, Exclude<keyof CollectionRows[C], keyof Table[C]>> : `${C}` }[keyof CollectionRows] extends infer M
  ? M extends string
    ? `${M}: not in columns.json`
    : never
  : never;

type Verdict = [Disagreements | Extras] extends [never] ? "agree" : Disagreements | Extras;

export const recordsAgreeWithColumns: Verdict = "agree";
