// Customers: adding, editing and importing them, archiving, and the guarded deletions (a customer
// is deleted only while no appointment or debt refers to her; the walk-in customer never).
import { walkInCustomerId } from "../domain";
import type { CustomerRow, RecordOf } from "../records";
import { newId, nowIso } from "../time";
import type { StoreContext } from "./context";
import { requireOwner, requirePage } from "./guards";
import { found, refuse, type RefusalCode } from "./refusals";
import type { SliceCreator } from "./slice";

export interface CustomerForm {
  name: string;
  phone?: string | null;
  whatsapp?: string | null;
  preferred_barber_id?: string | null;
  notes?: string | null;
  is_vip?: boolean;
  email?: string | null;
  birthday?: string | null;
}

export interface ImportedCustomer {
  name: string;
  phone?: unknown;
  whatsapp?: unknown;
  email?: unknown;
  birthday?: unknown;
  is_vip?: unknown;
  notes?: unknown;
}

/** The lines of the refusals a customer's deletion can meet. */
export const customerDeletionReasons = {
  WALK_IN_PROTECTED: "الزبونة غير الدائمة سجل نظامي أساسي ولا يمكن حذفها.",
  CUSTOMER_HAS_APPOINTMENTS: "لا يمكن حذف هذه الزبونة لأنها مرتبطة بمواعيد مسجلة.",
  CUSTOMER_HAS_DEBTS: "لا يمكن حذف هذه الزبونة لأنها مرتبطة بديون مسجلة.",
} as const satisfies Partial<Record<RefusalCode, string>>;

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

function trimmedOrAbsent(value: unknown): string | undefined {
  if (value === null || value === undefined) return undefined;
  const text = String(value).trim();
  return text === "" ? undefined : text;
}

/** Deleting one customer is for the owner and the manager (ACCESS_DENIED for anyone else). */
function requireCustomerDeleter(state: Parameters<typeof requirePage>[0]): void {
  const user = requirePage(state, "customers");
  if (user.role !== "owner" && user.role !== "manager") refuse("ACCESS_DENIED");
}

export const createCustomerActions: SliceCreator<CustomerActions> = (ctx) => (_set, get) => {
  const { adapter, clock, queue } = ctx;
  return {
    addCustomer: (form) =>
      queue.run(async () => {
        const row: CustomerRow = { ...form, id: newId(), visit_count: 0, total_paid: 0, created_at: nowIso(clock) };
        await adapter.insert("customers", row);
        await get().refreshAll();
        return row;
      }),

    updateCustomer: (id, patch) =>
      queue.run(async () => {
        await adapter.update("customers", id, patch);
        await get().refreshAll();
      }),

    importCustomers: (entries) =>
      queue.run(async () => {
        if (entries.length === 0) return 0;
        const rows: RecordOf<"customers">[] = entries.map((entry) => ({
          name: String(entry.name ?? "").trim(),
          phone: trimmedOrAbsent(entry.phone),
          whatsapp: trimmedOrAbsent(entry.whatsapp),
          email: trimmedOrAbsent(entry.email),
          birthday: trimmedOrAbsent(entry.birthday),
          notes: trimmedOrAbsent(entry.notes),
          is_vip: entry.is_vip === true ? true : undefined,
          id: newId(),
          visit_count: 0,
          total_paid: 0,
          created_at: nowIso(clock),
        }));
        await adapter.bulkInsert("customers", rows);
        await get().refreshAll();
        await get().logActivity("import", "customer", undefined, `استيراد دفعة: ${rows.length} زبونة`);
        return rows.length;
      }),

    deleteCustomer: (id) =>
      queue.run(async () => {
        requireCustomerDeleter(get());
        if (id === walkInCustomerId) refuse("WALK_IN_PROTECTED");
        const [appointments, debts] = await Promise.all([countFor(ctx, "appointments", id), countFor(ctx, "debts", id)]);
        if (appointments > 0) refuse("CUSTOMER_HAS_APPOINTMENTS");
        if (debts > 0) refuse("CUSTOMER_HAS_DEBTS");
        const customer = found(await adapter.getById("customers", id));
        await adapter.delete("customers", id);
        await get().refreshAll();
        await get().logActivity("delete", "customer", id, customer.name);
      }),

    deleteAllFreeCustomers: () =>
      queue.run(async () => {
        requireOwner(get());
        const linked = await linkedCustomerIds(ctx);
        const inStore = get().customers.length;
        const free = get()
          .customers.map((c) => c.id)
          .filter((id) => id !== walkInCustomerId && !linked.has(id));
        if (free.length === 0) return { deleted: 0, kept: inStore };
        await adapter.bulkDelete("customers", free);
        await get().refreshAll();
        await get().logActivity("delete", "customer", undefined, `حذف دفعة: ${free.length} زبونة`);
        return { deleted: free.length, kept: inStore - free.length };
      }),

    deleteCustomersByIds: (ids) =>
      queue.run(async () => {
        requireOwner(get());
        const linked = await linkedCustomerIds(ctx);
        const free = ids.filter((id) => id !== walkInCustomerId && !linked.has(id));
        if (free.length === 0) return { deleted: 0, skipped: ids.length };
        await adapter.bulkDelete("customers", free);
        await get().refreshAll();
        await get().logActivity("delete", "customer", undefined, `حذف مخصص: ${free.length} زبونة`);
        return { deleted: free.length, skipped: ids.length - free.length };
      }),

    archiveCustomer: (id, reason) =>
      queue.run(async () => {
        if (id === walkInCustomerId) return;
        await adapter.update("customers", id, {
          is_archived: true,
          archive_reason: (reason ?? "").trim(),
          archived_at: nowIso(clock),
        });
        await get().refreshAll();
        const customer = await adapter.getById("customers", id);
        await get().logActivity("archive", "customer", id, customer?.name ?? "");
      }),

    unarchiveCustomer: (id) =>
      queue.run(async () => {
        await adapter.update("customers", id, { is_archived: false, archive_reason: "", archived_at: "" });
        await get().refreshAll();
        const customer = await adapter.getById("customers", id);
        await get().logActivity("unarchive", "customer", id, customer?.name ?? "");
      }),

    getLinkedCustomerIds: () => linkedCustomerIds(ctx),
  };
};
