// The salon's workers, services, service categories and packages. None of them is deleted: they
// are deactivated and leave the store's active lists.
import { baseCurrency, roundProduct } from "../money";
import type { RecordOf } from "../records";
import { newId, nowIso } from "../time";
import type { StoreContext } from "./context";
import { requirePage } from "./guards";
import type { SliceCreator } from "./slice";

export type BarberForm = Omit<RecordOf<"barbers">, "id" | "created_at" | "updated_at" | "work_days"> & {
  name: string;
  work_days?: number[];
};

export type ServiceForm = Omit<RecordOf<"services">, "id" | "created_at" | "updated_at"> & { name: string };

export interface PackageForm {
  name: string;
  /** In the chosen currency. */
  price: number;
  currency: string;
  /** SYP per unit; ignored for SYP. */
  exchange_rate: number;
  duration_minutes: number;
  notes?: string | null;
  service_ids: string[];
}

export interface StaffActions {
  addBarber(form: BarberForm): Promise<void>;
  updateBarber(id: string, patch: Omit<RecordOf<"barbers">, "work_days"> & { work_days?: number[] }): Promise<void>;
  deleteBarber(id: string): Promise<void>;
  addService(form: ServiceForm): Promise<void>;
  updateService(id: string, patch: RecordOf<"services">): Promise<void>;
  deleteService(id: string): Promise<void>;
  addCategory(name: string): Promise<void>;
  addPackage(form: PackageForm): Promise<void>;
  updatePackage(id: string, form: PackageForm): Promise<void>;
  deletePackage(id: string): Promise<void>;
}

/** A package's stored price: SYP as given, a foreign price converted at its rate. */
function packagePrice(form: PackageForm): { price: number; rate: number; foreign: boolean } {
  if (form.currency === baseCurrency) return { price: form.price, rate: 1, foreign: false };
  return { price: roundProduct(form.price, form.exchange_rate), rate: form.exchange_rate, foreign: true };
}

async function insertPackageItems(ctx: StoreContext, packageId: string, serviceIds: string[]): Promise<void> {
  for (const serviceId of serviceIds) {
    await ctx.adapter.insert("package_items", {
      id: newId(),
      package_id: packageId,
      service_id: serviceId,
      created_at: nowIso(ctx.clock),
    });
  }
}

async function deletePackageItems(ctx: StoreContext, packageId: string, items: { id: string; package_id: string }[]) {
  for (const item of items) {
    if (item.package_id === packageId) await ctx.adapter.delete("package_items", item.id);
  }
}

export const createStaffActions: SliceCreator<StaffActions> = (ctx) => (_set, get) => {
  const { adapter, clock, queue } = ctx;
  // Each action is refused to a user whose role does not open its page.
  const thenRefresh = async (page: "barbers" | "services", write: () => Promise<void>) => {
    requirePage(get(), page);
    await write();
    await get().refreshAll();
  };
  return {
    addBarber: (form) =>
      queue.run(() => thenRefresh("barbers", () => adapter.insert("barbers", { ...form, id: newId(), created_at: nowIso(clock) }))),
    updateBarber: (id, patch) => queue.run(() => thenRefresh("barbers", () => adapter.update("barbers", id, patch))),
    deleteBarber: (id) => queue.run(() => thenRefresh("barbers", () => adapter.update("barbers", id, { is_active: false }))),

    addService: (form) =>
      queue.run(() => thenRefresh("services", () => adapter.insert("services", { ...form, id: newId(), created_at: nowIso(clock) }))),
    updateService: (id, patch) => queue.run(() => thenRefresh("services", () => adapter.update("services", id, patch))),
    deleteService: (id) => queue.run(() => thenRefresh("services", () => adapter.update("services", id, { is_active: false }))),

    addCategory: (name) =>
      queue.run(() =>
        thenRefresh("services", () =>
          adapter.insert("service_categories", {
            id: newId(),
            name,
            sort_order: get().serviceCategories.length,
            created_at: nowIso(clock),
          }),
        ),
      ),

    addPackage: (form) =>
      queue.run(async () => {
        requirePage(get(), "packages");
        const { price, rate, foreign } = packagePrice(form);
        const id = newId();
        await adapter.insert("packages", {
          id,
          name: form.name,
          price,
          currency: form.currency,
          orig_amount: foreign ? form.price : undefined,
          exchange_rate: rate,
          duration_minutes: form.duration_minutes,
          is_active: true,
          notes: form.notes,
          created_at: nowIso(clock),
        });
        await insertPackageItems(ctx, id, form.service_ids);
        await get().logActivity("create", "package", id, form.name);
        await get().refreshAll();
      }),

    updatePackage: (id, form) =>
      queue.run(async () => {
        requirePage(get(), "packages");
        const { price, rate, foreign } = packagePrice(form);
        await adapter.update("packages", id, {
          name: form.name,
          price,
          currency: form.currency,
          // null clears a foreign price left from before the package became SYP.
          orig_amount: foreign ? form.price : null,
          exchange_rate: rate,
          duration_minutes: form.duration_minutes,
          notes: form.notes,
        });
        await deletePackageItems(ctx, id, get().packageItems);
        await insertPackageItems(ctx, id, form.service_ids);
        await get().logActivity("update", "package", id, form.name);
        await get().refreshAll();
      }),

    deletePackage: (id) =>
      queue.run(async () => {
        requirePage(get(), "packages");
        await deletePackageItems(ctx, id, get().packageItems);
        await adapter.update("packages", id, { is_active: false });
        await get().logActivity("delete", "package", id);
        await get().refreshAll();
      }),
  };
};
