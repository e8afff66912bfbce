// The service form: where it starts and what a save sends or refuses.
import { describe, expect, it } from "vitest";
import { checkServiceForm, priceNotPositiveText, serviceFormValues, type ServiceFormValues } from "../../../ui/staff/serviceForm";

describe("where the service form starts", () => {
  it.each<[string, Parameters<typeof serviceFormValues>[0], ServiceFormValues]>([
    ["a new service", undefined, { name: "", categoryId: "", price: "0", duration: "30", override: "" }],
    ["a stored override of 0 shows 0", { name: "قص", category_id: "c1", price: 500, duration_minutes: 45, commission_override: 0 }, { name: "قص", categoryId: "c1", price: "500", duration: "45", override: "0" }],
    ["no override stays empty, missing fields fall back", { name: "قص", commission_override: null }, { name: "قص", categoryId: "", price: "0", duration: "30", override: "" }],
  ])("%s", (_case, row, values) => {
    expect(serviceFormValues(row)).toEqual(values);
  });
});

describe("saving a service", () => {
  const form = (patch: Partial<ServiceFormValues>): ServiceFormValues => ({ name: "قص", categoryId: "", price: "1", duration: "30", override: "", ...patch });
  it.each<[string, Partial<ServiceFormValues>, string | Record<string, unknown>]>([
    ["an empty name does nothing", { name: " " }, "ignored"],
    ["a price of 1 is saved, no category, no override", {}, { price: 1, category_id: null, commission_override: null, currency: "SYP", is_active: true }],
    ["an empty override saves null", { override: "  " }, { commission_override: null }],
    ["a typed 0 is an override of 0", { override: "0" }, { commission_override: 0 }],
    ["a chosen category", { categoryId: "c2", name: " صبغة " }, { category_id: "c2", name: "صبغة" }],
    ["a price of 0 is refused", { price: "0" }, priceNotPositiveText],
    ["an emptied price is refused", { price: "" }, priceNotPositiveText],
    ["a negative price is refused", { price: "-5" }, priceNotPositiveText],
    ["a duration under 5 minutes", { duration: "4" }, "المدة (دقيقة): يجب ألا تقل القيمة عن ٥"],
    ["an emptied duration", { duration: "" }, "المدة (دقيقة): أدخلي قيمة"],
    ["a fractional duration", { duration: "12.5" }, "المدة (دقيقة): أدخلي عدداً صحيحاً بلا كسور"],
    ["an override above 100", { override: "101" }, "عمولة خاصة (%): يجب أن تكون القيمة بين ٠ و١٠٠"],
    ["an override below 0", { override: "-1" }, "عمولة خاصة (%): يجب أن تكون القيمة بين ٠ و١٠٠"],
  ])("%s", (_case, patch, expected) => {
    const check = checkServiceForm(form(patch));
    if (expected === "ignored") expect(check).toEqual({ kind: "ignored" });
    else if (typeof expected === "string") expect(check).toEqual({ kind: "refused", message: expected });
    else {
      expect(check.kind).toBe("ok");
      if (check.kind === "ok") expect(check.record).toMatchObject(expected);
    }
  });
});
