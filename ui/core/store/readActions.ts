// Reads for the screens that show history: a period or a page of rows, and totals computed by the
// database. Plain reads, not queued: they write nothing and never wait for an action.
import type { RowQuery, SumQuery, SumRow } from "../adapter";
import type { CollectionName } from "../collections";
import type { RowOf } from "../records";
import type { SliceCreator } from "./slice";

export interface ReadActions {
  /** The rows matching the conditions, in the order, within the limit (decoded as every row). */
  selectRows<C extends CollectionName>(collection: C, query: RowQuery<C>): Promise<RowOf<C>[]>;
  /** Sums and counts over the matching rows, per group. */
  sumRows<C extends CollectionName>(collection: C, query: SumQuery<C>): Promise<SumRow[]>;
  /** Each barber's completed work of a range of days, as the database keeps it by day. */
  barberWork(range: { from: string; to: string }): Promise<SumRow[]>;
  /** The completed visits of a range of days by walk-in flag and barbers, as the database keeps them by day. */
  visitGroups(range: { from: string; to: string }): Promise<SumRow[]>;
  /** The completed visits' service rows of a range of days by barber and service, as the database keeps them by month. */
  serviceSums(range: { from: string; to: string }): Promise<SumRow[]>;
  /** Each customer's completed visits of a range of days, as the database keeps them by month. */
  customerSums(range: { from: string; to: string }): Promise<SumRow[]>;
  /** What was collected of checkouts' debts in a range of days, as the database keeps it by day. */
  debtCollections(range: { from: string; to: string }): Promise<SumRow[]>;
}

export const createReadActions: SliceCreator<ReadActions> = (ctx) => () => ({
  selectRows: (collection, query) => ctx.adapter.selectRows(collection, query),
  sumRows: (collection, query) => ctx.adapter.sumRows(collection, query),
  barberWork: (range) => ctx.adapter.barberWork(range),
  visitGroups: (range) => ctx.adapter.visitGroups(range),
  serviceSums: (range) => ctx.adapter.serviceSums(range),
  customerSums: (range) => ctx.adapter.customerSums(range),
  debtCollections: (range) => ctx.adapter.debtCollections(range),
});
