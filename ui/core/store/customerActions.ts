// Customers: adding, editing and importing them, archiving, and the guarded deletions (a customer
// is deleted only while no appointment or debt refers to her; the walk-in customer never).
import { walkInCustomerId } from "../domain";
import type { CustomerRow, RecordOf } from "../records";
import { commitWrites, stampNow } from "./commit";
import type { StoreContext } from "./context";
import { requireOwner, requirePage } from "./guards";
import { found, refuse } from "./refusals";
import {
  planAddCustomer,
  planArchive,
  planDeleteCustomer,
  planDeleteCustomers,
  planImportCustomers,
  planUnarchive,
  planUpdateCustomer,
  type CustomerForm,
  type ImportedCustomer,
} from "./plans/customerPlan";
import type { SliceCreator } from "./slice";

export type { CustomerForm, ImportedCustomer };

export interface CustomerActions {
  addCustomer(form: CustomerForm): Promise<CustomerRow>;
  updateCustomer(id: string, patch: RecordOf<"customers">): Promise<void>;
  importCustomers(entries: ImportedCustomer[]): Promise<number>;
  /** Refuses ACCESS_DENIED (not the owner or a manager), WALK_IN_PROTECTED, CUSTOMER_HAS_APPOINTMENTS, CUSTOMER_HAS_DEBTS, NOT_FOUND. */
  deleteCustomer(id: string): Promise<void>;
  deleteAllFreeCustomers(): Promise<{ deleted: number; kept: number }>;
  deleteCustomersByIds(ids: string[]): Promise<{ deleted: number; skipped: number }>;
  archiveCustomer(id: string, reason?: string): Promise<void>;
  unarchiveCustomer(id: string): Promise<void>;
  getLinkedCustomerIds(): Promise<Set<string>>;
}

/** Every customer id used by an appointment of any date or by a debt, grouped by the database. */
async function linkedCustomerIds(ctx: StoreContext): Promise<Set<string>> {
  const [appointments, debts] = await Promise.all([
    ctx.adapter.sumRows("appointments", { group: ["customer_id"], count: true }),
    ctx.adapter.sumRows("debts", { group: ["customer_id"], count: true }),
  ]);
  return new Set([...appointments, ...debts].map((g) => String(g.customer_id)));
}

/** How many rows of the collection name the customer. */
async function countFor(ctx: StoreContext, collection: "appointments" | "debts", customerId: string): Promise<number> {
  const [counted] = await ctx.adapter.sumRows(collection, { where: [["customer_id", "=", customerId]], count: true });
  return counted?.count ?? 0;
}

/** Deleting one customer is for the owner and the manager (ACCESS_DENIED for anyone else). */
function requireCustomerDeleter(state: Parameters<typeof requirePage>[0]): void {
  const user = requirePage(state, "customers");
  if (user.role !== "owner" && user.role !== "manager") refuse("ACCESS_DENIED");
}

export const createCustomerActions: SliceCreator<CustomerActions> = (ctx) => (set, get) => {
  const { adapter, queue } = ctx;
  const commit = async (writes: Parameters<typeof commitWrites>[3]) => {
    await commitWrites(ctx, set, get, writes);
  };
  const stored = async (id: string) => found(await adapter.getById("customers", id));
  return {
    addCustomer: (form) =>
      queue.run(async () => {
        const { row, writes } = planAddCustomer(form, stampNow(ctx, get()));
        await commit(writes);
        return row;
      }),

    updateCustomer: (id, patch) => queue.run(async () => commit(planUpdateCustomer(await stored(id), patch))),

    importCustomers: (entries) =>
      queue.run(async () => {
        await commit(planImportCustomers(entries, stampNow(ctx, get())));
        return entries.length;
      }),

    deleteCustomer: (id) =>
      queue.run(async () => {
        requireCustomerDeleter(get());
        if (id === walkInCustomerId) refuse("WALK_IN_PROTECTED");
        const [appointments, debts, customer] = await Promise.all([countFor(ctx, "appointments", id), countFor(ctx, "debts", id), stored(id)]);
        if (appointments > 0) refuse("CUSTOMER_HAS_APPOINTMENTS");
        if (debts > 0) refuse("CUSTOMER_HAS_DEBTS");
        await commit(planDeleteCustomer(customer, stampNow(ctx, get())));
      }),

    deleteAllFreeCustomers: () =>
      queue.run(async () => {
        requireOwner(get());
        const linked = await linkedCustomerIds(ctx);
        const inStore = get().customers.length;
        const free = get()
          .customers.map((c) => c.id)
          .filter((id) => id !== walkInCustomerId && !linked.has(id));
        await commit(planDeleteCustomers(free, `حذف دفعة: ${free.length} زبونة`, stampNow(ctx, get())));
        return { deleted: free.length, kept: inStore - free.length };
      }),

    deleteCustomersByIds: (ids) =>
      queue.run(async () => {
        requireOwner(get());
        const linked = await linkedCustomerIds(ctx);
        const known = new Set(get().customers.map((c) => c.id));
        const free = [...new Set(ids)].filter((id) => id !== walkInCustomerId && !linked.has(id) && known.has(id));
        await commit(planDeleteCustomers(free, `حذف مخصص: ${free.length} زبونة`, stampNow(ctx, get())));
        return { deleted: free.length, skipped: ids.length - free.length };
      }),

    archiveCustomer: (id, reason) =>
      queue.run(async () => {
        if (id === walkInCustomerId) return;
        await commit(planArchive(await stored(id), reason, stampNow(ctx, get())));
      }),

    unarchiveCustomer: (id) => queue.run(async () => commit(planUnarchive(await stored(id), stampNow(ctx, get())))),

    getLinkedCustomerIds: () => linkedCustomerIds(ctx),
  };
};
