// Which state field holds the rows of which collection, and which of its rows it keeps: the one
// table behind the re-read after an action (only the rows an action changed are read again and
// merged in) and behind the loads.
import type { Changed, DataAdapter, RowQuery } from "../adapter";
import type { CollectionName } from "../collections";
import { inIdParts } from "../readParts";
import type { RowOf } from "../records";
import { isOpen } from "../debtFigures";
import { ascendingBy, bySortOrder, newestRates, normalizeBarber, normalizeUser } from "./normalize";
import type { AppState } from "./types";

interface Holding<C extends CollectionName> {
  field: keyof AppState;
  /** The row as the state holds it; rows the field does not keep give null. */
  take?: (row: RowOf<C>, state: AppState) => unknown;
  order?: (a: never, b: never) => number;
  /** Re-read whole instead of by id (small collections whose field is derived from all rows). */
  whole?: (rows: RowOf<C>[]) => unknown[];
}

type Holdings = { [C in CollectionName]?: Holding<C> };

export const holdings: Holdings = {
  users: { field: "users", take: (row) => normalizeUser(row) },
  barbers: { field: "barbers", take: (row) => (row.is_active ? normalizeBarber(row) : null) },
  service_categories: { field: "serviceCategories", order: bySortOrder },
  services: { field: "services", take: (row) => (row.is_active ? row : null) },
  customers: { field: "customers" },
  appointments: {
    field: "appointments",
    take: (row, state) => (row.date === state.selectedDate ? row : null),
    order: ascendingBy<RowOf<"appointments">>((a) => a.start_time),
  },
  appointment_services: { field: "dayServices", take: (row, state) => (onTheDay(state, row.appointment_id) ? row : null) },
  payments: { field: "dayPayments", take: (row, state) => (onTheDay(state, row.appointment_id) ? row : null) },
  currencies: { field: "currencies" },
  exchange_rates: { field: "exchangeRates", whole: newestRates },
  expense_categories: { field: "expenseCategories", order: bySortOrder },
  advances: { field: "openAdvances", take: (row) => (isOpenAdvance(row) ? row : null) },
  advance_installments: {
    field: "openAdvanceInstallments",
    take: (row, state) => (state.openAdvances.some((a) => a.id === row.advance_id) ? row : null),
  },
  packages: { field: "packages", take: (row) => (row.is_active ? row : null) },
  package_items: { field: "packageItems" },
  debts: { field: "openDebts", take: (row) => (isOpen(row) ? row : null) },
  payables: { field: "openPayables", take: (row) => (isOpen(row) ? row : null) },
  // In the order they were added, so an edited partner keeps her place.
  partners: { field: "partners", order: ascendingBy<RowOf<"partners">>((p) => p.created_at) },
};

function onTheDay(state: AppState, appointmentId: string): boolean {
  return state.appointments.some((a) => a.id === appointmentId);
}

/** An advance with something left to repay. */
export function isOpenAdvance(row: RowOf<"advances">): boolean {
  return row.remaining > 0;
}

/** A day's visits (by start time), their service rows and their payments, read together. */
export async function readDay(adapter: DataAdapter, date: string): Promise<Pick<AppState, "appointments" | "dayServices" | "dayPayments">> {
  const appointments = await adapter.query("appointments", { date });
  const ids = appointments.map((a) => a.id);
  const [dayServices, dayPayments] =
    ids.length === 0
      ? [[], []]
      : await Promise.all([
          adapter.selectRows("appointment_services", { where: [["appointment_id", "in", ids]] }),
          adapter.selectRows("payments", { where: [["appointment_id", "in", ids]], order: [["created_at", "asc"]] }),
        ]);
  return { appointments: [...appointments].sort(ascendingBy((a) => a.start_time)), dayServices, dayPayments };
}

/** The rows with these ids as stored now (a deleted one is simply absent). */
export async function readByIds<C extends CollectionName>(adapter: DataAdapter, collection: C, ids: readonly string[]): Promise<RowOf<C>[]> {
  const unique = [...new Set(ids)];
  const rows = await inIdParts(unique, (part) => adapter.selectRows(collection, { where: [["id", "in", part]], limit: part.length } as RowQuery<C>));
  // In the order of the ids (the order they were written), not the order the index gives.
  const byId = new Map(rows.map((row) => [(row as { id: string }).id, row]));
  return unique.flatMap((id) => byId.get(id) ?? []);
}

/**
 * The state fields after re-reading the changed rows: each changed row is read again and put in
 * place of its old copy (or added, or dropped when it is gone or no longer kept by its field). The
 * rows are merged into the state as it is once they have arrived.
 */
export async function mergeChanged(adapter: DataAdapter, current: () => AppState, changed: Changed): Promise<Partial<AppState>> {
  const arrived = await Promise.all(
    Object.entries(changed).map(async ([name, ids]) => {
      const collection = name as CollectionName;
      const holding = holdings[collection] as Holding<CollectionName> | undefined;
      if (!holding || !ids || ids.length === 0) return null;
      const rows = holding.whole ? await adapter.getAll(collection) : await readByIds(adapter, collection, ids);
      return { collection, holding, ids, rows };
    }),
  );
  const next: Record<string, unknown> = {};
  // In the table's order, so a visit or an advance is in place before the rows that follow it.
  const order = Object.keys(holdings);
  arrived.sort((a, b) => order.indexOf(a?.collection ?? "") - order.indexOf(b?.collection ?? ""));
  for (const entry of arrived) {
    const state = { ...current(), ...next } as AppState;
    if (!entry) continue;
    const { holding, ids, rows } = entry;
    if (holding.whole) {
      next[holding.field] = holding.whole(rows);
      continue;
    }
    const gone = new Set(ids);
    const list = (state[holding.field] as { id: string }[]).filter((row) => !gone.has(row.id));
    for (const row of rows) {
      const kept = holding.take ? holding.take(row, state) : row;
      if (kept !== null) list.push(kept as { id: string });
    }
    if (holding.order) list.sort(holding.order as (a: unknown, b: unknown) => number);
    next[holding.field] = list;
  }
  return next as Partial<AppState>;
}
