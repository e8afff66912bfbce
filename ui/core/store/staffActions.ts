// The salon's workers, services, service categories and packages. None of them is deleted: they
// are deactivated and leave the store's active lists. Each action is planned from the rows as
// stored and applied in one batch (a package with its services and its activity row).
import { baseCurrency } from "../money";
import { lastDayAtWork } from "../periodRows";
import { withLatinPhoneDigits } from "../phones";
import { requireBookable } from "./cashRows";
import { commitWrites, stampNow } from "./commit";
import { requirePage } from "./guards";
import {
  nextSortOrder,
  planAddPackage,
  needsLastDay,
  planBarberPatch,
  planDeactivatePackage,
  planInsert,
  planPatch,
  planUpdatePackage,
  type BarberForm,
  type BarberPatch,
  type PackageForm,
  type ServiceForm,
} from "./plans/staffPlan";
import { found } from "./refusals";
import type { SliceCreator } from "./slice";
import type { RecordOf } from "../records";

export type { BarberForm, PackageForm, ServiceForm } from "./plans/staffPlan";

export interface StaffActions {
  addBarber(form: BarberForm): Promise<void>;
  updateBarber(id: string, patch: BarberPatch): Promise<void>;
  deleteBarber(id: string): Promise<void>;
  addService(form: ServiceForm): Promise<void>;
  updateService(id: string, patch: RecordOf<"services">): Promise<void>;
  deleteService(id: string): Promise<void>;
  addCategory(name: string): Promise<void>;
  addPackage(form: PackageForm): Promise<void>;
  updatePackage(id: string, form: PackageForm): Promise<void>;
  deletePackage(id: string): Promise<void>;
}

// A wage or a price is money the books add up: refused above the largest amount, and in lira with
// a fraction (AMOUNT_TOO_LARGE, AMOUNT_NOT_WHOLE), like any amount.
/** A barber's record as it is written: a wage that can be booked, the phone in Latin digits. */
function barberRecord<T extends { fixed_wage?: number | null; phone?: unknown }>(record: T): T {
  if (typeof record.fixed_wage === "number") requireBookable(record.fixed_wage);
  return withLatinPhoneDigits(record);
}

function bookablePrice<T extends { price?: number | null; currency?: string | null }>(record: T): T {
  if (typeof record.price === "number") requireBookable(record.price, record.currency ?? baseCurrency);
  return record;
}

function bookablePackage(form: PackageForm): PackageForm {
  requireBookable(form.price, form.currency, form.exchange_rate);
  return form;
}

export const createStaffActions: SliceCreator<StaffActions> = (ctx) => (set, get) => {
  const { adapter, queue } = ctx;
  // Each action is refused to a user whose role does not open its page.
  const run = (page: "barbers" | "services" | "packages", plan: () => Promise<Parameters<typeof commitWrites>[3]>) =>
    queue.run(async () => {
      requirePage(get(), page);
      await commitWrites(ctx, set, get, await plan());
    });
  const stamp = () => stampNow(ctx, get());
  const storedBarber = async (id: string) => found(await adapter.getById("barbers", id));
  const storedService = async (id: string) => found(await adapter.getById("services", id));
  const storedPackage = async (id: string) => {
    const [row, items] = await Promise.all([adapter.getById("packages", id), adapter.query("package_items", { package_id: id })]);
    return { row: found(row), items };
  };

  return {
    addBarber: (form) => run("barbers", async () => planInsert("barbers", barberRecord(form), stamp())),
    updateBarber: (id, patch) =>
      run("barbers", async () => {
        const stored = await storedBarber(id);
        // Back from a time inactive that an older version kept no day of: unpaid after her last day at work.
        const lastDay = needsLastDay(stored, patch) ? await lastDayAtWork(adapter, id) : null;
        return planBarberPatch(stored, barberRecord(patch), stamp(), lastDay);
      }),
    deleteBarber: (id) => run("barbers", async () => planBarberPatch(await storedBarber(id), { is_active: false }, stamp())),

    addService: (form) => run("services", async () => planInsert("services", bookablePrice(form), stamp())),
    updateService: (id, patch) => run("services", async () => planPatch("services", await storedService(id), bookablePrice(patch))),
    deleteService: (id) => run("services", async () => planPatch("services", await storedService(id), { is_active: false })),

    addCategory: (name) =>
      run("services", async () => planInsert("service_categories", { name, sort_order: nextSortOrder(get().serviceCategories) }, stamp())),

    addPackage: (form) => run("packages", async () => planAddPackage(bookablePackage(form), stamp())),
    updatePackage: (id, form) =>
      run("packages", async () => {
        bookablePackage(form);
        const { row, items } = await storedPackage(id);
        return planUpdatePackage(row, items, form, stamp());
      }),
    deletePackage: (id) =>
      run("packages", async () => {
        const { row, items } = await storedPackage(id);
        return planDeactivatePackage(row, items, stamp());
      }),
  };
};
