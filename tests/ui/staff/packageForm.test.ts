// The package form: where it starts, the choice of services, the SYP price, the struck list sum and
// the checks of a save in their order.
import { describe, expect, it } from "vitest";
import {
  checkPackageForm,
  packageFormValues,
  packageSypPrice,
  packageTexts as t,
  struckListSum,
  toggleService,
  type PackageFormValues,
} from "../../../ui/staff/packageForm";

describe("where the package form starts", () => {
  it.each<[string, Parameters<typeof packageFormValues>[0], Partial<PackageFormValues>]>([
    ["a new package: 0 SYP, 60 minutes", undefined, { name: "", price: "0", currency: "SYP", duration: "60", serviceIds: [] }],
    ["a foreign package opens in its own currency and amount", { name: "عروس", price: 6500, orig_amount: 50, currency: "USD", duration_minutes: 120 }, { price: "50", currency: "USD", duration: "120" }],
    ["an SYP package opens at its price", { name: "عروس", price: 100000, currency: "SYP" }, { price: "100000", currency: "SYP" }],
  ])("%s", (_case, pkg, expected) => {
    expect(packageFormValues(pkg)).toMatchObject(expected);
  });
  it("keeps the items' order, stopped services included", () => {
    expect(packageFormValues({ name: "x" }, ["s3", "s1"]).serviceIds).toEqual(["s3", "s1"]);
  });
});

describe("choosing services", () => {
  it.each<[string[], string, string[]]>([
    [[], "a", ["a"]],
    [["a", "b"], "c", ["a", "b", "c"]],
    [["a", "b", "c"], "b", ["a", "c"]],
  ])("%j with %s gives %j", (ids, id, result) => {
    expect(toggleService(ids, id)).toEqual(result);
  });
});

describe("prices", () => {
  it.each<[number, number, number]>([
    [50, 130, 6500],
    [11.25, 2.8, 32], // 31.5 exactly, halves up
    [0.1, 3, 0], // 0.3
    [100000, 1, 100000],
  ])("%d at %d is %d SYP", (price, rate, syp) => {
    expect(packageSypPrice(price, rate)).toBe(syp);
  });

  const prices = new Map([
    ["s1", 60000],
    ["s2", 50000],
  ]);
  it.each<[string, number, string[], number | null]>([
    ["services above the price are struck", 100000, ["s1", "s2"], 110000],
    ["a price above the sum shows none", 120000, ["s1", "s2"], null],
    ["a price equal to the sum shows none", 110000, ["s1", "s2"], null],
    ["a stopped service is left out of the sum", 100000, ["s1", "s2", "gone"], 110000],
    ["with only the stopped one the sum is 0", 0, ["gone"], null],
  ])("%s", (_case, price, ids, struck) => {
    expect(struckListSum(price, ids, prices)).toBe(struck);
  });
});

describe("saving a package", () => {
  const form = (patch: Partial<PackageFormValues>): PackageFormValues => ({
    name: "باقة",
    price: "50",
    currency: "USD",
    duration: "60",
    notes: "",
    serviceIds: ["s1"],
    ...patch,
  });
  it.each<[string, Partial<PackageFormValues>, number | null, string | Record<string, unknown>]>([
    ["the name first", { name: " ", serviceIds: [] }, null, t.nameRequired],
    ["then a service", { serviceIds: [] }, null, t.serviceRequired],
    ["then the rate", {}, null, "حدّد سعر الصرف أولاً"],
    ["a foreign price at its rate", { notes: "  " }, 130, { price: 50, currency: "USD", exchange_rate: 130, notes: null, service_ids: ["s1"] }],
    ["SYP at 1 and a price of 0", { currency: "SYP", price: "0", notes: " عرض " }, 1, { price: 0, exchange_rate: 1, notes: "عرض" }],
    ["a negative price", { price: "-1" }, 130, "السعر: يجب ألا تقل القيمة عن ٠"],
    ["a duration under 5 minutes", { duration: "3" }, 130, "المدة (دقيقة): يجب ألا تقل القيمة عن ٥"],
  ])("%s", (_case, patch, rate, expected) => {
    const check = checkPackageForm(form(patch), rate);
    if (typeof expected === "string") expect(check).toEqual({ ok: false, message: expected });
    else {
      expect(check.ok).toBe(true);
      if (check.ok) expect(check.record).toMatchObject(expected);
    }
  });
});
