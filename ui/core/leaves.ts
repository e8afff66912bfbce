// Who is away on a day: a barber with a recorded leave (paid or not) whose days cover it.
import type { DataAdapter } from "./adapter";

/** The ids of the barbers on leave on `date`, from the leaves whose first and last day enclose it. */
export async function barbersOnLeave(reads: Pick<DataAdapter, "selectRows">, date: string): Promise<Set<string>> {
  const leaves = await reads.selectRows("leaves", {
    where: [
      ["from_date", "<=", date],
      ["to_date", ">=", date],
    ],
  });
  return new Set(leaves.map((l) => l.barber_id));
}
