// The customers page's lists, search, paging, form records, the duplicate-phone warning, the
// birthdays of the coming days, and the import preview.
import { describe, expect, it } from "vitest";
import type { CustomerRow } from "../../../ui/core/records";
import {
  birthdayDayMonth,
  birthdayWindowFrom,
  birthdayWord,
  customerLists,
  customerPatch,
  customersPage,
  daysToBirthday,
  duplicatePhoneOwner,
  formValuesOf,
  freeCustomers,
  matchesCustomerSearch,
  newCustomerRecord,
  upcomingBirthdays,
} from "../../../ui/customers/customerRules";
import { contactFromFileEntry, fileNameOf, importPreview, importRecords, previewCounts, toggleAllNew } from "../../../ui/customers/importRules";

const row = (id: string, extra: Partial<CustomerRow> = {}): CustomerRow => ({
  id,
  name: id,
  is_vip: false,
  is_archived: false,
  visit_count: 0,
  total_paid: 0,
  created_at: "2026-01-01T00:00:00.000Z",
  ...extra,
});

describe("lists, search and paging", () => {
  const customers = [row("walk_in"), row("a"), row("b", { is_archived: true }), row("c", { is_archived: true })];

  it("keeps the walk-in customer out of every list, and frees only what the links do not name", () => {
    const lists = customerLists(customers);
    expect([lists.registered, lists.active, lists.archived].map((l) => l.map((c) => c.id))).toEqual([["a", "b", "c"], ["a"], ["b", "c"]]);
    expect(freeCustomers(lists.registered, null)).toEqual([]);
    expect(freeCustomers(lists.registered, new Set(["a"])).map((c) => c.id)).toEqual(["b", "c"]);
  });

  it.each<[string, Partial<CustomerRow>, boolean]>([
    ["ريم", { name: "ريم سالم" }, true],
    ["0944", { phone: "0944123456" }, true],
    ["Reem@Mail", { email: "reem@mail.com" }, true],
    ["REEM", { name: "reem" }, false],
    ["0955", { phone: "0944123456", email: null }, false],
    ["0944", { phone: "٠٩٤٤١٢٣٤٥٦" }, true],
    ["٠٩٤٤", { phone: "0944123456" }, true],
    ["۰۹۴۴", { phone: "٠٩٤٤١٢٣٤٥٦" }, true],
    // One number however it is written: blanks, dashes, the country code and the leading 0.
    ["0944123456", { phone: "094 412-3456" }, true],
    ["+963944123456", { phone: "094 412-3456" }, true],
    ["00963 944", { phone: "0944123456" }, true],
    ["0944", { phone: "+963 944 123 456" }, true],
    ["412-34", { phone: "0944123456" }, true],
    ["+963 955", { phone: "0944123456", email: null }, false],
    ["ريم 0944", { phone: "0944123456" }, false],
    ["", {}, true],
  ])("search %j", (text, extra, found) => {
    expect(matchesCustomerSearch(row("x", { name: "x", ...extra }), text)).toBe(found);
  });

  it.each<[number, number, number, [number, number, number, number]]>([
    [250, 0, 0, [1, 100, 100, 3]],
    [250, 2, 2, [201, 250, 50, 3]],
    [250, 7, 2, [201, 250, 50, 3]],
    [100, 1, 0, [1, 100, 100, 1]],
    [0, 3, 0, [0, 0, 0, 1]],
  ])("%i customers on page %i show page %i", (total, page, shownPage, [first, last, rows, pages]) => {
    const list = Array.from({ length: total }, (_, i) => row(`c${i}`));
    const shown = customersPage(list, page);
    expect([shown.page, shown.first, shown.last, shown.rows.length, shown.pages]).toEqual([shownPage, first, last, rows, pages]);
    if (rows > 0) expect(shown.rows[0]?.id).toBe(`c${first - 1}`);
  });
});

describe("the form", () => {
  const filled = { ...formValuesOf(null), name: "  ريم ", phone: " 0944 ", whatsapp: "", notes: "  " };

  it("a new customer leaves empty fields out; an edit clears them; a blank name saves nothing", () => {
    expect(newCustomerRecord(filled)).toEqual({ name: "ريم", is_vip: false, phone: "0944" });
    expect(customerPatch({ ...filled, is_vip: true })).toEqual({
      name: "ريم",
      is_vip: true,
      phone: "0944",
      whatsapp: null,
      preferred_barber_id: null,
      email: null,
      birthday: null,
      notes: null,
    });
    expect(newCustomerRecord({ ...filled, name: " " })).toBeNull();
    expect(customerPatch({ ...filled, name: "" })).toBeNull();
  });

  it("reads a stored row into the form", () => {
    expect(formValuesOf(row("a", { name: "هدى", is_vip: true, whatsapp: null, birthday: "1990-05-01" }))).toMatchObject({
      name: "هدى",
      is_vip: true,
      whatsapp: "",
      birthday: "1990-05-01",
    });
  });

  it.each<[string, string | null, string | null]>([
    ["0944123456", null, "b"],
    ["0944123456", "b", null],
    ["09441", null, null],
    ["0944 123456", null, "b"],
    ["٠٩٤٤١٢٣٤٥٦", null, "b"],
    ["+963 944 123 456", null, "b"],
    ["00963944123456", "b", null],
    ["0944123457", null, null],
    ["------", null, null],
  ])("phone %j (editing %j) warns about %j", (phone, edited, owner) => {
    const customers = [row("a", { phone: "09441" }), row("b", { phone: "0944123456" })];
    expect(duplicatePhoneOwner(phone, customers, edited)?.id ?? null).toBe(owner);
  });
});

describe("birthdays", () => {
  const today = new Date(2027, 1, 27); // 27 February 2027, a common year

  it.each<[string | null, number | null]>([
    ["1990-02-27", 0],
    ["1990-02-28", 1],
    ["1990-3-1", 2],
    ["-03-05", 6],
    ["1988-02-26", 364],
    ["1992-02-29", null],
    ["1990-04-31", null],
    ["27/02/1990", null],
    ["1990-13-01", null],
    ["", null],
    [null, null],
  ])("%j is %j days away", (birthday, days) => {
    expect(daysToBirthday(birthday, today)).toBe(days);
  });

  it("29 February is listed in a leap year", () => {
    expect(daysToBirthday("2000-02-29", new Date(2028, 1, 20))).toBe(9);
  });

  it("lists active customers within the window, nearest first, then by name; numbers from WhatsApp, else phone", () => {
    const customers = [
      row("walk_in", { birthday: "2000-02-27" }),
      row("z", { name: "هدى", birthday: "2000-03-01", phone: "0944123456" }),
      row("y", { name: "آمنة", birthday: "2000-03-01", whatsapp: " 0112223344 ", phone: "0944123456" }),
      row("x", { name: "ريم", birthday: "2000-02-27", is_vip: true }),
      row("w", { name: "لمى", birthday: "2000-02-27", is_archived: true }),
      row("v", { name: "دانة", birthday: "2000-03-07" }),
    ];
    const list = upcomingBirthdays(customers, today, 7);
    expect(list.map((b) => [b.customer.id, b.days, b.number, b.valid])).toEqual([
      ["x", 0, "", false],
      ["y", 2, "0112223344", false],
      ["z", 2, "0944123456", true],
    ]);
    expect(upcomingBirthdays(customers, today, 0).map((b) => b.customer.id)).toEqual(["x"]);
  });

  it.each<[string, number | null]>([
    ["12", 12],
    ["٤٥", 30],
    ["-3", 0],
    ["2.6", 3],
    ["أيام", null],
    ["", null],
  ])("window typed %j", (typed, value) => {
    expect(birthdayWindowFrom(typed)).toBe(value);
  });

  it("words and dates", () => {
    expect([0, 1, 2, 7, 8].map(birthdayWord)).toEqual(["اليوم", "غداً", "هذا الأسبوع", "هذا الأسبوع", "قريباً"]);
    expect([birthdayDayMonth("1990-3-7"), birthdayDayMonth("x")]).toEqual(["07/03", ""]);
  });
});

describe("import preview", () => {
  const contacts = [
    { name: "ريم", phone: "0944123456" },
    { name: "هدى" },
    { name: "0933111222", phone: "0933111222", nameFromPhone: true as const },
    { name: "قديمة", phone: "+963 955 000 111" },
  ];
  const preview = importPreview(contacts, [{ name: "x", phone: "0955000111" }]);

  it("ticks new rows, leaves numbers without names unticked and duplicates untickable", () => {
    expect(preview.ticked).toEqual([true, true, false, false]);
    expect(previewCounts(preview)).toEqual({ ticked: 2, duplicates: 1, newWithoutPhone: 1, newUnticked: 1, newRows: 3 });
  });

  it("tick-all ticks every new row, then unticks them, never a duplicate", () => {
    const all = toggleAllNew(preview);
    expect(all).toEqual([true, true, true, false]);
    expect(toggleAllNew({ ...preview, ticked: all })).toEqual([false, false, false, false]);
  });

  it("imports the ticked new rows in order with the fields they carry", () => {
    expect(importRecords(preview)).toEqual([{ name: "ريم", phone: "0944123456" }, { name: "هدى" }]);
    const fromFile = contactFromFileEntry({ name: "لمى", phone: "0944", whatsapp: "0933", is_vip: true, notes: "n", email: "e", birthday: "b" });
    expect(importRecords(importPreview([fromFile], []))).toEqual([
      { name: "لمى", phone: "0944", whatsapp: "0933", is_vip: true, notes: "n", email: "e", birthday: "b" },
    ]);
    expect(contactFromFileEntry({ name: "", phone: "0944" })).toEqual({ name: "0944", phone: "0944", nameFromPhone: true });
  });

  it.each([
    ["C:\\Users\\salon\\contacts.vcf", "contacts.vcf"],
    ["/home/salon/قائمة.csv", "قائمة.csv"],
    ["plain.csv", "plain.csv"],
  ])("file name of %j", (path, name) => {
    expect(fileNameOf(path)).toBe(name);
  });
});
